/*
 * Builds a test track inside the lot scene and the screen used while driving on it: ground, brake
 * test area, wall of boxes, one drivable twin per vehicle model, camera, sounds and menus. The
 * track's parts are children of one root, and their pointers are collected in the root's
 * DriveVehicle, through which the menus and the lot's vehicle panel start and end a drive. The
 * root stays inactive until everything is wired. The lot's camera, vehicle panel, designer and
 * fade canvas are looked up, not created, so they must exist before BuildTestTrack runs.
 */
#include "game/scenes/track.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/deformation.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/ui_manager.h"
#include "game/scenes/town.h"
#include "game/track/brake_test_script.h"
#include "game/track/drive_vehicle.h"
#include "game/track/smooth_follow_c.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_info_popup.h"

#include <fmt/format.h>

namespace game {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;

// The road's plan, in the track's own coordinates (the start at the origin, facing +z).
constexpr float kRoadWidth = 24.0f;
// Measured from the centre line to the side barriers. With a road 24 wide, 18 of apron is left on
// each side.
constexpr float kGroundHalfWidth = 30.0f;
constexpr float kGroundStart = -60.0f, kGroundEnd = 520.0f;
// The box wall at 130 lies within this stretch. Both are built hidden, so that the props of one
// test need not stand in the way of the other.
constexpr float kBrakeAreaStart = 110.0f, kBrakeAreaEnd = 190.0f;
constexpr float kBoxWallZ = 130.0f;
constexpr int kBoxColumns = 5, kBoxRows = 3, kBoxLayers = 2;
constexpr float kBoxSize = 1.2f;
constexpr float kBoxMass = 150.0f;
const glm::vec3 kGarage{8.0f, 0.05f, 0.0f};          // where free drives start
const glm::vec3 kCrashCamera{-10.0f, 3.5f, 121.0f};  // beside the box wall, a little before it

// Each model drives a little differently: trucks are heavy, sports cars strong.
struct Tuning {
    float mass, engineForce, maxSpeedKmh, brakeDeceleration;
};
// A higher model number adds engine force, speed and braking, while the mass depends on the type
// alone. Type 1, model 2 gets 8200 + 2800 = 11000 engine force and 250 + 40 = 290 km/h. Types
// other than 1 and 2 take the default row.
Tuning TuningFor(int type, int model) {
    const float m = static_cast<float>(model);
    switch (type) {
        case 1:
            return {1250.0f, 8200.0f + 1400.0f * m, 250.0f + 20.0f * m, 10.0f + 0.5f * m};
        case 2:
            return {2100.0f, 8400.0f + 1000.0f * m, 180.0f + 10.0f * m, 8.0f + 0.4f * m};
        default:
            return {1150.0f, 5600.0f + 700.0f * m, 200.0f + 10.0f * m, 9.0f + 0.4f * m};
    }
}

// The position is local to the parent, so parts placed under the track's root can use the road
// plan's numbers directly. The layer is set on each object by itself, and LimitLotDrawing passes
// over objects that have it.
GameObject* Make(Scene& s, const std::string& name, Transform* parent, glm::vec3 pos = glm::vec3(0.0f)) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->layer = kTrackLayer;
    go->transform()->SetLocalPosition(pos);
    return go;
}

// A solid block of the track: drawn as a box and standing in the way.
GameObject* Block(Scene& s, const std::string& name, Transform* parent, glm::vec3 centre, glm::vec3 size,
                  glm::vec4 colour) {
    GameObject* go = Make(s, name, parent, centre);
    go->transform()->SetLocalScale(size);
    mesh::Render(go, mesh::kBox, 0, colour);
    go->AddComponent<engine::BoxCollider>();
    return go;
}

void BuildGround(Scene& s, Transform* root) {
    // The surface the cars stand on: one wide slab whose top is the road's level.
    GameObject* ground = Make(s, "TrackGround", root, {0.0f, -0.5f, (kGroundStart + kGroundEnd) * 0.5f});
    auto* box = ground->AddComponent<engine::BoxCollider>();
    // The slab is 1 thick and centred at y = -0.5, so its top is exactly 0. It is what carries the
    // cars: the grass, the apron and the road pieces have no collider and are just drawn.
    box->size = {kGroundHalfWidth * 2.0f, 1.0f, kGroundEnd - kGroundStart};
    GameObject* grass = Make(s, "TrackGrass", root, {0.0f, -0.03f, 230.0f});
    grass->transform()->SetLocalScale({700.0f, 1.0f, 1100.0f});
    mesh::Render(grass, mesh::kPlane, 0, {0.42f, 0.68f, 0.34f, 1.0f});
    GameObject* apron = Make(s, "TrackApron", root, {0.0f, -0.01f, (kGroundStart + kGroundEnd) * 0.5f});
    apron->transform()->SetLocalScale({kGroundHalfWidth * 2.0f, 1.0f, kGroundEnd - kGroundStart});
    mesh::Render(apron, mesh::kPlane, 0, {0.55f, 0.57f, 0.6f, 1.0f});
    // The road in 40 m pieces, so its lane marks keep a road's proportions.
    constexpr float kPiece = 40.0f;
    int piece = 0;
    // The 580 m slab takes 15 pieces, the last one starting at 500. The 1 m margin stops rounding
    // in z from adding one more piece beyond the end.
    for (float z = kGroundStart; z < kGroundEnd - 1.0f; z += kPiece, ++piece) {
        GameObject* road = Make(s, fmt::format("TrackRoad {}", piece), root, {0.0f, 0.0f, z + kPiece * 0.5f});
        road->transform()->SetLocalScale({kRoadWidth, 1.0f, kPiece});
        mesh::Render(road, mesh::kRoad, 0, glm::vec4(1.0f));
    }
    // Trees along both sides beyond the barriers.
    for (int i = 0; i < 14; ++i)
        for (int side = -1; side <= 1; side += 2) {
            // The left row runs from -40 to 506 in steps of 42, and the right row is shifted by
            // half a step, so the trees alternate. At 40 from the centre line they stand 10 beyond
            // the barriers.
            const float z = kGroundStart + 20.0f + 42.0f * static_cast<float>(i) + (side > 0 ? 21.0f : 0.0f);
            GameObject* tree = Make(s, "TrackTree", root, {static_cast<float>(side) * 40.0f, 0.0f, z});
            mesh::Render(tree, mesh::kTree, 0, glm::vec4(1.0f));
        }

    // Barriers all round, red and white, so no car leaves the slab.
    const float len = kGroundEnd - kGroundStart, mid = (kGroundStart + kGroundEnd) * 0.5f;
    const glm::vec4 red{0.85f, 0.22f, 0.2f, 1.0f}, white{0.95f, 0.95f, 0.95f, 1.0f};
    Block(s, "BarrierLeft", root, {-kGroundHalfWidth, 0.6f, mid}, {1.0f, 1.2f, len}, red);
    Block(s, "BarrierRight", root, {kGroundHalfWidth, 0.6f, mid}, {1.0f, 1.2f, len}, red);
    Block(s, "BarrierEnd", root, {0.0f, 0.6f, kGroundEnd}, {kGroundHalfWidth * 2.0f, 1.2f, 1.0f}, white);
    Block(s, "BarrierStart", root, {0.0f, 0.6f, kGroundStart}, {kGroundHalfWidth * 2.0f, 1.2f, 1.0f}, white);

    // The start line.
    GameObject* line = Make(s, "StartLine", root, {0.0f, 0.02f, 3.0f});
    line->transform()->SetLocalScale({kRoadWidth, 1.0f, 0.35f});
    mesh::Render(line, mesh::kPlane, 0, white);
}

// The area's origin is the middle of its stretch, z = 150, so its children are placed from -40 to
// 40. It comes back inactive, and the caller keeps it in brakeTestObject.
GameObject* BuildBrakeArea(Scene& s, Transform* root) {
    const float len = kBrakeAreaEnd - kBrakeAreaStart, mid = (kBrakeAreaStart + kBrakeAreaEnd) * 0.5f;
    GameObject* area = Make(s, "BrakeTestArea", root, {0.0f, 0.0f, mid});
    GameObject* paint = Make(s, "BrakeAreaPaint", area->transform(), {0.0f, 0.015f, 0.0f});
    paint->transform()->SetLocalScale({kRoadWidth, 1.0f, len});
    mesh::Render(paint, mesh::kPlane, 0, {0.98f, 0.78f, 0.2f, 0.55f});
    for (int end = -1; end <= 1; end += 2) {
        GameObject* stripe = Make(s, end < 0 ? "BrakeAreaIn" : "BrakeAreaOut", area->transform(),
                                  {0.0f, 0.025f, 0.5f * len * static_cast<float>(end)});
        stripe->transform()->SetLocalScale({kRoadWidth, 1.0f, 1.2f});
        mesh::Render(stripe, mesh::kPlane, 0, {0.95f, 0.3f, 0.15f, 1.0f});
    }
    // Cones along both sides.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i <= 4; ++i) {
            // Five cones a side, 20 apart and 0.75 outside the road's edge at 12. They have no
            // collider, so a car drives through them.
            GameObject* cone = Make(s, "Cone", area->transform(),
                                    {0.5f * (kRoadWidth + 1.5f) * static_cast<float>(side), 0.45f,
                                     -0.5f * len + len * 0.25f * i});
            cone->transform()->SetLocalScale({0.6f, 0.9f, 0.6f});
            mesh::Render(cone, mesh::kBox, 0, {0.98f, 0.5f, 0.1f, 1.0f});
        }
    GameObject* trigger = Make(s, "BrakeAreaTrigger", area->transform());
    trigger->tag = BrakeTestScript::kBrakeAreaTag;
    auto* box = trigger->AddComponent<engine::BoxCollider>();
    // A trigger notices cars without stopping them. Raised by half its height, the box reaches
    // from the road to 4 above it.
    box->isTrigger = true;
    box->size = {kRoadWidth, 4.0f, len};
    box->center = {0.0f, 2.0f, 0.0f};
    area->SetActive(false);
    return area;
}

// Fills drive->boxes and drive->boxDeformers in step, so one index names the same box in both. A
// box is named after the length of the list before it is added, which gives 0 to 29 if the list
// starts empty.
void BuildBoxes(Scene& s, Transform* root, DriveVehicle* drive) {
    GameObject* wall = Make(s, "CrashBoxes", root, {0.0f, 0.0f, kBoxWallZ});
    const float step = kBoxSize + 0.05f;
    for (int l = 0; l < kBoxLayers; ++l)
        for (int r = 0; r < kBoxRows; ++r)
            for (int c = 0; c < kBoxColumns; ++c) {
                // Centres the columns: with a step of 1.25 they stand at -2.5, -1.25, 0, 1.25 and
                // 2.5. Columns and layers keep a gap of 0.05, rows rest on each other, and the
                // lowest row starts 0.01 above the slab so that it does not begin inside it.
                const float x = (static_cast<float>(c) - 0.5f * static_cast<float>(kBoxColumns - 1)) * step;
                GameObject* b = Make(s, fmt::format("CrashBox {}", drive->boxes.size()), wall->transform(),
                                     {x, 0.5f * kBoxSize + static_cast<float>(r) * kBoxSize + 0.01f,
                                      static_cast<float>(l) * step});
                b->transform()->SetLocalScale(glm::vec3(kBoxSize));
                const bool light = (r + c + l) % 2 == 0;
                mesh::Render(b, mesh::kBox, 0,
                             light ? glm::vec4(0.96f, 0.8f, 0.45f, 1) : glm::vec4(0.8f, 0.55f, 0.3f, 1));
                b->AddComponent<engine::BoxCollider>();
                b->AddComponent<engine::Rigidbody>()->mass = kBoxMass;
                auto* dent = b->AddComponent<engine::MeshDeformer>();
                dent->doDamage = true;  // boxes always take dents; only the car's first dent is reported
                drive->boxes.push_back(b->transform());
                drive->boxDeformers.push_back(dent);
            }
    wall->SetActive(false);
    drive->boxContainer = wall;
}

// Makes the drivable car for one model under garage. It comes back inactive, with control and
// damage off, so whatever starts a drive has to switch on what that drive needs.
GameObject* BuildTwin(Scene& s, Transform* garage, int type, int model, const std::string& name) {
    GameObject* car = Make(s, fmt::format("Twin {} {}", type, model), garage);
    car->SetActive(false);
    // Type 2, model 3 becomes variant 203, so the numbers stay distinct while a type has at most
    // 100 models.
    mesh::Render(car, mesh::kCar, type * 100 + model, VehicleBodyColour(type, model));
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->size = {1.9f, 1.25f, 4.4f};
    // The box spans from 0.275 to 1.525 above the car's base, so the body clears the road and the
    // wheels carry the car.
    box->center = {0.0f, 0.9f, 0.0f};
    const Tuning t = TuningFor(type, model);
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->mass = t.mass;
    body->angularDrag = 0.3f;
    auto* ctrl = car->AddComponent<engine::CarController>();
    ctrl->canControl = false;
    ctrl->engineForce = t.engineForce;
    ctrl->maxSpeedKmh = t.maxSpeedKmh;
    ctrl->brakeDeceleration = t.brakeDeceleration;
    ctrl->wheelBase = 2.7f;
    ctrl->trackWidth = 1.6f;
    // The hubs stand a wheel and a spring above the car's base, so the body sits on its wheels.
    ctrl->wheelHeight = ctrl->wheelRadius + ctrl->suspensionRest;
    car->AddComponent<BrakeTestScript>();
    auto* dent = car->AddComponent<engine::MeshDeformer>();
    dent->doDamage = false;
    // Outside a crash test the report is dropped at once. In a test the impact is stored before
    // the crash camera is moved, and a later call would overwrite the stored level.
    dent->onDamage = [](float impact) {
        if (!DriveVehicle::doingCrashTest) return;
        DriveVehicle::curSafetyCrashLevel = impact;
        DriveVehicle::MoveCrashCamera();
    };
    (void)name;
    return car;
}

struct DrivingScreen {
    GameObject* canvas = nullptr;
};

// Returns the card hidden. Start calls onStart and does not close the card, so that is left to the
// method behind onStart.
GameObject* TestMenu(Transform* c, const std::string& name, const std::string& title, const std::string& body,
                     const std::string& start, std::function<void()> onStart) {
    engine::Image* card = ui::Panel(c, name, ui::kCentre, {0, 40}, {560, 300}, ui::colour::kCard);
    engine::Transform* t = card->transform();
    ui::Label(t, "Title", title, ui::kTop, {0, -22}, {500, 52}, 34.0f, ui::colour::kInk,
              engine::TextAnchor::MiddleCenter, true);
    ui::Label(t, "Body", body, ui::kTop, {0, -90}, {500, 100}, 22.0f, ui::colour::kInkSoft);
    ui::MakeButton(t, "Start", start, ui::kBottom, {0, 24}, {240, 72}, ui::Style::Primary,
                   std::move(onStart));
    card->gameObject()->SetActive(false);
    return card->gameObject();
}

void BuildDrivingScreen(Scene& s, DriveVehicle* drive) {
    GameObject* canvas = ui::MakeCanvas(s, "DrivingCanvas", 40);
    engine::Transform* c = canvas->transform();
    drive->drivingCanvas = canvas;
    drive->keepCanvases.push_back(canvas->GetComponent<engine::Canvas>());

    // The screen that fades: the speedometer and the on-screen controls.
    engine::RectTransform* hud = ui::Fill(c, "DriveHud");
    // The group covers the speedometer and the touch controls. The Exit button and the test menus
    // hang from the canvas itself, so fading the group leaves them as they are.
    drive->vehCanvasGroup = hud->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::Image* speedo =
        ui::Panel(hud->transform(), "Speedometer", ui::kBottom, {0, 24}, {300, 100}, ui::colour::kBar);
    drive->speedometerText =
        ui::Label(speedo->transform(), "speedometerText", "0 MPH", ui::kCentre, {0, 0}, {280, 90}, 52.0f,
                  ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);

    engine::RectTransform* touch = ui::Fill(hud->transform(), "TouchControls");
    drive->mobileCtrls = touch->gameObject();
    // The four driving buttons get no click handler; drive keeps the buttons themselves, since
    // steering and gas depend on being held, not on a click.
    drive->leftButton = ui::MakeButton(touch->transform(), "SteerLeft", "", ui::kBottomLeft, {32, 32},
                                       {128, 128}, ui::Style::Dark);
    drive->rightButton = ui::MakeButton(touch->transform(), "SteerRight", "", ui::kBottomLeft, {176, 32},
                                        {128, 128}, ui::Style::Dark);
    ui::Icon(drive->leftButton->transform(), "Arrow", "Arrow_Left", ui::kCentre, {0, 0}, {72, 72});
    ui::Icon(drive->rightButton->transform(), "Arrow", "Arrow_Right", ui::kCentre, {0, 0}, {72, 72});
    drive->brakeButton = ui::MakeButton(touch->transform(), "Brake", "Brake", ui::kBottomRight, {-196, 32},
                                        {140, 128}, ui::Style::Danger);
    drive->gasButton = ui::MakeButton(touch->transform(), "Gas", "Gas", ui::kBottomRight, {-32, 32},
                                      {140, 160}, ui::Style::Primary);

    drive->exitButton =
        ui::MakeButton(c, "Exit", "Exit", ui::kTopRight, {-16, -16}, {140, 64}, ui::Style::Neutral, [drive] {
            drive->LeaveVehicle();
        })->gameObject();

    drive->speedTestMenu =
        TestMenu(c, "SpeedTestMenu", "0-60 Test", "Hold the gas and reach 60 MPH as fast as you can.",
                 "Start", [drive] { drive->StartSpeedTest(); });
    drive->brakeTestMenu =
        TestMenu(c, "BrakeTestMenu", "Brake Test", "Drive into the marked area, then brake and stop.",
                 "Start", [drive] { drive->StartBrakeTest(); });
    drive->crashTestMenu = TestMenu(c, "CrashTestMenu", "Crash Test", "Drive into the wall of boxes.",
                                    "Start", [drive] { drive->StartCrashTest(); });

    engine::Image* rating =
        ui::Panel(c, "FinalRatingMenu", ui::kCentre, {0, 10}, {600, 470}, ui::colour::kCard);
    engine::Transform* r = rating->transform();
    ui::Label(r, "Title", "Final Rating", ui::kTop, {0, -22}, {520, 52}, 34.0f, ui::colour::kInk,
              engine::TextAnchor::MiddleCenter, true);
    drive->speedTimeText = ui::Label(r, "speedTimeText", "", ui::kTop, {0, -84}, {520, 40}, 26.0f);
    drive->brakeTimeText = ui::Label(r, "brakeTimeText", "", ui::kTop, {0, -128}, {520, 40}, 26.0f);
    drive->finalRatingText = ui::Label(r, "finalRatingText", "", ui::kTop, {0, -176}, {520, 48}, 32.0f,
                                       ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    // Star i sits at -200 + 100 * i, so the five run from -200 to 200 with index 0 at the left,
    // and they begin with the regular sprite.
    for (int i = 0; i < 5; ++i)
        drive->starImages.push_back(ui::Icon(r, fmt::format("Star {}", i), drive->starSpriteRegular, ui::kTop,
                                             {-200.0f + 100.0f * static_cast<float>(i), -250}, {84, 84}));
    ui::MakeButton(r, "Done", "Done", ui::kBottom, {0, 24}, {240, 72}, ui::Style::Primary,
                   [drive] { drive->LeaveVehicle(); });
    rating->gameObject()->SetActive(false);
    drive->finalRatingMenu = rating->gameObject();
    canvas->SetActive(false);
}

// Static lot dressing far from a drive is not drawn while a car is driven.
void LimitLotDrawing(Scene& s, const TownData& d) {
    // Picks root objects of the lot by name, so the lot must be built by now and the names must
    // match those used there. The test rfind(..., 0) == 0 asks for a prefix: "Tree 3" passes,
    // "TrackTree" does not. Components are added but no objects, so the list being walked does not
    // change.
    for (auto& go : s.objects()) {
        if (go->transform()->parent() || go->layer == kTrackLayer) continue;
        const std::string& n = go->name;
        const bool dressing = n == "Ground" || n == "Showroom" || n == d.signName ||
                              n.rfind("Tree ", 0) == 0 || n.rfind("Lamp ", 0) == 0;
        if (dressing && go->GetComponent<engine::MeshRenderer>()) go->AddComponent<DisableRenderDistance>();
    }
}

}  // namespace

// The manager itself must exist, but absent parts of the lot are skipped: without a
// FestivalManager or its vehicle panel the drive buttons are not wired, and without a UIManager or
// a lot camera the camera switch is left as it was.
void BuildTestTrack(Scene& s, const TownData& d, GameObject* manager) {
    auto* fest = manager->GetComponent<FestivalManager>();
    auto* shell = manager->GetComponent<UIManager>();

    GameObject* root = s.CreateGameObject("TestTrack");
    root->SetActive(false);
    root->layer = kTrackLayer;
    root->transform()->SetPosition(kTrackOrigin);
    auto* drive = root->AddComponent<DriveVehicle>();
    Transform* t = root->transform();

    BuildGround(s, t);
    drive->brakeTestObject = BuildBrakeArea(s, t);
    BuildBoxes(s, t, drive);
    drive->crashVehStartPos = Make(s, "CrashVehStartPos", t, {0.0f, 0.05f, 0.0f})->transform();
    drive->originalCarParent = Make(s, "OriginalCarParent", t, kGarage)->transform();

    for (size_t type = 0; type < d.vehicleTypes.size(); ++type) {
        DrivingPrefabs p;
        // The prefab and rigid lists follow the lot's numbering by type and model, while
        // carControllers is one flat list. With three models in type 0, the first controller of
        // type 1 is carControllers[3].
        for (size_t m = 0; m < d.vehicleTypes[type].models.size(); ++m) {
            GameObject* twin = BuildTwin(s, drive->originalCarParent, static_cast<int>(type),
                                         static_cast<int>(m), d.vehicleTypes[type].models[m].stats.model);
            p.prefab.push_back(twin);
            p.rigid.push_back(twin->GetComponent<engine::Rigidbody>());
            drive->carControllers.push_back(twin->GetComponent<engine::CarController>());
        }
        drive->vehDrivePrefabs.push_back(std::move(p));
    }

    // The vehicle camera: off until a drive, its chase camera following the driven twin.
    GameObject* camObj = Make(s, "VehicleCamera", t, DriveVehicle::kRestCameraLocal);
    camObj->transform()->SetLocalEulerAngles(DriveVehicle::kRestCameraEuler);
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 70.0f;
    cam->farClipPlane = 900.0f;
    cam->SetEnabled(false);
    auto* follow = camObj->AddComponent<SmoothFollowC>();
    follow->mCamera = cam;
    follow->SetEnabled(false);
    drive->vehicleCamera = cam;
    drive->carCamTransform = camObj->transform();
    drive->carCamScript = follow;
    drive->crashCameraLocal = kCrashCamera;

    // The lot's camera: switched off through a drive and back on after it.
    if (fest) drive->mainCamera = fest->mCamera;
    // The result of main() is a fallback. The search replaces it with each StrategyCamera it
    // meets, so the last one found is kept.
    drive->camScript = engine::StrategyCamera::main();
    for (engine::StrategyCamera* k : s.FindObjectsOfType<engine::StrategyCamera>(true)) drive->camScript = k;
    // The name must match the canvas made by BuildShellOverlays, which has to run first; otherwise
    // the fade is not among the kept canvases.
    if (GameObject* fade = s.FindAny("FadeCanvas"))
        if (auto* fc = fade->GetComponent<engine::Canvas>()) drive->keepCanvases.push_back(fc);

    // Sounds for the audio to play: the engine while driving, the crash at the impact.
    drive->engineSound = root->AddComponent<engine::AudioSource>();
    drive->engineSound->clip = engine::sound::kMotor;
    drive->engineSound->loop = true;
    drive->crashSound = root->AddComponent<engine::AudioSource>();
    drive->crashSound->clip = engine::sound::kDoor;  // a thump until the bank has a crash of its own

    BuildDrivingScreen(s, drive);

    // The camera mode switch of the interface shell uses the lot camera and a follow camera of its own.
    if (shell && drive->mainCamera) {
        shell->camScript = drive->camScript;
        shell->camTransform = drive->mainCamera->transform();
        auto* lotFollow = drive->mainCamera->gameObject()->AddComponent<SmoothFollowC>();
        lotFollow->mCamera = drive->mainCamera;
        lotFollow->SetEnabled(false);
        shell->smoothFollowScript = lotFollow;
    }
    auto* gfx = manager->AddComponent<GraphicsSettingsManager>();
    // Read once, here, so the sun must be set before the track is built.
    gfx->dirLight = engine::RenderSettings::sun;

    // The vehicle panel's controls drive the tapped car's twin; the panel closes as its own close does.
    if (fest && fest->vehInfoPopup) {
        VehicleInfoPopup* popup = fest->vehInfoPopup;
        // Serves both buttons. The twin is checked first, so with none selected the panel stays
        // open and nothing happens; otherwise the panels are closed before the drive starts.
        // drvehScript is read at the click, so it need not be set while this is wired.
        auto enter = [fest, popup](bool tests) {
            DriveVehicle* dv = DriveVehicle::drvehScript;
            if (!dv || !dv->HasSelectedTwin()) return;
            popup->Close();
            fest->CloseCarStatPopup();
            if (tests)
                dv->DriveCrashVehicle();
            else
                dv->DriveAVehicle();
        };
        if (fest->testDriveBtn) fest->testDriveBtn->onClick.AddListener([enter] { enter(false); });
        if (fest->testSequenceBtn) fest->testSequenceBtn->onClick.AddListener([enter] { enter(true); });
    }
    // The designer's new model goes straight onto the track.
    for (VehicleDesigner* vd : s.FindObjectsOfType<VehicleDesigner>(true))
        vd->onTestDrive.AddListener([](int type, int model) {
            DriveVehicle* dv = DriveVehicle::drvehScript;
            if (!dv) return;
            // The designer's model was not tapped on the lot, so it has to be selected here before
            // the drive starts.
            dv->Select(type, model);
            dv->DriveAVehicle();
        });

    LimitLotDrawing(s, d);
    // Comes last, because activating the root earlier would let its components run half wired. The
    // brake area, the boxes and the twins stay hidden, since each was switched off by itself.
    root->SetActive(true);
}

}  // namespace game
