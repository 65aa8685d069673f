#include "game/scenes/town.h"
#include "game/core/feedback.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/kits/game_speed.h"
#include "engine/kits/panel_motion.h"
#include "engine/kits/strategy_camera.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/festival_manager.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/core/ui_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/flow/lot_hints.h"
#include "game/flow/save_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/lot_components.h"
#include "game/lot/lot_layers.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/prop_object.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"
#include "game/scenes/lot_dressing.h"
#include "game/scenes/town_business.h"
#include "game/scenes/town_environment.h"
#include "game/scenes/town_guidance.h"
#include "game/scenes/town_life.h"
#include "game/scenes/town_people.h"
#include "game/scenes/town_sales.h"
#include "game/scenes/town_services.h"
#include "game/scenes/town_shell.h"
#include "game/scenes/town_shop.h"
#include "game/scenes/track.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/tooltip.h"
#include "game/ui/ui_builder.h"
#include "game/ui/upright_layout.h"
#include "game/vehicles/vehicle_database.h"
#include "game/vehicles/vehicle_info_popup.h"
#include "game/vehicles/vehicle_statistics.h"

#include <fmt/format.h>

#include <cmath>

#include <memory>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;
namespace mesh = game::mesh;

constexpr const char* kPropTemplate = "Prop";
const glm::vec4 kTileNormal{1.0f, 1.0f, 1.0f, 0.55f};
const glm::vec4 kTileGreen{0.25f, 0.85f, 0.35f, 0.8f};
const glm::vec4 kTileRed{0.9f, 0.25f, 0.2f, 0.8f};
const glm::vec4 kTileSelected{0.3f, 0.6f, 1.0f, 0.8f};

// Objects are built inactive and switched on once configured, so each component wakes with its
// fields in place.
GameObject* Make(Scene& s, const std::string& name, glm::vec3 pos = glm::vec3(0.0f), float yaw = 0.0f,
                 engine::Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    if (!parent) go->SetActive(false);
    go->transform()->SetLocalPosition(pos);
    if (yaw != 0.0f) go->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return go;
}

std::string VehicleTemplateName(int type, int model) {
    return fmt::format("LotVehicle_{}_{}", type, model);
}

glm::vec4 BodyColour(int type, int model) {
    return VehicleBodyColour(type, model);
}

// ---- templates ----

void RegisterVehicleTemplate(Scene& s, const TownData& d, int type, int model, int index) {
    const TownData::Model md = d.vehicleTypes[static_cast<size_t>(type)].models[static_cast<size_t>(model)];
    const std::vector<glm::vec3> footprint = d.vehicleFootprint;
    s.RegisterTemplate(VehicleTemplateName(type, model), [md, footprint, type, model, index](Scene& sc) {
        GameObject* car = Make(sc, fmt::format("{} {}", md.stats.brand, md.stats.model));
        car->tag = "Vehicle_Lot";
        car->layer = layers::kPlaced;
        const glm::vec4 body = BodyColour(type, model);
        auto* r = mesh::Render(car, mesh::kCar, type * 100 + model, body);
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->size = {1.9f, 1.5f, 4.4f};
        box->center = {0.0f, 0.75f, 0.0f};
        GameObject* goTo = Make(sc, "CarGoTo", {1.9f, 0.0f, 0.0f}, 0.0f, car->transform());
        GameObject* dest = Make(sc, "DestPlace", {1.6f, 0.0f, 0.6f}, 0.0f, car->transform());

        auto* pl = car->AddComponent<PlacingObject>();
        pl->isVehicle = true;
        pl->vertexPositions = footprint;
        pl->mMask = layers::kTileMask;
        pl->objectNumber = index;
        pl->boxColSelectors = {box};

        auto* st = car->AddComponent<VehicleStatistics>();
        st->carGoTo = goTo->transform();
        st->destPlace = dest->transform();
        st->listing = {md.stats.brand, md.stats.model, md.stats.year, md.price, 0};
        st->vehNumber = model;
        st->plScript = pl;
        st->carRenderer = r;
        st->regularCarMat.color = body;
        st->dirtyCarMat.color = glm::vec4(glm::vec3(body) * 0.55f + glm::vec3(0.18f, 0.14f, 0.08f), 1.0f);
        st->dirtyCarMat.name = "Dirty";
        st->drivingVehNumber = model;
        st->drivingVehicleType = type;
        st->carBoxCol = box;
        st->price = md.price;
        st->salePrice = md.salePrice;

        // Parked cars stand still: the agent is switched on when a car drives off the lot.
        auto* agent = car->AddComponent<engine::NavMeshAgent>();
        agent->SetEnabled(false);
        agent->speed = 6.0f;
        agent->radius = 1.0f;
        auto* obstacle = car->AddComponent<engine::NavMeshObstacle>();
        obstacle->center = {0.0f, 0.75f, 0.0f};
        obstacle->size = {1.9f, 1.5f, 4.4f};

        car->SetActive(true);
        return car;
    });
}

void RegisterPropTemplate(Scene& s, const TownData& d) {
    const std::vector<glm::vec3> footprint = d.propFootprint;
    const size_t looks = d.propTypes.size();
    s.RegisterTemplate(kPropTemplate, [footprint, looks](Scene& sc) {
        GameObject* prop = Make(sc, "Prop");
        prop->layer = layers::kPlaced;
        auto* box = prop->AddComponent<engine::BoxCollider>();
        box->size = {3.0f, 2.0f, 3.0f};
        box->center = {0.0f, 1.0f, 0.0f};
        auto* pl = prop->AddComponent<PlacingObject>();
        pl->isVehicle = false;
        pl->vertexPositions = footprint;
        pl->mMask = layers::kTileMask;
        pl->boxColSelectors = {box};
        auto* po = prop->AddComponent<PropObject>();
        po->plScript = pl;
        for (size_t i = 0; i < looks; ++i) {
            GameObject* look = Make(sc, fmt::format("Look {}", i), glm::vec3(0.0f), 0.0f, prop->transform());
            mesh::Render(look, mesh::kProp, static_cast<int>(i), glm::vec4(1.0f));
            look->SetActive(false);
            po->propObjects.push_back(look);
        }
        prop->SetActive(true);
        return prop;
    });
}

// ---- the screens ----

struct Screens {
    GameObject* hud = nullptr;
};

void BuildHud(Scene& s, const TownData& d, FestivalManager* fest, PlayerManager* pm, PlayerExperience* px,
              DayNightCycle* cycle, SaveManager* save) {
    GameObject* canvas = ui::MakeCanvas(s, "HUD", 0);
    engine::Transform* c = canvas->transform();

    // Top left: cash, level and the experience bar.
    engine::Image* money = ui::Panel(c, "MoneyPanel", ui::kTopLeft, {16, -16}, {380, 104}, ui::colour::kBar);
    pm->mMoneyText = ui::Label(money->transform(), "mMoneyText", "$0", ui::kTopLeft, {18, -8}, {344, 46},
                               34.0f, ui::colour::kOnDark, engine::TextAnchor::MiddleLeft, true);
    px->lvlText = ui::Label(money->transform(), "lvlText", "Lvl: 1", ui::kBottomLeft, {18, 10}, {96, 40},
                            24.0f, ui::colour::kOnDark, engine::TextAnchor::MiddleLeft, true);
    // The experience bar only shows progress: no slider knob, the amount written across it.
    px->curXpFill = ui::MakeSlider(money->transform(), "curXpFill", ui::kBottomLeft, {114, 15}, {248, 30},
                                   0.0f, PlayerExperience::kFirstBar, 0.0f);
    px->curXpFill->interactable = false;
    if (px->curXpFill->handleRect) px->curXpFill->handleRect->gameObject()->SetActive(false);
    px->xpTextAmt = ui::Label(px->curXpFill->transform(), "xpTextAmt", "0/250", ui::kCentre, {0, 0},
                              {240, 30}, 18.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);

    // Top centre: the clock, pause and the speed steps.
    engine::Image* clock = ui::Panel(c, "ClockPanel", ui::kTop, {0, -16}, {460, 80}, ui::colour::kBar);
    cycle->mTimeText = ui::Label(clock->transform(), "mTimeText", "7:00 am", ui::kLeft, {16, 0}, {150, 64},
                                 32.0f, ui::colour::kOnDark, engine::TextAnchor::MiddleLeft, true);
    ui::MakeButton(clock->transform(), "Pause", "II", ui::kLeft, {172, 0}, {64, 64}, ui::Style::Secondary,
                   [cycle] { cycle->PauseUnPause(); });
    auto speedButtons = std::make_shared<std::vector<engine::Button*>>();
    static const char* kSpeedCaptions[] = {"1x", "2x", "4x"};
    for (int i = 0; i < 3; ++i) {
        engine::Button* b = ui::MakeButton(clock->transform(), fmt::format("Speed{}", i), kSpeedCaptions[i],
                                           ui::kLeft, {246.0f + 70.0f * static_cast<float>(i), 0}, {64, 64},
                                           i == 0 ? ui::Style::Primary : ui::Style::Neutral);
        speedButtons->push_back(b);
    }
    for (int i = 0; i < 3; ++i)
        (*speedButtons)[static_cast<size_t>(i)]->onClick.AddListener([i] { engine::GameSpeed::SetStep(i); });
    // The steps' buttons and captions follow the speed, however it was set.
    auto* steps = clock->gameObject()->AddComponent<ui::ChoiceRow>();
    steps->buttons = *speedButtons;
    steps->current = [] { return engine::GameSpeed::Step(); };

    // The save notice: a file that could not be read was set aside. It stands over every window and
    // the tutorial's intro, so it can always be read and acknowledged.
    GameObject* noticeCanvas = ui::MakeCanvas(s, "NoticeCanvas", 16);
    engine::Image* notice = ui::Panel(noticeCanvas->transform(), "SaveNotice", ui::kTop, {0, -108},
                                      {760, 120}, ui::colour::kCard);
    save->noticeText = ui::Label(notice->transform(), "NoticeText", "", ui::kLeft, {20, 0}, {600, 110}, 20.0f,
                                 ui::colour::kInk, engine::TextAnchor::MiddleLeft);
    GameObject* noticeObj = notice->gameObject();
    ui::MakeButton(notice->transform(), "NoticeOk", "OK", ui::kRight, {-16, 0}, {100, 64}, ui::Style::Primary,
                   [noticeObj] { noticeObj->SetActive(false); });
    noticeObj->SetActive(false);
    save->noticeObj = noticeObj;

    // A save that failed: a dark card at the top right while saving fails, gone once a save goes
    // through. It takes no taps, so play goes on under it; the toasts of that corner stand under it
    // while it shows (the alert banner is under the clock).
    engine::Image* failure =
        ui::Panel(c, "SaveFailure", ui::kTopRight, {-16, -16}, {372, 80}, ui::colour::kBar);
    failure->raycastTarget = false;
    ui::Panel(failure->transform(), "Stripe", ui::kLeft, {0, 0}, {8, 80}, ui::colour::kDanger, 4.0f)
        ->raycastTarget = false;
    save->failureText = ui::Label(failure->transform(), "FailureText", "", ui::kLeft, {20, 0}, {344, 74},
                                  16.0f, ui::colour::kOnDark, engine::TextAnchor::MiddleLeft);
    save->failureObj = failure->gameObject();
    save->failureObj->SetActive(false);

    // The bottom bar. Menu and Mechanic are wired here; the builders of the other windows wire their
    // tabs (until one does, its tab is greyed).
    engine::Image* bar = ui::Panel(c, "bottomBtns", ui::kBottom, {0, 10}, {1240, 84}, ui::colour::kBar);
    // The bar spans the window less a margin, whatever its width.
    if (auto* barRect = bar->gameObject()->GetComponent<engine::RectTransform>()) {
        barRect->anchorMin = {0.0f, 0.0f};
        barRect->anchorMax = {1.0f, 0.0f};
        barRect->pivot = {0.5f, 0.0f};
        barRect->anchoredPosition = {0.0f, 10.0f};
        barRect->sizeDelta = {-40.0f, 84.0f};
    }
    const float w = 1240.0f / static_cast<float>(d.bottomBar.size());
    fest->regSprite = "Tab";
    fest->selSprite = "TabSelected";
    fest->tabOnCol = ui::colour::kAccent;
    fest->tabOffCol = ui::colour::kOnDark;
    fest->tabCol = ui::colour::kBar;
    for (size_t i = 0; i < d.bottomBar.size(); ++i) {
        const bool isMenu = i + 1 == d.bottomBar.size();
        engine::Button* b =
            ui::MakeButton(bar->transform(), "Tab " + d.bottomBar[i], d.bottomBar[i], ui::kLeft,
                           {w * static_cast<float>(i) + 4.0f, 0}, {w - 8.0f, 72}, ui::Style::Dark);
        // Each tab takes an equal share of the bar, so the bar fits any window (4:3, 16:10, phones).
        auto* tabRect = b->gameObject()->GetComponent<engine::RectTransform>();
        tabRect->anchorMin = {static_cast<float>(i) / static_cast<float>(d.bottomBar.size()), 0.5f};
        tabRect->anchorMax = {static_cast<float>(i + 1) / static_cast<float>(d.bottomBar.size()), 0.5f};
        tabRect->pivot = {0.5f, 0.5f};
        tabRect->anchoredPosition = {0.0f, 0.0f};
        tabRect->sizeDelta = {-8.0f, 72.0f};
        if (engine::Text* cap = ui::Caption(b)) cap->fontSize = std::min(cap->fontSize, 22.0f);
        auto* img = b->gameObject()->GetComponent<engine::Image>();
        img->sprite = fest->regSprite;
        fest->bottomBtns.push_back(img);
        fest->btmTabTexts.push_back(ui::Caption(b));
        fest->uiTurnOff.push_back(b);
        if (isMenu) {
            b->onClick.AddListener([fest, cycle, i] {
                fest->OpenBottomMenu(static_cast<int>(i));
                cycle->PauseUnPause();
            });
        } else if (d.bottomBar[i] == "Mechanic") {
            // The staff screen's mechanic tab, or the shop's unlock window while it is locked: the
            // tab stays usable so that the shop can be bought at all.
            b->onClick.AddListener([fest, i] {
                EmployeeManager* em = EmployeeManager::Instance;
                if (!em) return;
                fest->OpenBottomMenu(static_cast<int>(i));
                fest->SetWindowOpenClose(true);
                em->OpenMechanicScreen();
            });
            save->mechanicButton = b;
        } else {
            // The other subsystems' builders wire their own tabs and make them usable.
            b->interactable = false;
        }
    }
}

// Where the HUD's pieces stand on an upright screen: the cash, then the clock under it; the bottom
// bar in two rows of tabs at least 64 high; the banners over the taller bar.
void AddUprightHud(Scene& s, FestivalManager* fest) {
    ui::UprightLayout* up = ui::UprightLayout::instance;
    auto rectOf = [&s](const char* name) -> engine::RectTransform* {
        GameObject* go = s.FindAny(name);
        return go ? go->GetComponent<engine::RectTransform>() : nullptr;
    };
    up->Add(rectOf("ClockPanel"), ui::Placement::At(ui::kTopLeft, {16, -128}, {460, 80}));
    up->Add(rectOf("SaveNotice"), ui::Placement::Across(1.0f, 1.0f, -216.0f, 120.0f, 16.0f));
    // Where the toasts start upright: they stand under it while it shows.
    up->Add(rectOf("SaveFailure"), ui::Placement::Across(1.0f, 1.0f, -288.0f, 80.0f, 16.0f));
    constexpr float kRowH = 72.0f, kBarH = 2 * kRowH + 20.0f;
    ui::Placement bar = ui::Placement::Across(0.0f, 0.0f, 10.0f, kBarH, 12.0f);
    up->Add(rectOf("bottomBtns"), bar);
    const size_t n = fest->bottomBtns.size(), top = (n + 1) / 2;
    for (size_t i = 0; i < n; ++i) {
        const bool first = i < top;
        const size_t inRow = first ? top : n - top, k = first ? i : i - top;
        ui::Placement p;
        p.anchorMin = {static_cast<float>(k) / static_cast<float>(inRow), first ? 0.75f : 0.25f};
        p.anchorMax = {static_cast<float>(k + 1) / static_cast<float>(inRow), first ? 0.75f : 0.25f};
        p.size = {-8.0f, kRowH - 8.0f};
        up->Add(fest->bottomBtns[i]->rectTransform(), p);
    }
    const float lift = kBarH - 84.0f;  // the bar's extra height
    for (const char* name : {"bottomInstructionSpot", "tapSpotPopup"})
        up->Add(rectOf(name), ui::Placement::At(ui::kBottom, {0, 110 + lift}, {520, 72}));
    up->Add(rectOf("editPropButtons"), ui::Placement::At(ui::kBottom, {0, 196 + lift}, {520, 100}));
    GridTiles* grid = fest->gridTiles;
    const float bottomY = grid->promptBottomY, topY = grid->promptTopY;
    up->onTurn.push_back([grid, bottomY, topY, lift](bool upright) {
        grid->promptBottomY = upright ? bottomY + lift : bottomY;
        grid->promptTopY = upright ? -236.0f : topY;
    });
}

// What the HUD's controls do, for a desktop player whose mouse rests on them.
void AddHudTooltips(Scene& s, FestivalManager* fest) {
    static const std::pair<const char*, const char*> kTabs[] = {
        {"Build", "Build: props that dress the lot"},
        {"Buy", "Buy: order a model for the lot"},
        {"Staff", "Staff: hire and train your people"},
        {"Marketing", "Marketing: draw customers of each type"},
        {"Designer", "Designer: commission a new model"},
        {"Reports", "Reports: sales, costs and your days"},
        {"Research", "Research: spend tokens on upgrades"},
        {"Mechanic", "Mechanic: the repair shop"},
        {"Menu", "Menu: pause, settings, a new game"},
    };
    for (const auto& [tab, tip] : kTabs)
        if (GameObject* go = s.FindAny(std::string("Tab ") + tab)) ui::Tooltip::On(go, tip);
    const std::pair<const char*, const char*> kHud[] = {
        {"Pause", "Pause or go on (Space)"}, {"Speed0", "Normal speed"},
        {"Speed1", "Twice as fast"},         {"Speed2", "Four times as fast"},
        {"MoneyPanel", "Your cash"},         {"curXpFill", "Experience: sales and deals fill it"},
    };
    for (const auto& [name, tip] : kHud)
        if (GameObject* go = s.FindAny(name)) ui::Tooltip::On(go, tip);
    (void)fest;
}

// The lot's sign stands at the lot's right edge: held upright the view widens only so far, so the
// camera stands back and looks a little to the right, keeping the sign and both rows of spaces whole
// in the picture (the buildings at the lot's left edge may be cut).
void AddUprightCamera(engine::StrategyCamera* kit, const TownData& d) {
    const glm::vec3 target = d.cameraTarget;
    const float zoom = d.cameraZoom;
    const glm::vec3 sign = d.signPosition;
    ui::UprightLayout::instance->onTurn.push_back([kit, target, zoom, sign](bool upright) {
        engine::Transform* rig = kit->transform();
        const glm::vec3 at =
            upright ? glm::vec3(target.x + (sign.x - target.x) * 0.3f, target.y, target.z) : target;
        rig->SetPosition(at);
        kit->zoomDistance = upright ? zoom * 1.25f : zoom;
        kit->ApplyPose();
    });
}

void BuildVehiclePanel(Scene& s, FestivalManager* fest, UIManager* uiMan) {
    GameObject* canvas = ui::MakeCanvas(s, "VehiclePanelCanvas", 5);
    // The side panel: the group the vehicle panel stands in, faded in when a car is tapped and out
    // when the car wash takes it.
    engine::RectTransform* side = ui::Fill(canvas->transform(), "SidePanel");
    uiMan->fade_Right = side->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::Image* panel = ui::Panel(side->transform(), "vehStatPopupObject", ui::kRight, {-16, 20},
                                     {380, 470}, ui::colour::kCard);
    engine::Transform* p = panel->transform();
    auto* popup = panel->gameObject()->AddComponent<VehicleInfoPopup>();
    popup->titleText = ui::Label(p, "Title", "", ui::kTop, {0, -18}, {300, 44}, 28.0f, ui::colour::kInk,
                                 engine::TextAnchor::MiddleCenter, true);
    popup->yearText =
        ui::Label(p, "Year", "Year: ", ui::kTop, {0, -66}, {340, 34}, 22.0f, ui::colour::kInkSoft);
    popup->priceText = ui::Label(p, "Price", "$0", ui::kTop, {0, -106}, {200, 44}, 30.0f,
                                 ui::colour::kMoneyUp, engine::TextAnchor::MiddleCenter, true);
    popup->daysText =
        ui::Label(p, "Days", "Days On Lot: 0", ui::kTop, {0, -150}, {340, 34}, 22.0f, ui::colour::kInkSoft);
    ui::MakeButton(p, "DecreasePrice", "-", ui::kTop, {-130, -106}, {64, 64}, ui::Style::Neutral,
                   [popup] { popup->DecreasePrice(); });
    ui::MakeButton(p, "IncreasePrice", "+", ui::kTop, {130, -106}, {64, 64}, ui::Style::Neutral,
                   [popup] { popup->IncreasePrice(); });
    fest->moveBtn = ui::MakeButton(p, "Move", "Move", ui::kTop, {-88, -214}, {164, 64}, ui::Style::Primary,
                                   [popup] { popup->MoveVehicle(); });
    fest->moveBtnImg = fest->moveBtn->gameObject()->GetComponent<engine::Image>();
    // The services builder wires the Wash control.
    ui::MakeButton(p, "Wash", "Wash", ui::kTop, {88, -214}, {164, 64}, ui::Style::Secondary)->interactable =
        false;
    // The test track's builder wires these two; until a tapped car has a twin they stay greyed.
    fest->testDriveBtn =
        ui::MakeButton(p, "TestDrive", "Test drive", ui::kTop, {-88, -290}, {164, 64}, ui::Style::Secondary);
    fest->testDriveBtn->interactable = false;
    fest->testSequenceBtn = ui::MakeButton(p, "TestSequence", "Test sequence", ui::kTop, {88, -290},
                                           {164, 64}, ui::Style::Secondary);
    fest->testSequenceBtn->interactable = false;
    ui::ClearOfToasts::On(ui::MakeButton(p, "Close", "X", ui::kTopRight, {-10, -10}, {64, 64},
                                         ui::Style::Neutral, [popup, fest] {
                                             popup->Close();
                                             fest->CloseCarStatPopup();
                                         }));
    panel->gameObject()->SetActive(false);
    auto* motion = panel->gameObject()->AddComponent<engine::PanelMotion>();
    motion->from = engine::PanelMotion::From::Right;
    popup->CheckWiring();
    fest->vehInfoPopup = popup;
    fest->vehStatPopupObject = panel->gameObject();
    fest->vehStatMotion = motion;
}

void BuildPlacementScreens(Scene& s, FestivalManager* fest, GridTiles* grid, TilesManager* tiles) {
    GameObject* canvas = ui::MakeCanvas(s, "PlacementCanvas", 6);
    engine::Transform* c = canvas->transform();
    // Choosing a parking tile.
    engine::Image* banner =
        ui::Panel(c, "bottomInstructionSpot", ui::kBottom, {0, 110}, {520, 72}, ui::colour::kBar);
    grid->editDescription =
        ui::Label(banner->transform(), "editDescription", "Place Car in Spot", ui::kCentre, {0, 0}, {500, 64},
                  28.0f, ui::colour::kOnDark, engine::TextAnchor::MiddleCenter, true);
    banner->gameObject()->SetActive(false);
    grid->bottomInstructionSpot = banner->gameObject();

    engine::Image* prompt =
        ui::Panel(c, "tileSelectedPrompt", ui::kBottom, {0, 196}, {520, 100}, ui::colour::kCard);
    ui::Label(prompt->transform(), "Question", "Park here?", ui::kLeft, {20, 0}, {180, 64}, 26.0f,
              ui::colour::kInk, engine::TextAnchor::MiddleLeft, true);
    ui::MakeButton(prompt->transform(), "Confirm", "Confirm", ui::kRight, {-170, 0}, {150, 64},
                   ui::Style::Primary, [grid] { grid->SelectTile(); });
    ui::MakeButton(prompt->transform(), "Cancel", "Cancel", ui::kRight, {-12, 0}, {150, 64},
                   ui::Style::Neutral, [grid] { grid->DeselectTile(); });
    prompt->gameObject()->SetActive(false);
    grid->tileSelectedPrompt = prompt->gameObject();

    // Placing a prop: the hint and the edit bar with its finish button.
    engine::Image* tap = ui::Panel(c, "tapSpotPopup", ui::kBottom, {0, 110}, {520, 72}, ui::colour::kBar);
    ui::Label(tap->transform(), "Hint", TilesManager::kPlaceHint, ui::kCentre, {0, 0}, {500, 64}, 22.0f,
              ui::colour::kOnDark);
    tap->gameObject()->SetActive(false);
    fest->tapSpotPopup = tap->gameObject();
    engine::Image* edit =
        ui::Panel(c, "editPropButtons", ui::kBottom, {0, 196}, {520, 100}, ui::colour::kCard);
    fest->editText = ui::Label(edit->transform(), "editText", "Place Prop", ui::kLeft, {20, 0}, {260, 64},
                               26.0f, ui::colour::kInk, engine::TextAnchor::MiddleLeft, true);
    engine::Button* finish =
        ui::MakeButton(edit->transform(), "Finish", "Finish", ui::kRight, {-12, 0}, {180, 64},
                       ui::Style::Primary, [tiles] { tiles->FinishedPlacing(); });
    fest->finishPlacBtn = {finish};
    edit->gameObject()->SetActive(false);
    fest->editPropButtons = edit->gameObject();
}

void BuildWindows(Scene& s, FestivalManager* fest, ParkingLot* lot, DayNightCycle* cycle, SaveManager* save,
                  UIManager* shell) {
    GameObject* canvas = ui::MakeCanvas(s, "WindowCanvas", 10);
    engine::Transform* c = canvas->transform();

    ui::Window park = ui::MakeWindow(c, "parkingWindow", "Parking Lot", {620, 420});
    ui::Label(park.body->transform(), "LevelCaption", "Lot Level", ui::kTop, {-120, -20}, {220, 40}, 24.0f,
              ui::colour::kInkSoft);
    lot->parkLotLvlTxt =
        ui::Label(park.body->transform(), "parkLotLvlTxt", "1", ui::kTop, {-120, -70}, {220, 60}, 44.0f,
                  ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    lot->parkLotSpacesTxt = ui::Label(park.body->transform(), "parkLotSpacesTxt", "Lot Spaces: 2", ui::kTop,
                                      {140, -55}, {260, 50}, 28.0f, ui::colour::kInk);
    engine::Button* up = ui::MakeButton(park.body->transform(), "UpgradeLot", "Upgrade \r\n$100", ui::kBottom,
                                        {0, 20}, {300, 96}, ui::Style::Primary, [lot] { lot->UpgradeLot(); });
    lot->lotBtnText = ui::Caption(up);
    CashGate::Guard(up, [lot] { return lot->curLotLevel < lot->MaxLevel() ? lot->curCost : -1LL; });
    park.close->onClick.AddListener([lot] { lot->CloseWindow(); });
    park.root->AddComponent<EscapeClosesWindow>()->closeControl = park.close;
    lot->parkingWindow = park.root;

    ui::Window pause = ui::MakeWindow(c, "pauseMenu", "Paused", {560, 680});
    ui::MakeButton(pause.body->transform(), "Resume", "Resume", ui::kTop, {0, -16}, {320, 72},
                   ui::Style::Primary, [cycle] { cycle->PauseUnPause(); });
    // A new game asks first; the question sits below the buttons, clear of them.
    engine::RectTransform* confirm =
        ui::Node(pause.body->transform(), "ConfirmNewGame", ui::kBottom, {0, 0}, {500, 140});
    ui::Label(confirm->transform(), "Question", "Start over? Your lot, cash and progress will be lost.",
              ui::kTop, {0, 0}, {500, 60}, 22.0f, ui::colour::kInk);
    ui::MakeButton(confirm->transform(), "Yes", "Start over", ui::kBottom, {-120, 0}, {220, 64},
                   ui::Style::Danger, [fest] { fest->ResetGame(); });
    GameObject* confirmObj = confirm->gameObject();
    ui::MakeButton(confirm->transform(), "No", "Keep playing", ui::kBottom, {120, 0}, {220, 64},
                   ui::Style::Neutral, [confirmObj] { confirmObj->SetActive(false); });
    confirmObj->SetActive(false);
    // Back to the title screen: what is in flight is settled first, as at a quit.
    ui::MakeButton(pause.body->transform(), "TitleScreen", "Title screen", ui::kTop, {0, -256}, {320, 72},
                   ui::Style::Neutral, [cycle] { cycle->LoadMain(); });
    ui::MakeButton(pause.body->transform(), "NewGame", "New game", ui::kTop, {0, -336}, {320, 72},
                   ui::Style::Neutral, [confirmObj] { confirmObj->SetActive(true); });
    pause.close->onClick.AddListener([cycle] { cycle->PauseUnPause(); });

    // Settings (opened from the pause menu, back to it when closed): full screen, interface size and
    // the sound's volumes. The app keeps them all in the stored settings.
    ui::Window settings = ui::MakeWindow(c, "SettingsObject", "Settings", {640, 600});
    engine::Transform* sb = settings.body->transform();
    ui::Label(sb, "FullScreenLabel", "Full screen", ui::kTopLeft, {20, -20}, {260, 64}, 26.0f,
              ui::colour::kInk, engine::TextAnchor::MiddleLeft, true);
    engine::Button* full =
        ui::MakeButton(sb, "FullScreen", "Off", ui::kTopRight, {-20, -20}, {200, 64}, ui::Style::Neutral);
    ui::Label(sb, "InterfaceLabel", "Interface size", ui::kTopLeft, {20, -110}, {560, 40}, 26.0f,
              ui::colour::kInk, engine::TextAnchor::MiddleLeft, true);
    struct SizeStep {
        const char* caption;
        float scale;
    };
    static constexpr SizeStep kSizes[] = {{"Small", 0.7f}, {"Medium", 0.85f}, {"Large", 1.0f}};
    auto sizeButtons = std::make_shared<std::vector<engine::Button*>>();
    for (int i = 0; i < 3; ++i)
        sizeButtons->push_back(ui::MakeButton(sb, fmt::format("InterfaceSize{}", i), kSizes[i].caption,
                                              ui::kTopLeft, {20.0f + 190.0f * static_cast<float>(i), -160},
                                              {180, 64}, ui::Style::Neutral));
    struct VolumeRow {
        const char* name;
        const char* caption;
        bool master;
        engine::AudioBus bus;
    };
    static constexpr VolumeRow kVolumes[] = {
        {"MasterVolume", "Volume", true, engine::AudioBus::Effects},
        {"EffectsVolume", "Effects", false, engine::AudioBus::Effects},
        {"AmbienceVolume", "Ambience", false, engine::AudioBus::Ambience}};
    auto volumeSliders = std::make_shared<std::vector<engine::Slider*>>();
    for (int i = 0; i < 3; ++i) {
        const VolumeRow& row = kVolumes[i];
        const float y = -260.0f - 80.0f * static_cast<float>(i);
        ui::Label(sb, fmt::format("{}Label", row.name), row.caption, ui::kTopLeft, {20, y}, {200, 48}, 26.0f,
                  ui::colour::kInk, engine::TextAnchor::MiddleLeft, true);
        engine::Slider* sl =
            ui::MakeSlider(sb, row.name, ui::kTopLeft, {230, y - 10}, {350, 28}, 0.0f, 1.0f, 1.0f);
        sl->onValueChanged.AddListener([row](float v) {
            if (row.master)
                engine::AudioMixer::SetMasterVolume(v);
            else
                engine::AudioMixer::SetVolume(row.bus, v);
        });
        volumeSliders->push_back(sl);
    }
    auto showSettings = [full, sizeButtons, volumeSliders] {
        for (int k = 0; k < 3; ++k)
            (*volumeSliders)[static_cast<size_t>(k)]->SetValueWithoutNotify(
                kVolumes[k].master ? engine::AudioMixer::MasterVolume()
                                   : engine::AudioMixer::Volume(kVolumes[k].bus));
        if (engine::Text* t = ui::Caption(full)) t->text = engine::Screen::fullScreen ? "On" : "Off";
        ui::PaintChoice(full, engine::Screen::fullScreen, ui::colour::kSecondary);
        // The active step: the one nearest the present scale.
        int active = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(kSizes[k].scale - engine::Canvas::interfaceScale) <
                std::abs(kSizes[active].scale - engine::Canvas::interfaceScale))
                active = k;
        for (int k = 0; k < 3; ++k) ui::PaintChoice((*sizeButtons)[static_cast<size_t>(k)], k == active);
    };
    full->onClick.AddListener([showSettings] {
        engine::Screen::fullScreen = !engine::Screen::fullScreen;
        showSettings();
    });
    for (int i = 0; i < 3; ++i)
        (*sizeButtons)[static_cast<size_t>(i)]->onClick.AddListener([showSettings, i] {
            engine::Canvas::interfaceScale = kSizes[i].scale;
            showSettings();
        });
    // The settings panel takes the pause menu's place while it is open.
    GameObject* pauseRoot = pause.root;
    shell->SettingsObject = settings.root;
    settings.close->onClick.AddListener([pauseRoot, shell] {
        if (shell->settingsOpen) shell->SettingsMenu();
        pauseRoot->SetActive(true);
    });
    ui::MakeButton(pause.body->transform(), "Settings", "Settings", ui::kTop, {0, -96}, {320, 72},
                   ui::Style::Neutral, [pauseRoot, shell, showSettings] {
                       showSettings();
                       pauseRoot->SetActive(false);
                       if (!shell->settingsOpen) shell->SettingsMenu();
                   });
    // The hints given so far (the miscellaneous panel, built with the guidance), back here when closed.
    ui::MakeButton(pause.body->transform(), "Tips", "Tips", ui::kTop, {0, -176}, {320, 72},
                   ui::Style::Neutral, [pauseRoot, shell] {
                       pauseRoot->SetActive(false);
                       shell->MiscMenu();
                   });
    cycle->pauseMenu = pause.root;

    ui::Window mech = ui::MakeWindow(c, "unlockMechScreen", "Mechanic Shop", {560, 360});
    ui::Label(mech.body->transform(), "Price", FormatMoney(SaveManager::kUnlockPrice), ui::kTop, {0, -30},
              {400, 60}, 40.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    // Closing an unlock window, or buying (which hides it), gives the lot its taps back.
    auto closed = [fest](GameObject* root) {
        if (root->activeSelf()) return;
        fest->SetWindowOpenClose(false);
        fest->CloseBottomMenu();
    };
    engine::Button* unlockMech =
        ui::MakeButton(mech.body->transform(), "Unlock", "Unlock", ui::kBottom, {0, 20}, {260, 72},
                       ui::Style::Primary, [save, closed, root = mech.root] {
                           save->UnlockMechanic();
                           closed(root);
                       });
    CashGate::Guard(unlockMech, [] { return static_cast<long long>(SaveManager::kUnlockPrice); });
    mech.close->onClick.AddListener([closed, root = mech.root] {
        root->SetActive(false);
        closed(root);
    });
    mech.root->AddComponent<EscapeClosesWindow>()->closeControl = mech.close;
    save->unlockMechScreen = mech.root;

    ui::Window wash = ui::MakeWindow(c, "unlockCarwashScreen", "Car Wash", {560, 360});
    ui::Label(wash.body->transform(), "Price", FormatMoney(SaveManager::kUnlockPrice), ui::kTop, {0, -30},
              {400, 60}, 40.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    engine::Button* unlockWash =
        ui::MakeButton(wash.body->transform(), "Unlock", "Unlock", ui::kBottom, {0, 20}, {260, 72},
                       ui::Style::Primary, [save, closed, root = wash.root] {
                           save->UnlockCarWash();
                           closed(root);
                       });
    CashGate::Guard(unlockWash, [] { return static_cast<long long>(SaveManager::kUnlockPrice); });
    wash.close->onClick.AddListener([closed, root = wash.root] {
        root->SetActive(false);
        closed(root);
    });
    wash.root->AddComponent<EscapeClosesWindow>()->closeControl = wash.close;
    save->unlockCarwashScreen = wash.root;
}

}  // namespace

glm::vec4 VehicleBodyColour(int type, int model) {
    static const glm::vec4 kColours[] = {{0.85f, 0.2f, 0.2f, 1},   {0.2f, 0.45f, 0.85f, 1},
                                         {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.75f, 0.1f, 1},
                                         {0.15f, 0.15f, 0.18f, 1}, {0.25f, 0.7f, 0.4f, 1}};
    const int i = ((type * 3 + model) % 6 + 6) % 6;
    return kColours[i];
}

void BuildTown(Scene& scene) {
    BuildTown(scene, LoadTownData(DataFolder() + "/town.json"));
}

void BuildTown(Scene& s, const TownData& d) {
    s.AddSystem<engine::UISystem>(&s);
    engine::PhysicsWorld::Of(&s);
    auto* nav = engine::NavMeshSystem::Of(&s);
    engine::RenderSettings::Reset();
    std::vector<GameObject*> roots;  // switched on at the end, in this order

    // The ground with its surfaces, kerbs and paint, and the scenery round the lot.
    for (GameObject* go : BuildLotDressing(s, d)) roots.push_back(go);
    nav->cellSize = d.navCellSize;
    nav->AddWalkableBox(d.walkableMin, d.walkableMax);

    // The showroom's glass front (the mesh's +z) faces the lot.
    GameObject* showroom = Make(s, "Showroom", d.showroomPosition, 180.0f);
    showroom->transform()->SetLocalScale(d.showroomSize);
    mesh::Render(showroom, mesh::kBuilding, 0, {0.92f, 0.93f, 0.95f, 1.0f});
    auto* showroomBox = showroom->AddComponent<engine::BoxCollider>();
    showroomBox->center = {0.0f, 0.5f, 0.0f};
    roots.push_back(showroom);
    nav->AddStaticObstacle(d.showroomPosition + glm::vec3(0.0f, d.showroomSize.y * 0.5f, 0.0f),
                           d.showroomSize * 0.5f, 0.0f);

    // Markers.
    for (const auto& m : d.markers) {
        GameObject* go = Make(s, m.name, m.position);
        if (!m.tag.empty()) go->tag = m.tag;
        roots.push_back(go);
    }

    // The manager object and its managers (configured below, switched on last).
    GameObject* manager = Make(s, "Manager");
    manager->tag = "Manager";
    auto* fest = manager->AddComponent<FestivalManager>();
    auto* save = manager->AddComponent<SaveManager>();
    auto* pm = manager->AddComponent<PlayerManager>();
    auto* px = manager->AddComponent<PlayerExperience>();
    auto* cycle = manager->AddComponent<DayNightCycle>();
    auto* lot = manager->AddComponent<ParkingLot>();
    auto* tiles = manager->AddComponent<TilesManager>();
    auto* vdb = manager->AddComponent<VehicleDatabase>();
    auto* grid = manager->AddComponent<GridTiles>();
    auto* shell = manager->AddComponent<UIManager>();

    // Tiles: parking tiles first, in the order lot levels open them, then prop tiles.
    for (size_t i = 0; i < d.tiles.size(); ++i) {
        const TownData::Tile& td = d.tiles[i];
        GameObject* go =
            Make(s, fmt::format("{} {}", td.parking ? "Parking Tile" : "Prop Tile", i), td.position, td.yaw);
        const glm::vec2 size = td.parking ? d.parkingTileSize : d.propTileSize;
        go->transform()->SetLocalScale({size.x, 1.0f, size.y});
        go->layer = layers::kTiles;
        auto* r = mesh::Render(go, mesh::kTileOutline, TileProperty::kNormal, kTileNormal);
        if (td.parking) {
            // The bay's painted lines stay when the tile outlines are hidden.
            GameObject* lines = s.CreateGameObject("Bay Lines", go->transform());
            mesh::Render(lines, mesh::kBayLines, 0, glm::vec4(1.0f));
        }
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.0f, 0.2f, 1.0f};
        auto* tp = go->AddComponent<TileProperty>();
        tp->rendererProp = r;
        tp->tileCollider = box;
        tp->normalOutline = {TileProperty::kNormal, {"TileNormal", "Standard", kTileNormal}};
        tp->greenOutline = {TileProperty::kGreen, {"TileGreen", "Standard", kTileGreen}};
        tp->redOutline = {TileProperty::kRed, {"TileRed", "Standard", kTileRed}};
        tp->selectedOutline = {TileProperty::kSelected, {"TileSelected", "Standard", kTileSelected}};
        tp->rotationAngle = {0.0f, td.yaw, 0.0f};
        tp->isParkingSpot = td.parking;
        tp->index = static_cast<int>(i);
        roots.push_back(go);

        save->tilePropScripts.push_back(tp);
        vdb->tilePropScripts.push_back(tp);
        grid->tilePropScripts.push_back(tp);
        grid->meshRenderers.push_back(r);
        grid->boxColliders.push_back(box);
        if (td.parking) {
            tiles->tileColliders.push_back(box);
            tiles->tileRenderers.push_back(r);
            lot->parkingSpotsGrid.push_back(tp);
        } else {
            tiles->propTileColliders.push_back(box);
            tiles->propTileRenderers.push_back(r);
        }
    }

    // Space markers: marker 0 at the entrance, marker k beside parking tile k - 1; level L shows
    // markers 0 to L.
    const glm::vec3 entry = d.markers.front().position;
    for (int k = 0; k <= ParkingLot::kMaxLevel; ++k) {
        glm::vec3 at = entry + glm::vec3(0.0f, 0.01f, 2.0f);
        float yaw = 0.0f;
        if (k > 0 && static_cast<size_t>(k - 1) < d.tiles.size() &&
            d.tiles[static_cast<size_t>(k - 1)].parking) {
            const auto& t = d.tiles[static_cast<size_t>(k - 1)];
            yaw = t.yaw;
            at = t.position + engine::EulerToQuat({0.0f, t.yaw, 0.0f}) *
                                  glm::vec3(0.0f, 0.01f, -d.parkingTileSize.y * 0.5f);
        }
        GameObject* m = Make(s, fmt::format("Lot Space {}", k), at, yaw);
        m->transform()->SetLocalScale({d.parkingTileSize.x * 0.8f, 1.0f, 0.25f});
        auto* r = mesh::Render(m, mesh::kPlane, 0, {1.0f, 1.0f, 1.0f, 1.0f});
        r->SetEnabled(false);
        auto* box = m->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.0f, 0.05f, 1.0f};
        box->SetEnabled(false);
        lot->parkingLotSpaces.push_back(m);
        roots.push_back(m);
    }

    // The lot's sign opens the parking window.
    GameObject* sign = Make(s, d.signName, d.signPosition, d.signYaw);
    mesh::Render(sign, mesh::kSign, 0, glm::vec4(1.0f));
    auto* signBox = sign->AddComponent<engine::BoxCollider>();
    signBox->size = {4.0f, 5.0f, 1.0f};
    signBox->center = {0.0f, 2.5f, 0.0f};
    roots.push_back(sign);

    // Lamps: the light of each is what the day cycle switches.
    for (size_t i = 0; i < d.lamps.size(); ++i) {
        GameObject* lamp = Make(s, fmt::format("Lamp {}", i), {d.lamps[i].x, 0.0f, d.lamps[i].y});
        mesh::Render(lamp, mesh::kLamp, 0, glm::vec4(1.0f));
        // The light hangs under the lamp's head, at the end of its arm, and shines down: a warm
        // pool some 13 m across on the asphalt, soft at its edge.
        GameObject* beam = Make(s, "Beam", {0.0f, 5.6f, 1.0f}, 0.0f, lamp->transform());
        beam->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto* light = beam->AddComponent<engine::Light>();
        light->type = engine::Light::Type::Spot;
        light->spotAngle = 100.0f;
        light->color = {1.0f, 0.86f, 0.62f};
        light->range = 16.0f;
        light->intensity = 2.6f;
        beam->SetActive(false);
        cycle->lightBeams.push_back(beam);
        roots.push_back(lamp);
    }

    // The showroom lit from inside at night: warm light on its glass and spilling onto the
    // pavement before it, switched with the lamps.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at =
            d.showroomPosition + glm::vec3((static_cast<float>(i) - 1.0f) * d.showroomSize.x * 0.3f, 2.4f,
                                           -d.showroomSize.z * 0.5f - 1.2f);
        GameObject* glow = Make(s, fmt::format("Showroom Light {}", i), at);
        auto* light = glow->AddComponent<engine::Light>();
        light->type = engine::Light::Type::Point;
        light->color = {1.0f, 0.8f, 0.52f};
        light->range = 9.0f;
        light->intensity = 1.3f;
        if (i == 1) {  // the middle light carries the lit windows, so they come and go with it
            GameObject* panes = Make(s, "Lit Windows", d.showroomPosition - at, 180.0f, glow->transform());
            panes->transform()->SetLocalScale(d.showroomSize);
            mesh::Render(panes, mesh::kBuilding, mesh::kShowroomLitWindows)->castShadows = false;
        }
        glow->SetActive(false);
        cycle->lightBeams.push_back(glow);
    }

    // Sun.
    GameObject* sunObj = Make(s, "Sun");
    auto* sun = sunObj->AddComponent<engine::Light>();
    sun->type = engine::Light::Type::Directional;
    sun->intensity = d.sunIntensity;
    sun->shadows = true;
    engine::RenderSettings::sun = sun;
    roots.push_back(sunObj);

    // Camera.
    GameObject* rig = Make(s, "CameraRig", d.cameraTarget);
    GameObject* camObj = Make(s, "Main Camera", glm::vec3(0.0f), 0.0f, rig->transform());
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<engine::Camera>();
    auto* kit = rig->AddComponent<engine::StrategyCamera>();
    kit->camera = cam;
    kit->zoomDistance = d.cameraZoom;
    kit->yaw = d.cameraYaw;
    kit->pitch = d.cameraPitch;
    kit->boundsMin = d.cameraBoundsMin;
    kit->boundsMax = d.cameraBoundsMax;
    kit->ApplyPose();
    roots.push_back(rig);

    // Mascot figures, one per mascot number, by the showroom door.
    for (size_t i = 0; i < d.mascots.size(); ++i) {
        GameObject* m = Make(s, d.mascots[i],
                             d.showroomPosition + glm::vec3(-4.0f + 2.0f * static_cast<float>(i), 0.0f,
                                                            -d.showroomSize.z * 0.5f - 2.0f));
        mesh::Render(m, mesh::kPerson, mesh::kMascotLooks + static_cast<int>(i), glm::vec4(1.0f));
        save->mascots.push_back(m);
        roots.push_back(m);
    }

    // Templates: every lot vehicle (index = type * models + model, in catalogue order) and the prop.
    int index = 0;
    for (size_t t = 0; t < d.vehicleTypes.size(); ++t)
        for (size_t m = 0; m < d.vehicleTypes[t].models.size(); ++m) {
            RegisterVehicleTemplate(s, d, static_cast<int>(t), static_cast<int>(m), index++);
            save->vehPrefabs.push_back(VehicleTemplateName(static_cast<int>(t), static_cast<int>(m)));
        }
    RegisterPropTemplate(s, d);
    save->propPrefabs = {kPropTemplate};

    // Manager wiring.
    fest->mCamera = cam;
    fest->propMask = layers::kLotObjectMask;
    fest->saveMan = save;
    fest->playerMan = pm;
    fest->parkMan = lot;
    fest->tilesMan = tiles;
    fest->gridTiles = grid;
    fest->dayCycle = cycle;
    fest->uiMan = shell;
    if (GameObject* entryObj = s.FindAny("Entry Point")) fest->leaveTransformDummy = entryObj;

    save->tilesMan = tiles;
    save->vehDatabase = vdb;
    save->festMan = fest;
    save->playerMan = pm;
    save->gridTiles = grid;
    save->playerExp = px;
    save->dayCycle = cycle;
    save->parkingLot = lot;
    save->defaultEngFirms = d.engineeringFirms;
    save->presetSales = d.salesRoster;
    save->presetMechanics = d.mechanicRoster;

    pm->playXPscript = px;
    px->playerManScript = pm;

    cycle->secondsInADay = d.secondsInADay;
    cycle->realTime = d.realTime;
    cycle->sun = sun;
    cycle->radius = static_cast<int>(d.sunRadius);
    cycle->offset = d.sunOffset;
    cycle->festManager = fest;

    lot->curLotLevel = d.startLotLevel;
    lot->curCost = ParkingLot::kFirstCost;

    tiles->festMan = fest;
    tiles->layMask = layers::kTileMask;
    tiles->objSelMask = layers::kLotObjectMask;
    tiles->mainCam = cam;

    for (size_t t = 0; t < d.vehicleTypes.size(); ++t)
        vdb->vehStats.push_back(d.vehicleTypes[t].models.front().stats);

    grid->parkMan = lot;
    grid->mCamera = cam;
    grid->tileMask = layers::kTileMask;

    // Screens. Each builder says where its pieces stand on an upright screen.
    GameObject* layout = s.CreateGameObject("Upright Layout");
    layout->AddComponent<ui::UprightLayout>();
    BuildHud(s, d, fest, pm, px, cycle, save);
    BuildVehiclePanel(s, fest, shell);
    BuildPlacementScreens(s, fest, grid, tiles);
    BuildWindows(s, fest, lot, cycle, save, shell);
    AddUprightHud(s, fest);
    AddHudTooltips(s, fest);
    ui::MakeTooltipCanvas(s);
    AddUprightCamera(kit, d);
    BuildShellOverlays(s, shell);
    BuildFeedbackOverlays(s, pm->mMoneyText, save->failureObj->GetComponent<engine::RectTransform>());
    manager->AddComponent<LotHints>();

    BuildTownPeople(s, d, manager);
    BuildTownBusiness(s, d, manager);
    BuildTownSales(s, d, manager);
    BuildTownShop(s, d, manager);  // after the business screens: the catalogue lists the designer's models
    BuildTownServices(s, d, manager);  // after the staff screen, the reports and the lot vehicle templates
    BuildTestTrack(s, d, manager);     // after every lot screen: the panel's and designer's controls
    BuildTownEnvironment(s);           // after the camera, the sun and the truck
    BuildTownLife(s, d, manager);      // the guide, the mascot and the fair: after the people and lamps
    BuildTownGuidance(s, d, manager, shell);  // last: the tutorial's steps point into every screen

    // Every manager checks once that the builders wired what it uses without asking.
    fest->CheckWiring();
    save->CheckWiring();
    cycle->CheckWiring();
    tiles->CheckWiring();
    grid->CheckWiring();
    lot->CheckWiring();
    pm->CheckWiring();
    px->CheckWiring();

    // Switch everything on: the world first, the manager object last. The load runs when the tile
    // grid starts (the first frame), after every manager has published itself.
    for (GameObject* go : roots) go->SetActive(true);
    manager->SetActive(true);
    nav->Build();
}

}  // namespace game
