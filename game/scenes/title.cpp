#include "game/scenes/title.h"
#include "game/environment/game_sounds.h"
#include "game/scenes/title_view.h"

#include "engine/core/game_object.h"
#include "engine/kits/screen_transition.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/scene_flow.h"
#include "game/scenes/lot_dressing.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"

#include <fmt/format.h>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;

constexpr const char* kGameName = "Forecourt";
constexpr const char* kTagLine = "Your own car dealership";

GameObject* Place(Scene& s, const std::string& name, glm::vec3 pos, float yaw = 0.0f) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetLocalPosition(pos);
    if (yaw != 0.0f) go->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return go;
}

// The lot as a passer-by sees it in the morning: the showroom, the painted bays with a few cars of
// the catalogue on them, lamps, trees and the sign. Nothing on it moves or can be tapped; the title's
// views look at it (title_view.h).
void BuildLotView(Scene& s, const TownData& d) {
    for (GameObject* go : BuildLotDressing(s, d)) go->SetActive(true);        // ground and scenery
    GameObject* showroom = Place(s, "Showroom", d.showroomPosition, 180.0f);  // its glass to the lot
    showroom->transform()->SetLocalScale(d.showroomSize);
    mesh::Render(showroom, mesh::kBuilding, 0, {0.92f, 0.93f, 0.95f, 1.0f});
    for (const glm::vec2& l : d.lamps) mesh::Render(Place(s, "Lamp", {l.x, 0.0f, l.y}), mesh::kLamp);
    mesh::Render(Place(s, d.signName, d.signPosition, d.signYaw), mesh::kSign);

    // Every parking bay painted; every other one holds a car, the models taken in turn.
    int parked = 0, bay = 0;
    for (const TownData::Tile& t : d.tiles) {
        if (!t.parking) continue;
        GameObject* lines = Place(s, "Bay Lines", t.position, t.yaw);
        lines->transform()->SetLocalScale({d.parkingTileSize.x, 1.0f, d.parkingTileSize.y});
        mesh::Render(lines, mesh::kBayLines);
        if (bay++ % 2 != 1 || d.vehicleTypes.empty()) continue;
        const auto& type = d.vehicleTypes[static_cast<size_t>(parked) % d.vehicleTypes.size()];
        const int typeIndex = static_cast<int>(static_cast<size_t>(parked) % d.vehicleTypes.size());
        const int model = static_cast<int>((static_cast<size_t>(parked) / d.vehicleTypes.size()) %
                                           std::max<size_t>(1, type.models.size()));
        mesh::Render(Place(s, fmt::format("Parked Car {}", parked), t.position, t.yaw), mesh::kCar,
                     typeIndex * 100 + model);
        ++parked;
    }
    // The mascots wave by the showroom door.
    for (size_t i = 0; i < d.mascots.size(); ++i)
        mesh::Render(Place(s, d.mascots[i],
                           d.showroomPosition + glm::vec3(-3.0f + 2.0f * static_cast<float>(i), 0.0f,
                                                          -d.showroomSize.z * 0.5f - 2.0f)),
                     mesh::kPerson, mesh::kMascotLooks + static_cast<int>(i));

    GameObject* sunObj = Place(s, "Sun", {120.0f, 160.0f, -140.0f});
    sunObj->transform()->LookAt(glm::vec3(0.0f));
    auto* sun = sunObj->AddComponent<engine::Light>();
    sun->type = engine::Light::Type::Directional;
    sun->intensity = d.sunIntensity;
    sun->shadows = true;
    engine::RenderSettings::sun = sun;
}

void BuildTitleScreen(Scene& s, MainMenu* menu) {
    GameObject* canvas = ui::MakeCanvas(s, "TitleCanvas", 0);
    engine::Transform* c = canvas->transform();

    // The name on a dark band across the top, wide as the window allows.
    engine::Image* band = ui::Panel(c, "TitleBand", ui::kTop, {0, -28}, {820, 176}, ui::colour::kBar, 24.0f);
    if (auto* r = band->gameObject()->GetComponent<engine::RectTransform>()) {
        r->anchorMin = {0.5f, 1.0f};
        r->anchorMax = {0.5f, 1.0f};
    }
    ui::Label(band->transform(), "GameName", kGameName, ui::kTop, {0, -10}, {780, 110}, 96.0f,
              ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    ui::Label(band->transform(), "TagLine", kTagLine, ui::kBottom, {0, 14}, {780, 46}, 32.0f,
              ui::colour::kAccent, engine::TextAnchor::MiddleCenter, true);

    engine::Button* play = ui::MakeButton(c, "Play", "Play", ui::kBottom, {0, 48}, {340, 100},
                                          ui::Style::Primary, [menu] { menu->LoadGame(); });
    if (engine::Text* t = ui::Caption(play)) {
        t->fontSize = 56.0f;
        t->bold = true;
    }

    // The swipe: a cover that sweeps in from the left and stays until the lot opens behind it.
    GameObject* swipeCanvas = ui::MakeCanvas(s, "TransitionCanvas", 50);
    engine::RectTransform* coverRect = ui::Fill(swipeCanvas->transform(), "Cover");
    auto* cover = coverRect->gameObject()->AddComponent<engine::Image>();
    cover->color = {0.0f, 0.0f, 0.0f, 1.0f};
    ui::Label(coverRect->transform(), "Opening", "Opening your lot...", ui::kCentre, {0, 0}, {700, 80}, 40.0f,
              ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    coverRect->gameObject()->SetActive(false);
    auto* swipe = swipeCanvas->AddComponent<engine::ScreenTransition>();
    swipe->cover = cover;
    swipe->duration = 1.2f;
    // Covered: the sweep holds there, so the lot opens from the cover (its own fade lifts it).
    swipe->onCovered = [swipe] { swipe->SetEnabled(false); };
    menu->transitionScript = swipe;
}

}  // namespace

void BuildEntry(Scene& s) {
    s.CreateGameObject("StartScene")->AddComponent<StartScene>();
}

void BuildMenu(Scene& s) {
    BuildMenu(s, LoadTownData(DataFolder() + "/town.json"));
}

void BuildMenu(Scene& s, const TownData& d) {
    s.AddSystem<engine::UISystem>(&s);
    engine::RenderSettings::Reset();
    GameSounds::Install();  // the click of every press
    BuildLotView(s, d);
    GameObject* manager = s.CreateGameObject("MainMenu");
    auto* menu = manager->AddComponent<MainMenu>();
    BuildTitleScreen(s, menu);
    if (GameObject* canvas = s.FindAny("TitleCanvas")) BuildTitleViews(s, canvas->transform());
}

}  // namespace game
