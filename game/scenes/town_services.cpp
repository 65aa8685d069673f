/*
 * Builds the mechanic shop and the car wash into a town scene from a JSON data file. The text is
 * first parsed into one ServicesData value, with every bad field reported under its path; the
 * builder then adds a MechanicShop and a CarWash to the manager object and fills in their points,
 * templates, sounds and screens. Other managers are looked up on the same object and may be
 * absent, in which case the parts that hang on them are skipped. The staff page, the vehicle panel
 * and the list of lot vehicle templates are read during the build, so they have to be in place
 * beforehand. Wiring is checked last, once the links in both directions are set.
 */
#include "game/scenes/town_services.h"
#include "game/scenes/data_fields.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/io/storage.h"
#include "engine/kits/panel_motion.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/ui_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/flow/save_manager.h"
#include "game/sales/reports_manager.h"
#include "game/services/car_wash.h"
#include "game/staff/employee_manager.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_statistics.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {
namespace {
using engine::GameObject;
using engine::Scene;
using json = nlohmann::json;

// The least number of entries accepted in shop.cars; each entry becomes one car template.
constexpr size_t kMinCustomerCars = 12;
constexpr int kVehicleTypes = 3;
constexpr const char* kFile = "services.json";

// `path` is the dotted path of the parent object and serves error messages: for the shop, a bad
// size is reported as "shop.building.size".
ServicesData::Building ReadBuilding(const DataFields& r, const json& o, const std::string& path) {
    ServicesData::Building b;
    const json& v = r.Get(o, path, "building");
    const std::string f = DataFields::Join(path, "building");
    b.position = r.Vec3(v, f, "position");
    b.yaw = r.Num(v, f, "yaw", -360.0f, 360.0f);
    b.size = r.Vec3(v, f, "size");
    // MakeBuilding uses the size directly as the local scale, so a zero would flatten the mesh and
    // a negative value would mirror it.
    if (b.size.x <= 0.0f || b.size.y <= 0.0f || b.size.z <= 0.0f) r.Fail(f + ".size", "must be above 0");
    return b;
}

// Scene points of a path, named "<name> <i>".
std::vector<engine::Transform*> Points(Scene& s, const std::string& name, const std::vector<glm::vec3>& at) {
    // The result keeps the order of the data, which is the order of the path. Numbering starts at
    // 0, so the first wash point is "Wash Path 0".
    std::vector<engine::Transform*> out;
    for (size_t i = 0; i < at.size(); ++i) {
        GameObject* go = s.CreateGameObject(fmt::format("{} {}", name, i));
        go->transform()->SetPosition(at[i]);
        out.push_back(go->transform());
    }
    return out;
}

GameObject* MakeBuilding(Scene& s, const char* name, const ServicesData::Building& b, int variant,
                         glm::vec4 tint) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition(b.position);
    go->transform()->SetLocalEulerAngles({0.0f, b.yaw, 0.0f});
    go->transform()->SetLocalScale(b.size);
    mesh::Render(go, mesh::kBuilding, variant, tint);
    return go;
}

// A looping sound heard from the building, louder the nearer the view.
engine::AudioSource* Sound(Scene& s, GameObject* at, const char* name, const char* clip) {
    // The source sits on an object of its own, not on a child of the building, so it does not take
    // on the building's scale. The position is copied once and would not follow a building moved
    // later.
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition(at->transform()->position());
    auto* a = go->AddComponent<engine::AudioSource>();
    a->clip = clip;
    a->loop = true;
    a->spatial = true;
    a->volume = 0.6f;
    return a;
}

// One customer car template: the car mesh in its own colour, an agent, a collider, the drive to the
// shop, and the "needs a mechanic" marker over its roof (tapped to open the mechanic window).
void RegisterCustomerCar(Scene& s, int i, const ServicesData::CarLook& look) {
    // The builder runs after this function has returned, so it holds its own copies of the index
    // and the look; a reference would point into ServicesData that may be gone by then.
    s.RegisterTemplate(CustomerCarTemplateName(i), [i, look](Scene& sc) -> GameObject* {
        GameObject* car = sc.CreateGameObject(fmt::format("Customer Car {}", i));
        // The car stays inactive while it is put together and is switched on as the last step,
        // when the drive already has its agent and marker. Keep new wiring above that step.
        car->SetActive(false);
        // Type and model share one variant number: type 2 with model 5 gives 205. The data holds
        // no alpha, so the colour is made opaque here.
        mesh::Render(car, mesh::kCar, look.type * 100 + look.model, glm::vec4(look.colour, 1.0f));
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->size = {1.9f, 1.5f, 4.4f};
        // Half the box height of 1.5, which puts the bottom of the collider level with the car's
        // origin.
        box->center = {0.0f, 0.75f, 0.0f};
        auto* agent = car->AddComponent<engine::NavMeshAgent>();
        // Agent and drive both start switched off, so a fresh car stands still until something
        // enables them.
        agent->SetEnabled(false);
        agent->speed = VehicleDriveToMechanic::kSpeed;
        agent->radius = 1.0f;
        agent->acceleration = 6.0f;
        GameObject* marker = sc.CreateGameObject("NeedMechanic", car->transform());
        marker->tag = "NeedMechanic";
        marker->transform()->SetLocalPosition({0.0f, 3.4f, 0.0f});
        marker->transform()->SetLocalScale(glm::vec3(2.0f));
        mesh::Render(marker, mesh::kMarker, 2, glm::vec4(1.0f));
        marker->AddComponent<engine::SphereCollider>()->radius = 0.8f;
        // The marker's own flag stays off when the car is activated below, so it remains hidden
        // until it is switched on through mechShow.
        marker->SetActive(false);
        auto* drive = car->AddComponent<VehicleDriveToMechanic>();
        drive->agent = agent;
        drive->mechShow = marker;
        drive->SetEnabled(false);
        car->SetActive(true);
        return car;
    });
}

// Every lot vehicle template, extended with the trip through the wash (switched off until sent).
void ExtendLotVehicles(Scene& s, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // The current builder is fetched before the name is registered again, and the wrapper
        // keeps a copy. Looking the name up inside the wrapper would find the wrapper itself and
        // never end.
        engine::TemplateBuilder base = s.GetTemplate(name);
        if (!base) continue;
        s.RegisterTemplate(name, [base](Scene& sc) -> GameObject* {
            GameObject* car = base(sc);
            // A name listed twice gets wrapped twice; the outer wrapper then finds the wash drive
            // already there and leaves the car alone. A null car from the base builder is passed
            // on as it is.
            if (!car || car->GetComponent<VehicleDriveToWash>()) return car;
            auto* w = car->AddComponent<VehicleDriveToWash>();
            w->agent = car->GetComponent<engine::NavMeshAgent>();
            w->vehStatsScript = car->GetComponent<VehicleStatistics>();
            w->SetEnabled(false);
            return car;
        });
    }
}

// The mechanic window: the problem line and one button per mechanic slot ("Level ...").
GameObject* BuildMechanicWindow(Scene& s, const ServicesData& d, MechanicShop* shop, EmployeeManager* em) {
    GameObject* canvas = ui::MakeCanvas(s, "ServicesCanvas", 13);
    ui::Window w = ui::MakeWindow(canvas->transform(), "mechWindow", d.windowTitle, {760, 440});
    engine::Transform* b = w.body->transform();
    shop->problemText = ui::Label(b, "currentCarProblem", "", ui::kTop, {0, -8}, {700, 56}, 28.0f,
                                  ui::colour::kInk, engine::TextAnchor::MiddleCenter, true);
    ui::Label(b, "Choose", d.chooseMechanic, ui::kTop, {0, -72}, {700, 36}, 22.0f, ui::colour::kInkSoft);
    // The slot count is taken once, at build time. Without an employee manager the window has no
    // mechanic buttons, and slots added later get none.
    const size_t slots = em ? em->mechanicPersons.size() : 0;
    for (size_t i = 0; i < slots; ++i) {
        // Three buttons to a row. Slot 4 falls in column 1, row 1, so it sits at x = 20 + 236 =
        // 256 and y = -124 - 110 = -234.
        const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
        engine::Button* btn = ui::MakeButton(b, fmt::format("Mechanic {}", i), "Level 1", ui::kTopLeft,
                                             {20.0f + 236.0f * col, -124.0f - 110.0f * row}, {220, 96},
                                             ui::Style::Secondary, [shop] { shop->SendCarIn(); });
        if (engine::Text* cap = ui::Caption(btn)) {
            auto* rt = cap->gameObject()->GetComponent<engine::RectTransform>();
            if (rt) {
                // The caption moves to the right side to leave room for the picture. On a button
                // 220 wide it spans 88 to 208, while the picture starts at 10 and is 76 wide.
                rt->anchorMin = rt->anchorMax = {1.0f, 0.5f};
                rt->pivot = {1.0f, 0.5f};
                rt->anchoredPosition = {-12.0f, 0.0f};
                rt->sizeDelta = {120.0f, 60.0f};
            }
            shop->mechLvlTexts.push_back(cap);
        }
        // The picture takes no raycasts, so a tap on it goes to the button underneath. It is
        // chosen now and does not follow later changes to the slot's empPic.
        ui::Icon(btn->transform(), "empPic", em->mechanicPersons[i].empPic, ui::kLeft, {10, 0}, {76, 76})
            ->raycastTarget = false;
        // Buttons start hidden; the shop receives them in slot order through mechButtons.
        btn->gameObject()->SetActive(false);
        shop->mechButtons.push_back(btn->gameObject());
    }
    w.close->onClick.AddListener([shop] { shop->CloseMechanicWindow(); });
    shop->mechWindow = w.root;
    return w.root;
}

// The shop's upgrades on the staff screen's mechanic page: the shop level with its meter and the
// cars-per-minute caption beside the tabs, the two upgrade controls along the bottom.
void BuildShopUpgrades(const ServicesData& d, MechanicShop* shop, EmployeeManager* em) {
    // Without the hiring page nothing is built, and the shop's meter, caption and button texts are
    // not set here.
    GameObject* page = em ? em->panel_Hiring : nullptr;
    if (!page) return;
    engine::Transform* p = page->transform();
    // The positive y lifts the row above the page's top edge, clear of the page's own content.
    engine::RectTransform* top = ui::Node(p, "ShopLevelRow", ui::kTopRight, {0, 64}, {640, 52});
    engine::Transform* t = top->transform();
    ui::Label(t, "ShopRow", d.shopRow, ui::kLeft, {0, 0}, {200, 44}, 22.0f, ui::colour::kInk,
              engine::TextAnchor::MiddleLeft, true);
    shop->lvlUpMeter =
        ui::MakeSlider(t, "lvlUpMeter", ui::kLeft, {206, 0}, {230, 22}, 0.0f, d.levelMeterMax, 0.0f);
    shop->lvlUpMeter->interactable = false;  // a meter, not a control
    // With the handle hidden the slider shows as a plain bar; a slider without a handle is
    // accepted too.
    if (shop->lvlUpMeter->handleRect) shop->lvlUpMeter->handleRect->gameObject()->SetActive(false);
    shop->carsMinTxt = ui::Label(t, "carsMinTxt", "Cars/Min: 4", ui::kRight, {0, 0}, {180, 44}, 22.0f,
                                 ui::colour::kInk, engine::TextAnchor::MiddleRight, true);
    ui::Label(p, "ShopUpgradeLabel", d.shopUpgrade, ui::kBottomRight, {-330, 74}, {290, 30}, 20.0f,
              ui::colour::kInkSoft, engine::TextAnchor::MiddleCenter);
    // The two controls sit side by side, measured from the page's right edge: training covers -300
    // to -10 and the shop upgrade -620 to -330, leaving a gap of 30.
    engine::Button* up = ui::MakeButton(p, "UpgradeShop", "Upgrade $100", ui::kBottomRight, {-330, 6},
                                        {290, 68}, ui::Style::Secondary, [shop] { shop->UpgradeShop(); });
    ui::Label(p, "TrainingUpgradeLabel", d.trainingUpgrade, ui::kBottomRight, {-10, 74}, {290, 30}, 20.0f,
              ui::colour::kInkSoft, engine::TextAnchor::MiddleCenter);
    engine::Button* train =
        ui::MakeButton(p, "UpgradeTraining", "Upgrade $100", ui::kBottomRight, {-10, 6}, {290, 68},
                       ui::Style::Secondary, [shop] { shop->UpgradeTraining(); });
    shop->upgradeShopBtnText = ui::Caption(up);
    shop->trainingBtnText = ui::Caption(train);
}

// The vehicle panel's Wash control: usable always (locked it opens the unlock screen), with the lock
// over it while the wash is not bought.
void WireWashControl(FestivalManager* fest, CarWash* wash, SaveManager* save) {
    GameObject* panel = fest ? fest->vehStatPopupObject : nullptr;
    if (!panel) return;
    engine::Button* button = nullptr;
    // The button is found by its object name, inactive children included, since the panel may be
    // closed during the build. If the name "Wash" changes in the panel, the search finds nothing
    // and the control is left without its listener and lock; with several matches the last one
    // wins.
    for (auto* b : panel->GetComponentsInChildren<engine::Button>(true))
        if (b->gameObject()->name == "Wash") button = b;
    if (!button) return;
    button->interactable = true;
    button->onClick.AddListener([wash] { wash->OpenCarwashScreen(); });
    wash->washLock =
        ui::Icon(button->transform(), "washLock", "Icon_Lock", ui::kRight, {-8, 0}, {40, 40})->gameObject();
    // The lock lies over the button, so it must let taps through for the unlock screen to open.
    wash->washLock->GetComponent<engine::Image>()->raycastTarget = false;
    if (save) save->carWashButton = button;
}

}  // namespace

// Registration and the shop's vehPrefabs list both take the name from here, so they cannot drift
// apart. Index 0 gives "CustomerCar_0".
std::string CustomerCarTemplateName(int i) {
    return fmt::format("CustomerCar_{}", i);
}

ServicesData LoadServicesData(const std::string& path) {
    return ParseServicesData(DataFields::ReadFile(path), path);
}

// Takes the text itself, so data can be checked without a file on disk; `fileName` is handed to
// the reader for its messages.
ServicesData ParseServicesData(const std::string& text, const std::string& fileName) {
    const DataFields r(fileName);
    // The objects read below are references into this root, so it has to stay alive until the end
    // of the function.
    const json root = r.Parse(text);
    ServicesData d;
    const json& shop = r.Get(root, "", "shop");
    d.shop = ReadBuilding(r, shop, "shop");
    const json& spawn = r.Get(shop, "shop", "spawn");
    d.spawn = r.Vec3(spawn, "shop.spawn", "position");
    d.spawnYaw = r.Num(spawn, "shop.spawn", "yaw", -360.0f, 360.0f);
    // The last argument is the least number of points the path must have.
    d.driveTo = r.Points(shop, "shop", "driveTo", 1);
    // The way in stops one point short of its end, so it needs two.
    d.driveIn = r.Points(shop, "shop", "driveIn", 2);
    // An unattended car joins the exit path at its fourth point.
    d.driveOut = r.Points(shop, "shop", "driveOut", VehicleDriveToMechanic::kLeaveFromExitPoint + 1);
    d.startShopLevel = r.Int(shop, "shop", "startShopLevel", 0, 1000);
    d.startTrainingLevel = r.Int(shop, "shop", "startTrainingLevel", 0, 1000);
    // The meter runs from 0 to this value, so a minimum of 1 keeps its range from being empty.
    d.levelMeterMax = r.Num(shop, "shop", "levelMeterMax", 1.0f, 100000.0f);
    const json& rows = r.Array(shop, "shop", "problems", 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string f = DataFields::At("shop.problems", i);
        MechanicProblemsSkills row;
        row.problems = r.Strings(rows[i], f, "problems", 1, 100);
        // The count is checked from both sides: the minimum given here refuses too few costs and
        // the comparison below refuses too many. That keeps costs[k] the price of problems[k].
        const json& costs = r.Array(rows[i], f, "costs", row.problems.size());
        if (costs.size() != row.problems.size())
            r.Fail(f + ".costs", fmt::format("must hold one cost per problem ({})", row.problems.size()));
        for (size_t k = 0; k < costs.size(); ++k) {
            const std::string cf = DataFields::At(f + ".costs", k);
            // A value written as 250.0 is refused too, because the JSON library stores it as a
            // floating-point number.
            if (!costs[k].is_number_integer()) r.Fail(cf, "must be a whole number");
            // Read in a wide type and range-checked first, so the later narrowing to 32 bits
            // cannot lose anything: the limit of 10000000 fits easily.
            const long long c = costs[k].get<long long>();
            if (c < 0 || c > 10000000) r.Fail(cf, "must be from 0 to 10000000");
            row.costs.push_back(static_cast<int32_t>(c));
        }
        d.problems.push_back(std::move(row));
    }
    const json& cars = r.Array(shop, "shop", "cars", kMinCustomerCars);
    for (size_t i = 0; i < cars.size(); ++i) {
        const std::string f = DataFields::At("shop.cars", i);
        ServicesData::CarLook c;
        c.type = r.Int(cars[i], f, "type", 0, kVehicleTypes - 1);
        // Staying below 100 keeps the combined mesh variant unique: 99 is the last model of type
        // 0, and 100 is the first of type 1.
        c.model = r.Int(cars[i], f, "model", 0, 99);
        c.colour = r.Vec3(cars[i], f, "colour");
        d.cars.push_back(c);
    }
    const json& wash = r.Get(root, "", "wash");
    d.wash = ReadBuilding(r, wash, "wash");
    d.washTo = r.Points(wash, "wash", "toPoints", 1);
    d.washExit = r.Points(wash, "wash", "exitPoints", 1);
    const json& tx = r.Get(root, "", "texts");
    d.windowTitle = r.Str(tx, "texts", "windowTitle");
    d.chooseMechanic = r.Str(tx, "texts", "chooseMechanic");
    d.shopRow = r.Str(tx, "texts", "shopRow");
    d.shopUpgrade = r.Str(tx, "texts", "shopUpgrade");
    d.trainingUpgrade = r.Str(tx, "texts", "trainingUpgrade");
    return d;
}

ServicesScreens BuildTownServices(Scene& s, const TownData& town, GameObject* manager) {
    return BuildTownServices(s, town, LoadServicesData(DataFolder() + "/" + kFile), manager);
}

ServicesScreens BuildTownServices(Scene& s, const TownData& /*town*/, const ServicesData& d,
                                  GameObject* manager) {
    ServicesScreens out;
    // `manager` must not be null. Each lookup here may come back null, and the code below tests a
    // manager before reaching into it.
    auto* fest = manager->GetComponent<FestivalManager>();
    auto* save = manager->GetComponent<SaveManager>();
    auto* cycle = manager->GetComponent<DayNightCycle>();
    auto* em = manager->GetComponent<EmployeeManager>();
    auto* rm = manager->GetComponent<ReportsManager>();
    // These two are added, not looked up, so the services should be built once per manager.
    auto* shop = manager->AddComponent<MechanicShop>();
    auto* wash = manager->AddComponent<CarWash>();
    out.shop = shop;
    out.wash = wash;

    // The buildings. Cars drive into the shop's bays and straight through the wash's open bay along
    // their paths; nobody else goes near either, so neither cuts the navigation mesh.
    GameObject* shopBuilding = MakeBuilding(s, "Mechanic Shop", d.shop, 1, glm::vec4(1.0f));
    GameObject* washBuilding = MakeBuilding(s, "Car Wash", d.wash, 2, glm::vec4(1.0f));
    // The workshop's tools while a car is repaired, the water while one is washed.
    shop->workshopSound = Sound(s, shopBuilding, "Workshop Sound", engine::sound::kTools);
    wash->washSound = Sound(s, washBuilding, "Wash Sound", engine::sound::kWater);

    // The shop.
    GameObject* spawn = s.CreateGameObject("Mechanic Car Spawn");
    spawn->transform()->SetPosition(d.spawn);
    spawn->transform()->SetLocalEulerAngles({0.0f, d.spawnYaw, 0.0f});
    shop->vehSpawnPoint = spawn->transform();
    shop->driveToPoints = Points(s, "Mechanic Drive To", d.driveTo);
    shop->driveInPoints = Points(s, "Mechanic Drive In", d.driveIn);
    shop->driveOutPoints = Points(s, "Mechanic Drive Out", d.driveOut);
    for (size_t i = 0; i < d.cars.size(); ++i) {
        // The template is registered under the same name that goes into vehPrefabs, so entry i of
        // the list matches entry i of shop.cars.
        RegisterCustomerCar(s, static_cast<int>(i), d.cars[i]);
        shop->vehPrefabs.push_back(CustomerCarTemplateName(static_cast<int>(i)));
    }
    shop->potentialCarProblems = d.problems;
    shop->curShopLevel = d.startShopLevel;
    shop->curTrainingLevel = d.startTrainingLevel;
    shop->empMan = em;
    shop->reportMan = rm;
    shop->festMan = fest;
    // Both screen builders read the employee manager now, so its mechanic slots and hiring page
    // must be set up before this call.
    out.mechWindow = BuildMechanicWindow(s, d, shop, em);
    BuildShopUpgrades(d, shop, em);

    // The wash.
    wash->toPts = Points(s, "Wash Path", d.washTo);
    wash->exitPts = Points(s, "Wash Exit", d.washExit);
    wash->festMan = fest;
    wash->uiMan = manager->GetComponent<UIManager>();
    wash->carMotion = fest ? fest->vehStatMotion : nullptr;
    // Replaces the registered templates, so only vehicles created from them afterwards carry the
    // wash drive. Names without a template are skipped.
    if (save) ExtendLotVehicles(s, save->vehPrefabs);
    WireWashControl(fest, wash, save);

    // Who calls them.
    if (cycle) cycle->mechShopScript = shop;
    // The links run both ways: shop and wash already hold the festival manager, and here it learns
    // of them.
    if (fest) {
        fest->mechShop = shop;
        fest->carWash = wash;
    }
    if (save) {
        save->mechShop = shop;
        save->carWash = wash;
    }
    // Kept at the end because the fields are filled step by step above; an earlier check would see
    // a half-wired shop or wash.
    shop->CheckWiring();
    wash->CheckWiring();
    return out;
}

}  // namespace game
