/*
 * Turns the shop's JSON into checked data and uses it to add buying to a lot scene: the delivery
 * truck with its route markers, the catalogue with its turntable and camera, and the construction
 * window. Fields are first tested by themselves, then the result is compared with the lot, and
 * after that objects are created. Components already on the manager are filled with pointers to
 * the new objects, while buttons and lists call back into FoodManager and FestivalManager. The
 * item, card, price and lock lists share one index, the item's place in the JSON.
 */
#include "game/scenes/town_shop.h"
#include "game/core/feedback.h"
#include "game/scenes/data_fields.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/storage.h"
#include "engine/nav/navigation.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/customers/person_info.h"
#include "game/flow/save_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/sales/reports_manager.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"
#include "game/ui/upright_layout.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_database.h"
#include "game/vehicles/vehicle_delivery_truck.h"
#include "game/vehicles/vehicle_designer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;
using json = nlohmann::json;

// The position is local when a parent is given and in world space otherwise. The yaw is set as a
// local angle in both cases; for a root object that is the world angle too.
GameObject* Marker(Scene& s, const std::string& name, glm::vec3 pos, float yaw = 0.0f,
                   engine::Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    if (parent)
        go->transform()->SetLocalPosition(pos);
    else
        go->transform()->SetPosition(pos);
    if (yaw != 0.0f) go->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return go;
}

engine::Transform* T(GameObject* go) {
    return go->transform();
}

// Yaw (degrees) that faces from a to b on the ground.
float YawFrom(glm::vec3 a, glm::vec3 b) {
    // The arguments are x then z, so 0 degrees faces +z and 90 faces +x: from (0, 0, 0) to (10, 0,
    // 0) gives atan2(10, 0), which is 90. Height is ignored, and two equal points give 0.
    const glm::vec3 d = b - a;
    return glm::degrees(std::atan2(d.x, d.z));
}

engine::GameObject* MessagePanel(engine::Transform* parent, const std::string& name, const std::string& text,
                                 const std::string& ok) {
    engine::Image* p = ui::Panel(parent, name, ui::kCentre, {0, 0}, {420, 220}, ui::colour::kCard);
    ui::Label(p->transform(), "Text", text, ui::kTop, {0, -20}, {380, 110}, 24.0f, ui::colour::kInk);
    GameObject* go = p->gameObject();
    ui::MakeButton(p->transform(), "OK", ok, ui::kBottom, {0, 16}, {180, 64}, ui::Style::Primary,
                   [go] { go->SetActive(false); });
    go->SetActive(false);
    return go;
}

// The button is found by object name, "Tab Buy" for "Buy", so the bar must be built before. A
// missing button is logged and returned as null, and the rest of the shop is still built.
engine::Button* TabButton(Scene& s, const char* tab) {
    GameObject* go = s.FindAny(std::string("Tab ") + tab);
    auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!b) engine::Log::Print("The bottom bar has no \"{}\" button", tab);
    return b;
}

int TabIndex(const TownData& town, const char* tab) {
    auto it = std::find(town.bottomBar.begin(), town.bottomBar.end(), tab);
    return it == town.bottomBar.end() ? -1 : static_cast<int>(it - town.bottomBar.begin());
}

void BuildCatalogue(Scene& s, const ShopData& d, engine::Transform* canvas, FoodManager* food) {
    // The card stands at the left just under the HUD and clear of the bottom bar, also on a wide phone
    // (a canvas about 644 high), so the cash stays in sight while buying; the turntable shows through
    // on the right under a light dim.
    const glm::vec2 card{540, 420};
    ui::Window w = ui::MakeWindow(canvas, "foodWindow", d.buyTitle, card);
    w.root->GetComponent<engine::Image>()->color = {0.05f, 0.07f, 0.1f, 0.12f};
    w.card->gameObject()->GetComponent<engine::RectTransform>()->Place(ui::kTopLeft, {24, -128}, card,
                                                                       ui::kTopLeft);
    engine::Transform* body = w.body->transform();
    const float bw = card.x - 40;

    // Three cells in view: a blank lead cell, then the chosen model in the middle under the mark.
    ui::List list = ui::MakeList(body, "ModelList", ui::kTop, {0, 0}, {450, 100}, true, 150.0f);
    food->scrollCtrl = list.list;
    food->scrollContent = list.content;
    // Scrolling is what chooses a model: when the list comes to rest it reports the cell, and
    // SwitchVehicle gets that number.
    list.list->onCellSettled.AddListener([food](int cell) { food->SwitchVehicle(cell); });
    ui::Panel(body, "SelectedMark", ui::kTop, {0, -103}, {130, 6}, ui::colour::kAccent, 3.0f)->raycastTarget =
        false;

    // The information lines in two columns: what the model is, and what it costs and sells for.
    engine::Image* stats =
        ui::Panel(body, "vehStatsObj", ui::kTop, {0, -115}, {bw, 116}, ui::colour::kNeutral);
    engine::Transform* st = stats->transform();
    const float col = (bw - 40) / 2;
    auto line = [&](const char* name, float x, float y, float size, bool bold) {
        return ui::Label(st, name, "", ui::kTopLeft, {x, y}, {col, 34}, size, ui::colour::kInk,
                         engine::TextAnchor::MiddleLeft, bold);
    };
    food->vehBrandText = line("vehBrandText", 16, -5, 21, false);
    food->vehModelText = line("vehModelText", 16, -41, 21, true);
    food->vehYearText = line("vehYearText", 16, -77, 21, false);
    food->vehCostText = line("vehCostText", 24 + col, -20, 23, true);
    food->vehSuggCostText = line("vehSuggCostText", 24 + col, -60, 21, false);
    food->vehSuggCostText->color = ui::colour::kMoneyUp;
    food->vehStatsObj = stats->gameObject();

    engine::Text* empty = ui::Label(body, "emptyNotice", d.noModels, ui::kTop, {0, -110}, {bw - 20, 120},
                                    24.0f, ui::colour::kInkSoft);
    food->emptyNotice = empty->gameObject();
    empty->gameObject()->SetActive(false);

    food->purCloseBtn = ui::MakeButton(body, "Purchase", d.purchase, ui::kBottom, {0, 0}, {320, 64},
                                       ui::Style::Primary, [food] { food->PurchaseVehicle(); });
    // The gate gets a function, not a number, because the total changes with the chosen model. The
    // function returns -1 when there is nothing to price: buying is switched off or the total is
    // zero or less.
    CashGate::Guard(
        food->purCloseBtn,
        [food] { return food->canBuyCars && food->totalCost > 0 ? food->totalCost : -1LL; }, false);
    food->notEnoughPopup = MessagePanel(w.card->transform(), "notEnoughPopup", d.notEnoughCash, d.ok);
    food->lotFull = MessagePanel(w.card->transform(), "lotFull", d.lotFull, d.ok);
    w.close->onClick.AddListener([food] { food->CloseCatalogue(); });
    w.root->AddComponent<EscapeClosesWindow>()->closeControl = w.close;
    food->foodWindow = w.root;
    (void)s;
}

// Lays out one card per item and appends its widgets to the lists of fest and pm. The index fits
// only if those lists start empty and town.propTypes has an entry for each item, which
// CheckShopAgainstTown has settled by then.
void BuildConstruction(const ShopData& d, const TownData& town, engine::Transform* canvas,
                       FestivalManager* fest, PlayerManager* pm) {
    const size_t n = d.items.size();
    const float cardW = 196.0f, gap = 16.0f;
    // A card with its gap takes 212, and 40 is added for the sides: four items give 888, while two
    // would give 464 and are raised to 640.
    const float width = std::max(640.0f, static_cast<float>(n) * (cardW + gap) + 40.0f);
    ui::Window w = ui::MakeWindow(canvas, "ConstructWindow", d.buildTitle, {width, 440});
    engine::Transform* body = w.body->transform();
    ui::Label(body, "Hint", d.buildHint, ui::kBottom, {0, 0}, {width - 60, 36}, 20.0f, ui::colour::kInkSoft)
        ->rectTransform()
        ->SetAnchors({0, 0}, {1, 0})
        ->sizeDelta = {-20, 36};
    // Centre of the first card, chosen so that the row is centred on the body. Three cards make a
    // row of 3 * 212 - 16 = 620, so x0 is -310 + 98 = -212 and the cards stand at -212, 0 and 212.
    const float x0 = -(static_cast<float>(n) * (cardW + gap) - gap) * 0.5f + cardW * 0.5f;
    // Upright: the items in rows of three on a sheet as wide as the screen.
    constexpr size_t kUprightColumns = 3;
    constexpr float kCardH = 264.0f;
    // Rounds up, so a part-filled last row counts: seven items give (7 + 2) / 3 = 3 rows.
    const size_t rows = (n + kUprightColumns - 1) / kUprightColumns;
    ui::UprightLayout* up = ui::UprightLayout::instance;
    if (up) {
        // Three rows give 3 * 280 + 48 = 888. The last card then ends at 828, which leaves 60 at
        // the bottom for the 36 high hint.
        const float bodyH = static_cast<float>(rows) * (kCardH + gap) + 48.0f;
        w.card->gameObject()->GetComponent<ui::SheetCard>()->uprightSize = {704, bodyH + 116.0f};
        up->Add(w.body, ui::Placement::At(ui::kCentre, {0, -38}, {664, bodyH}));
    }
    for (size_t i = 0; i < n; ++i) {
        const int item = static_cast<int>(i);
        engine::Button* card = ui::MakeButton(body, fmt::format("Item {}", i), "", ui::kTop,
                                              {x0 + static_cast<float>(i) * (cardW + gap), -4}, {cardW, 264},
                                              ui::Style::Neutral, [fest, item] { fest->SpawnProp(item); });
        if (up) {
            // Columns 0, 1 and 2 become -1, 0 and 1 steps from the middle. Item 4 has column 1 and
            // row 1, so it stands at x = 0 and y = -4 - 280 = -284.
            const float col = static_cast<float>(i % kUprightColumns),
                        row = static_cast<float>(i / kUprightColumns);
            up->Add(card->gameObject()->GetComponent<engine::RectTransform>(),
                    ui::Placement::At(ui::kTop, {(col - 1.0f) * (cardW + gap), -4.0f - row * (kCardH + gap)},
                                      {cardW, kCardH}));
        }
        engine::Transform* c = card->transform();
        // The picture, the labels and the lock let the pointer through, so a tap on them reaches
        // the card's button.
        ui::Icon(c, "Picture", fmt::format("Prop_{}", i), ui::kTop, {0, -20}, {96, 96})->raycastTarget =
            false;
        engine::Text* name = ui::Label(c, "Name", town.propTypes[i], ui::kTop, {0, -128}, {cardW - 16, 44},
                                       24.0f, ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
        engine::Text* cost =
            ui::Label(c, "Cost", "", ui::kTop, {0, -174}, {cardW - 12, 76}, 21.0f, ui::colour::kInk);
        name->raycastTarget = false;
        cost->raycastTarget = false;
        engine::Image* lock = ui::Icon(c, "Lock", "Icon_Lock", ui::kTopRight, {-8, -8}, {48, 48});
        lock->raycastTarget = false;
        lock->gameObject()->SetActive(false);
        fest->propNameTexts.push_back(name);
        fest->propCostTexts.push_back(cost);
        pm->lockedIcons_Props.push_back(lock->gameObject());
        pm->lockedBtns_Props.push_back(card);
        pm->btns.push_back(card);
        // Lock and price are read each time the gate asks, so an unlock or a new price counts
        // without rebuilding the card. A locked item, or an index beyond the price list, gives -1.
        CashGate::Guard(card, [fest, pm, i]() -> long long {
            const bool locked = i < pm->lockStatus_Props.size() && pm->lockStatus_Props[i];
            return locked || i >= fest->currentPropCosts.size() ? -1 : fest->currentPropCosts[i];
        });
    }
    w.close->onClick.AddListener([fest] { fest->CloseConstructWindow(); });
    w.root->AddComponent<EscapeClosesWindow>()->closeControl = w.close;
    fest->ConstructWindow = w.root;
}

}  // namespace

// Passes each section's name along with the field's, so that an error can give the full path.
// Rules that the shop's data can answer alone are tested here; what depends on the lot is left to
// CheckShopAgainstTown.
ShopData ParseShopData(const std::string& text, const std::string& fileName) {
    const DataFields c(fileName);
    const json root = c.Parse(text);
    ShopData d;
    const json& tr = c.Get(root, "", "truck");
    d.truckStart = c.Vec3(tr, "truck", "start");
    d.truckStartYaw = c.Float(tr, "truck", "startYaw");
    d.truckSpeed = c.Positive(tr, "truck", "speed");
    d.truckRoute = c.Points(tr, "truck", "route", 2);
    d.truckLeavePoint = c.Vec3(tr, "truck", "leavePoint");
    d.carryPoint = c.Vec3(tr, "truck", "carryPoint");
    d.unloadAt = c.Vec3(tr, "truck", "unloadAt");
    d.unloadYaw = c.Float(tr, "truck", "unloadYaw");
    d.driveOff = c.Points(tr, "truck", "driveOff", 2);
    d.spawnMarker = c.Str(root, "", "spawnMarker");
    const json& tt = c.Get(root, "", "turntable");
    d.turntablePosition = c.Vec3(tt, "turntable", "position");
    d.cameraOffset = c.Vec3(tt, "turntable", "cameraOffset");
    // Keeps the camera from standing in the middle of the turntable it looks at: an offset of
    // (0.5, 0.5, 0.5) is about 0.87 long and is refused.
    if (glm::length(d.cameraOffset) < 1.0f) c.Fail("turntable.cameraOffset", "must be at least 1 unit long");
    const json& co = c.Get(root, "", "construction");
    d.propSpawn = c.Vec3(co, "construction", "spawn");
    const json& items = c.Get(co, "construction", "items");
    if (!items.is_array() || items.empty()) c.Fail("construction.items", "must be a list that is not empty");
    for (size_t i = 0; i < items.size(); ++i) {
        // Puts the row into the field path, so a bad price in the third item is reported under
        // construction.items[2].
        const std::string p = fmt::format("construction.items[{}]", i);
        ShopData::Item it;
        it.price = c.Int(items[i], p, "price", 0, 100000000);
        it.level = c.Int(items[i], p, "level", 1, 1000);
        d.items.push_back(it);
    }
    const json& tx = c.Get(root, "", "texts");
    d.buyTitle = c.Str(tx, "texts", "buyTitle");
    d.purchase = c.Str(tx, "texts", "purchase");
    d.noModels = c.Str(tx, "texts", "noModels");
    d.notEnoughCash = c.Str(tx, "texts", "notEnoughCash");
    d.lotFull = c.Str(tx, "texts", "lotFull");
    d.ok = c.Str(tx, "texts", "ok");
    d.buildTitle = c.Str(tx, "texts", "buildTitle");
    d.buildHint = c.Str(tx, "texts", "buildHint");
    return d;
}

ShopData LoadShopData(const std::string& path) {
    return ParseShopData(DataFields::ReadFile(path), path);
}

// Must pass before anything is built. The builders use an item's index to read town.propTypes, so
// a longer item list would read past its end, and a marker name without a match would leave
// FoodManager without a spawn point.
void CheckShopAgainstTown(const ShopData& shop, const TownData& town, const std::string& shopFile) {
    if (shop.items.size() != town.propTypes.size())
        throw DataFileError(
            fmt::format("{}: field \"construction.items\" must hold one item per prop type of the "
                        "lot ({}; holds {})",
                        shopFile, town.propTypes.size(), shop.items.size()));
    const bool found = std::any_of(town.markers.begin(), town.markers.end(),
                                   [&](const TownData::Marker& m) { return m.name == shop.spawnMarker; });
    if (!found)
        throw DataFileError(
            fmt::format("{}: field \"spawnMarker\" names \"{}\", which the lot has no marker of", shopFile,
                        shop.spawnMarker));
}

ShopScreens BuildTownShop(Scene& s, const TownData& town, GameObject* manager) {
    return BuildTownShop(s, town, LoadShopData(DataFolder() + "/shop.json"), manager);
}

// The data check comes first, so bad data throws before the scene has been touched. The manager's
// components may be absent: without a FestivalManager or a PlayerManager the construction window
// is left out, and without a designer a new marker serves as the turntable.
ShopScreens BuildTownShop(Scene& s, const TownData& town, const ShopData& d, GameObject* manager) {
    CheckShopAgainstTown(d, town, "shop.json");
    ShopScreens out;
    auto* fest = manager->GetComponent<FestivalManager>();
    auto* pm = manager->GetComponent<PlayerManager>();
    auto* save = manager->GetComponent<SaveManager>();
    auto* vd = manager->GetComponent<VehicleDesigner>();

    // The truck and its routes.
    GameObject* start = Marker(s, "Truck Start", d.truckStart, d.truckStartYaw);
    auto* truckGo = s.CreateGameObject("Delivery Truck");
    // Inactive while its components are added and wired, so that none of them runs with half its
    // pointers set; it is switched on just before the function returns.
    truckGo->SetActive(false);
    truckGo->transform()->SetPositionAndRotation(T(start)->position(), T(start)->rotation());
    mesh::Render(truckGo, mesh::kTruck);
    auto* agent = truckGo->AddComponent<engine::NavMeshAgent>();
    agent->speed = d.truckSpeed;
    agent->acceleration = 10.0f;
    agent->radius = 1.4f;
    agent->height = 3.0f;
    agent->SetEnabled(false);  // it waits at its start
    auto* truck = truckGo->AddComponent<VehicleDeliveryTruck>();
    truck->agent = agent;
    truck->startPoint = T(start);
    for (size_t i = 0; i < d.truckRoute.size(); ++i) {
        // A marker faces the way the truck travels when it arrives, measured from the point before
        // it. With a start at (0, 0, 0) and points (0, 0, 20) and (15, 0, 20), the yaws are 0 and
        // 90.
        const glm::vec3 from = i == 0 ? d.truckStart : d.truckRoute[i - 1];
        GameObject* m =
            Marker(s, fmt::format("Truck Route {}", i), d.truckRoute[i], YawFrom(from, d.truckRoute[i]));
        truck->deliveryPoints.push_back(T(m));
    }
    GameObject* leave = Marker(s, "Truck Leave Point", d.truckLeavePoint);
    truck->lastDeliveryPt = T(leave);
    GameObject* unload = Marker(s, "Vehicle Drive Off Start", d.unloadAt, d.unloadYaw);
    truck->vehDriveOffStart = T(unload);
    for (size_t i = 0; i < d.driveOff.size(); ++i) {
        GameObject* m = Marker(s, fmt::format("Drive Off {}", i), d.driveOff[i]);
        truck->driveOffPts.push_back(T(m));
    }
    GameObject* carry = Marker(s, "Carry Point", d.carryPoint, 0.0f, truckGo->transform());
    out.truck = truck;

    // The catalogue's turntable, seen by its own camera. The designer's showroom models appear on it.
    GameObject* turntable =
        vd && vd->spawnParent ? vd->spawnParent->gameObject() : Marker(s, "Turntable", {});
    // Needed in both cases: the designer's spawnParent is moved here from wherever it stood, and a
    // new marker from the origin. The platform and the camera are placed from the same point.
    turntable->transform()->SetPosition(d.turntablePosition);
    GameObject* platform = Marker(s, "Platform", {0.0f, -0.2f, 0.0f}, 0.0f, turntable->transform());
    // The stage's top at the turntable's height.
    mesh::Render(platform, mesh::kTurntable, 0, {0.85f, 0.86f, 0.88f, 1.0f});
    GameObject* camGo = Marker(s, "BuyCarCamera", d.turntablePosition + d.cameraOffset);
    // The target has the camera's own x, so the view runs straight along z and the turntable
    // stands beside the middle of the picture. With an offset of (-3, 2, 8) the camera aims at
    // (-3, 0.8, 0), both measured from the turntable.
    camGo->transform()->LookAt(d.turntablePosition + glm::vec3(d.cameraOffset.x, 0.8f, 0.0f));
    auto* buyCam = camGo->AddComponent<engine::Camera>();
    buyCam->backgroundColor = {0.78f, 0.84f, 0.9f, 1.0f};
    buyCam->SetEnabled(false);
    // Landscape, the catalogue stands at the left and the car on the right; upright, the catalogue is
    // a sheet from the bottom, so the camera looks straight at the turntable, a little over it, and the
    // car and its turntable stand whole in the picture above the sheet.
    if (ui::UprightLayout* up = ui::UprightLayout::instance) {
        // Copied because the callback runs later, when d may be gone; the overload above passes a
        // temporary.
        const glm::vec3 at = d.turntablePosition, off = d.cameraOffset;
        up->onTurn.push_back([camGo, at, off](bool upright) {
            engine::Transform* t = camGo->transform();
            if (upright) {
                // The sideways offset is dropped, which centres the car. Aiming 0.3 below the
                // turntable lifts it in the picture, away from the sheet at the bottom.
                t->SetPosition(at + glm::vec3(0.0f, off.y, off.z));
                t->LookAt(at + glm::vec3(0.0f, -0.3f, 0.0f));
            } else {
                // The same pose as the one set when the camera was made, so a change to either has
                // to be made in both places.
                t->SetPosition(at + off);
                t->LookAt(at + glm::vec3(off.x, 0.8f, 0.0f));
            }
        });
    }

    // The purchasing manager.
    auto* food = manager->AddComponent<FoodManager>();
    out.food = food;
    food->vehDesScript = vd;
    food->owned = vd ? vd->ownedModels : nullptr;
    for (const auto& type : town.vehicleTypes) {
        // A row is added even for a type without models, so modelStats[type][model] keeps the
        // numbering of town.vehicleTypes.
        food->modelStats.emplace_back();
        for (const auto& m : type.models) food->modelStats.back().push_back(m.stats);
    }
    food->vehDataBase = manager->GetComponent<VehicleDatabase>();
    food->gridScript = manager->GetComponent<GridTiles>();
    food->reportMan = manager->GetComponent<ReportsManager>();
    food->festMan = fest;
    food->vehDeliveryTruckScript = truck;
    // CheckShopAgainstTown has made sure that a marker matches. If several share the name, the
    // last one sets vehSpawnPoint.
    for (const auto& m : town.markers)
        if (m.name == d.spawnMarker) food->vehSpawnPoint = T(Marker(s, "Vehicle Spawn Point", m.position));
    food->deliveryTruckPoint = T(carry);
    food->vehRotator = turntable;
    food->buyCarCamera = buyCam;
    food->gameCamera = fest ? fest->mCamera : nullptr;
    food->editDescription = food->gridScript ? food->gridScript->editDescription : nullptr;
    food->bottomMenuIndex = TabIndex(town, "Buy");

    GameObject* canvas = ui::MakeCanvas(s, "ShopCanvas", 10);
    BuildCatalogue(s, d, canvas->transform(), food);

    // The construction items and their level locks.
    if (fest && pm) {
        // The four lists are filled in step, so that one index serves them all, and before
        // BuildConstruction, whose cash gates read prices and locks by that index. An item of
        // level 3 starts locked, one of level 1 open.
        for (size_t i = 0; i < d.items.size(); ++i) {
            fest->currentPropCosts.push_back(d.items[i].price);
            fest->propNames.push_back(town.propTypes[i]);
            pm->levelsUnlocked.push_back(d.items[i].level);
            pm->lockStatus_Props.push_back(d.items[i].level > 1);
        }
        // Copies the list as it is now, so SaveManager's prefab names must be filled in before
        // this runs. Without a SaveManager the list is empty.
        fest->propPrefabs = save ? save->propPrefabs : std::vector<std::string>{};
        fest->propSpawn = T(Marker(s, "Prop Spawn", d.propSpawn));
        fest->constructMenuIndex = TabIndex(town, "Build");
        fest->personInfoScript = s.FindObjectOfType<PersonInfo>(true);
        BuildConstruction(d, town, canvas->transform(), fest, pm);
    }

    // The bottom bar's Build and Buy.
    if (engine::Button* b = TabButton(s, "Buy")) {
        b->interactable = true;
        b->onClick.AddListener([food] { food->OpenCatalogue(); });
        food->carBuyButton = b;
    }
    // TabButton runs before fest is tested, so a missing Build tab is logged even without a
    // FestivalManager; a tab that exists is then left as it was.
    if (engine::Button* b = TabButton(s, "Build"); b && fest) {
        b->interactable = true;
        b->onClick.AddListener([fest] { fest->OpenConstructWindow(); });
    }

    // Comes after the last assignment to food, since a check made earlier would meet pointers that
    // are still unset.
    food->CheckWiring();
    truckGo->SetActive(true);
    return out;
}

}  // namespace game
