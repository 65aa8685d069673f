// Development scenes for judging what is made in code: MeshGallery puts every car model, every look
// of a person and the lot's smaller meshes in rows on a plain floor, close up (pan and zoom as on the
// lot); HandGamePreview opens the lot with the hand game under way (a customer of look
// FORECOURT_PREVIEW_LOOK, 3 when unset; FORECOURT_PREVIEW_POPUP stops at the offer's popup).
#include "app/mesh_gallery.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "game/sales/negotiation.h"
#include "game/scenes/town.h"
#include "game/ui/mesh_kinds.h"

#include <cstdio>
#include <cstdlib>

namespace app {
namespace {
using namespace engine;
namespace mesh = game::mesh;

GameObject* Mesh(Scene& s, const char* name, const char* kind, int variant, glm::vec3 pos, float yaw = 0,
                 glm::vec3 scale = glm::vec3(1), glm::vec4 color = glm::vec4(1)) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles({0, yaw, 0});
    go->transform()->SetLocalScale(scale);
    mesh::Render(go, kind, variant, color);
    return go;
}

void BuildMeshGallery(Scene& s) {
    RenderSettings::skybox.color = {0.6f, 0.76f, 0.92f, 1.0f};
    RenderSettings::ambientLight = {0.52f, 0.54f, 0.6f};
    GameObject* sun = s.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50, -40, 0});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.97f, 0.9f};
    light->intensity = 0.9f;
    light->shadows = true;
    RenderSettings::sun = light;

    GameObject* rig = s.CreateGameObject("CameraRig");
    GameObject* camGo = s.CreateGameObject("Main Camera", rig->transform());
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    auto* kit = rig->AddComponent<StrategyCamera>();
    kit->camera = cam;
    kit->yaw = 25.0f;
    kit->pitch = 28.0f;
    kit->minZoom = 3.0f;
    kit->zoomDistance = 22.0f;
    kit->boundsMin = {-60, -60};
    kit->boundsMax = {60, 60};
    glm::vec3 at{0.0f};
    // FORECOURT_GALLERY_VIEW="x z yaw pitch zoom" frames another part of the gallery.
    if (const char* v = std::getenv("FORECOURT_GALLERY_VIEW"))
        std::sscanf(v, "%f %f %f %f %f", &at.x, &at.z, &kit->yaw, &kit->pitch, &kit->zoomDistance);
    rig->transform()->SetPosition(at);
    kit->ApplyPose();

    Mesh(s, "Floor", mesh::kGround, 2, {0, 0, 0}, 0, {200, 1, 200});
    for (int type = 0; type < 3; ++type)
        for (int model = 0; model < 3; ++model)
            Mesh(s, "Car", mesh::kCar, type * 100 + model, {-8.0f + model * 3.4f, 0, 4.0f - type * 6.5f},
                 200.0f);
    Mesh(s, "Truck", mesh::kTruck, 0, {-2.0f, 0, 14.0f}, 160.0f);
    Mesh(s, "Hand", mesh::kHand, 3, {10.0f, 1.0f, 7.0f}, 0.0f, glm::vec3(1.0f));
    Mesh(s, "Hand", mesh::kHand, mesh::kSalesLooks, {10.6f, 1.0f, 8.4f}, 180.0f, glm::vec3(1.0f));
    Mesh(s, "Desk", mesh::kDesk, 0, {16.0f, 0.0f, 8.0f});
    Mesh(s, "Showroom", mesh::kBuilding, 0, {0.0f, 0, 32.0f}, 180.0f, {30, 8, 12},
         {0.92f, 0.93f, 0.95f, 1.0f});
    for (int i = 0; i < 12; ++i)
        Mesh(s, "Person", mesh::kPerson, i < 8 ? i : 92 + i,
             {4.0f + (i % 6) * 1.1f, 0, 2.0f - (i / 6) * 3.0f}, 180.0f);
}

// Opens the hand game on the lot: the offer's popup after a few frames and, unless
// FORECOURT_PREVIEW_POPUP is set, the round itself a few frames later.
class HandGameOpener : public Component {
  public:
    int frames = 0;
    void Update() override {
        game::CustomerNegotiation* n = game::CustomerNegotiation::cusNegotScript;
        if (!n) return;
        ++frames;
        const int look =
            std::getenv("FORECOURT_PREVIEW_LOOK") ? std::atoi(std::getenv("FORECOURT_PREVIEW_LOOK")) : 3;
        if (frames == 5) {
            n->dealReady = true;
            n->dealAskingPrice = 21500;
            game::CustomerNegotiation::OpenNegotPopup(look);
        }
        if (frames == 10 && !std::getenv("FORECOURT_PREVIEW_POPUP")) n->SetNewNegotiation();
    }
};

void BuildHandGamePreview(Scene& s) {
    game::BuildTown(s);
    GameObject* opener = s.CreateGameObject("HandGameOpener");
    opener->AddComponent<HandGameOpener>();
}

}  // namespace

void RegisterMeshGallery() {
    SceneManager::Register(kGallerySceneName, BuildMeshGallery);
    SceneManager::Register(kHandGamePreviewName, BuildHandGamePreview);
}

}  // namespace app
