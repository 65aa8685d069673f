// The autoplayer's moves: each is the series of taps a player makes for it, and what it reads on the
// lot and the screens to decide. The decisions themselves are in autoplay_rules.cpp.
#include "game/autoplay/autoplayer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/ui.h"
#include "game/autoplay/finger.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/customers/npc_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/parking_lot.h"
#include "game/lot/tile_property.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "game/staff/employee_manager.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_statistics.h"

#include <fmt/format.h>

namespace game::autoplay {
namespace {

// Scene paths of the windows, from the canvas down. Path() appends a control's name to one of
// them, so a window renamed in the scene has to be renamed here too, or the taps aimed at it find
// nothing.
constexpr const char* kDesigner = "BusinessCanvas/Designer Window";
constexpr const char* kMarketing = "BusinessCanvas/Marketing Window";
constexpr const char* kCatalogue = "ShopCanvas/foodWindow";
constexpr const char* kStaff = "StaffCanvas/StaffWindow";
constexpr const char* kLotWindow = "WindowCanvas/parkingWindow";
constexpr const char* kShopUnlock = "WindowCanvas/unlockMechScreen";
constexpr const char* kWashUnlock = "WindowCanvas/unlockCarwashScreen";
constexpr const char* kMechWindow = "ServicesCanvas/mechWindow";
constexpr const char* kCarPanel = "VehiclePanelCanvas/vehStatPopupObject";
constexpr const char* kSign = "Prop_MallSign";
// What the autoplayer calls its mascot.
constexpr const char* kMascotName = "Otto";
// Frames a move may wait for the screen to answer (a list settling, a window opening).
constexpr int kPatience = 120;

std::string Path(const char* window, const std::string& rest) {
    return std::string(window) + "/" + rest;
}

// Runs frames until `done` holds; false when it never did.
template <typename F>
bool WaitFor(Finger& f, F done) {
    // The end-of-day summary cuts the wait short, since the awaited screen is no longer what the
    // player would see. The condition is tested before each idle frame, so one that already holds
    // costs no frame.
    for (int i = 0; i < kPatience && !f.Shown("SummaryCanvas/mLog"); ++i) {
        if (done()) return true;
        f.Idle();
    }
    // One more test, because the last Idle of the loop may be the one that made the condition
    // true, and because the loop body doesn't run at all when the summary is already up.
    return done();
}

// Closes a window through its close control if it is up.
void CloseIfShown(Finger& f, const char* window) {
    // The tap's result is dropped on purpose: the moves judge their success by the state of the
    // game, not by whether a window closed.
    if (f.Shown(window)) f.Tap(Path(window, "Close"));
}

}  // namespace

// ---- what the player sees ----

int Autoplayer::Cash() {
    return PlayerManager::mCurrentCash;
}

// Lists the owned models that have a showroom object carrying a price. A model without one is
// skipped but the others keep their own index: with models 0 and 2 usable, the cells are 0 and 2,
// not 0 and 1. Buy() needs that index to find the cell in the catalogue window.
std::vector<Autoplayer::Model> Autoplayer::Catalogue() {
    std::vector<Model> out;
    FoodManager* food = FoodManager::foodMan;
    if (!food || !food->owned) return out;
    const OwnedModels& owned = *food->owned;
    for (size_t i = 0; i < owned.size(); ++i) {
        engine::GameObject* show = i < owned.vehiclePrefabs.size() ? owned.vehiclePrefabs[i] : nullptr;
        auto* sv = show ? show->GetComponent<ShowroomVehicle>() : nullptr;
        if (!sv) continue;
        out.push_back({static_cast<int>(i), owned.vehicleStatsType[i], sv->price, sv->suggested});
    }
    return out;
}

// Firms that can't take a design are listed as well, with their flag down; the choice among them
// is left to the rules. The index is kept because Design() builds the name of the firm's control
// from it.
std::vector<Autoplayer::Firm> Autoplayer::Firms() {
    std::vector<Firm> out;
    VehicleDesigner* vd = VehicleDesigner::vehDesigner;
    if (!vd) return out;
    for (size_t i = 0; i < vd->engFirms.size(); ++i) {
        const auto& firm = vd->engFirms[i];
        out.push_back(
            {static_cast<int>(i), firm.carType, firm.price, vd->FirmAvailable(static_cast<int>(i))});
    }
    return out;
}

int Autoplayer::FreeSpots() {
    // A spot kept for a car away in the wash is not free for a new one.
    GridTiles* grid = GridTiles::grScript;
    return grid ? grid->FreeSpotsForNewCars() : 0;
}

// Counts by type from the vehicle statistics, skipping empty entries, while the overload without a
// type takes the size of a different list, vehOnLot. Don't assume that the three types add up to
// the total at every moment.
int Autoplayer::CarsOnLot(int type) {
    FestivalManager* fest = FestivalManager::mThisManager;
    if (!fest) return 0;
    int n = 0;
    for (const VehicleStatistics* v : fest->vehStats)
        if (v && v->drivingVehicleType == type) ++n;
    return n;
}

int Autoplayer::CarsOnLot() {
    FestivalManager* fest = FestivalManager::mThisManager;
    return fest ? static_cast<int>(fest->vehOnLot.size()) : 0;
}

// Not the plain opposite of BuyingOpen(): without a food manager both are false, and buying also
// needs a button that can be pressed.
bool Autoplayer::DeliveryUnderWay() {
    return FoodManager::foodMan && !FoodManager::foodMan->canBuyCars;
}

// All three must hold: a grid, a tile choice in progress and a car that still exists. Think()
// tests this before AnyWindowOpen(), which is also true during a tile choice and would end the
// turn with the car unparked.
bool Autoplayer::CarWaitsForTile() {
    // The delivered car, or one back from the car wash.
    GridTiles* grid = GridTiles::grScript;
    return grid && GridTiles::selectingParkingTiles && grid->vehicleObject.Get();
}

bool Autoplayer::BuyingOpen() {
    FoodManager* food = FoodManager::foodMan;
    return food && food->canBuyCars && food->carBuyButton && food->carBuyButton->IsInteractable();
}

int Autoplayer::SalespeopleHired() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? em->HiredCount(EmployeeManager::kSales) : 0;
}

int Autoplayer::SalespersonSlots() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? static_cast<int>(em->salesPersons.size()) : 0;
}

int Autoplayer::HirePrice() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? em->NextHirePrice(EmployeeManager::kSales) : 0;
}

int Autoplayer::WageBill() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? em->WageBill() : 0;
}

int Autoplayer::NextHireWage() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? em->NextHireWage(EmployeeManager::kSales) : 0;
}

int Autoplayer::MarketingRate(int type) {
    MarketingManager* mm = MarketingManager::marketMan;
    return mm ? mm->PeopleMin(type) : 0;
}

// Gives 0 when there is no such line. The growth rules refuse a price of 0, so a missing line is
// not bought there as if it were free.
int Autoplayer::MarketingPrice(int type) {
    MarketingManager* mm = MarketingManager::marketMan;
    const MarketingManager::Line* line = mm ? mm->LineOf(type) : nullptr;
    return line ? line->cost : 0;
}

int Autoplayer::LotLevel() {
    FestivalManager* fest = FestivalManager::mThisManager;
    return fest && fest->parkMan ? fest->parkMan->curLotLevel : 0;
}

int Autoplayer::LotMaxLevel() {
    FestivalManager* fest = FestivalManager::mThisManager;
    return fest && fest->parkMan ? fest->parkMan->MaxLevel() : 0;
}

// A lot that can't be found costs 0, which the growth rule refuses, and its level and top level
// are both 0, so no upgrade is tried.
int Autoplayer::LotUpgradePrice() {
    FestivalManager* fest = FestivalManager::mThisManager;
    return fest && fest->parkMan ? fest->parkMan->curCost : 0;
}

bool Autoplayer::DesignUnderWay() {
    return VehicleDesigner::vehDesigner && VehicleDesigner::vehDesigner->doingProgress;
}

// A selected object and a tile choice count as open windows too, since either one changes what a
// tap on the lot would do.
bool Autoplayer::AnyWindowOpen() {
    return FestivalManager::windowOpen || FestivalManager::objectSelected || GridTiles::selectingParkingTiles;
}

bool Autoplayer::TutorialRunning() {
    return game::TutorialRunning();
}

// The manager's counter is a running total, so today's figure is what it gained since the day
// began: 17 now and 12 at the start gives 5. ServedToday() works the same way, which lets the
// rules compare the two.
int Autoplayer::SentAwayToday() {
    return NPCManager::npcMan ? NPCManager::npcMan->customersSentAway - sentAwayAtDayStart_ : 0;
}

int Autoplayer::ServedToday() {
    return NPCManager::npcMan ? NPCManager::npcMan->customersServed - servedAtDayStart_ : 0;
}

bool Autoplayer::ShopUnlocked() {
    return SaveRequest::saveDat.unlockedMechanic;
}

bool Autoplayer::WashUnlocked() {
    return SaveRequest::saveDat.unlockedCarWash;
}

int Autoplayer::MechanicsHired() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? em->HiredCount(EmployeeManager::kMechanic) : 0;
}

int Autoplayer::MechanicHirePrice() {
    EmployeeManager* em = EmployeeManager::Instance;
    return em ? em->NextHirePrice(EmployeeManager::kMechanic) : 0;
}

// Tagged markers can be present but inactive, so only one that is active along with its parents is
// returned. Null means that no car is waiting.
engine::GameObject* Autoplayer::WaitingCarMarker() {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) return nullptr;
    for (engine::GameObject* m : scene->FindGameObjectsWithTag("NeedMechanic"))
        if (m->activeInHierarchy()) return m;
    return nullptr;
}

engine::GameObject* Autoplayer::DirtyCar() {
    FestivalManager* fest = FestivalManager::mThisManager;
    if (!fest) return nullptr;
    // The dirtiest car nobody is looking at, once it looks dirty or has gathered some dirt.
    VehicleStatistics* best = nullptr;
    // A car qualifies by its dirty look or by its dirt reaching kWashFromDirt, but the choice goes
    // by dirt alone. On equal dirt the earlier car in the list is kept, because the comparison is
    // strict.
    for (VehicleStatistics* v : fest->vehStats)
        if (v && !v->personAtCar && (v->carDirtied || v->curDirt >= kWashFromDirt) &&
            (!best || v->curDirt > best->curDirt))
            best = v;
    return best ? best->gameObject() : nullptr;
}

// Any car without a person at it will do: UnlockWash() only needs its panel to reach the Wash
// control.
engine::GameObject* Autoplayer::FreeCar() {
    FestivalManager* fest = FestivalManager::mThisManager;
    if (!fest) return nullptr;
    for (VehicleStatistics* v : fest->vehStats)
        if (v && !v->personAtCar) return v->gameObject();
    return nullptr;
}

bool Autoplayer::WashBusy() {
    FestivalManager* fest = FestivalManager::mThisManager;
    return fest && fest->carWash && fest->carWash->awayCar();
}

// ---- the moves ----

void Autoplayer::Count(bool ok, int& kind) {
    // The move has already run by the time this is called, as it is the argument. A failed move
    // counts only as failed, not under its kind, and it ends the turn just as a successful one
    // does.
    if (ok)
        ++kind;
    else
        ++moves_.failed;
}

bool Autoplayer::PlayTutorial(Finger& f) {
    TutorialManager* tut = TutorialManager::tutMan;
    if (!tut) return false;
    // What the tutorial had it do counts among its moves like any other.
    const bool designing = DesignUnderWay();
    // These values are taken before any tap of this turn. The lambda below compares them with the
    // state after the tap, so they must stay above the first Tap or Type.
    const bool delivering = DeliveryUnderWay();
    const int parked = CarsOnLot(), hired = SalespeopleHired();
    const int marketing = MarketingRate(0) + MarketingRate(1) + MarketingRate(2);
    // Its argument is the tap itself, so the tap is done before the body runs and the body sees
    // its effect. Each effect is counted on a change only: a design already under way before the
    // tap is not counted a second time.
    auto tapped = [&](bool ok) {
        if (!ok) return false;
        ++moves_.tutorialTaps;
        if (DesignUnderWay() && !designing) ++moves_.designs;
        if (DeliveryUnderWay() && !delivering) ++moves_.purchases;
        if (CarsOnLot() > parked) ++moves_.parked;
        if (SalespeopleHired() > hired) ++moves_.hires;
        if (MarketingRate(0) + MarketingRate(1) + MarketingRate(2) > marketing) ++moves_.marketing;
        return true;
    };
    // The intro: a name for the mascot, then its look.
    if (tut->isInIntro && tut->inputField) {
        lastMove_ = "name the mascot";
        // One action a turn: the first turn types the name, and a later one finds it filled in and
        // taps the next button. The mascot's look below is handled in the same two stages.
        if (tut->TypedName().empty()) return tapped(f.Type(tut->inputField, kMascotName));
        return tapped(f.Tap(tut->nxtBtn));
    }
    if (tut->intro2) {
        lastMove_ = "pick the mascot's look";
        if (tut->charSelected == TutorialManager::kUnchosenMascot && !tut->boxImgs.empty())
            return tapped(f.Tap(std::string("TutorialCanvas/IntroBox/Look 0")));
        return tapped(f.Tap(tut->nxtBtn2));
    }
    // A step: what its arrow points at.
    TutorialTarget t;
    // A target may be there only to be looked at; then t.tap is false and control falls through to
    // the step's own next button.
    if (tut->CurrentTarget(t) && t.tap) {
        lastMove_ = t.say;
        if (t.onLot) return tapped(f.TapWorld(t.lotPoint));
        return tapped(f.Tap(t.control));
    }
    // Only something to look at: the step's next control, when it has one.
    const int step = tut->currentStep;
    // currentStep indexes stageInTutorial just below, so a step before the first or past the last
    // has to be turned away here.
    if (!tut->StepsStarted() || step < 0 || static_cast<size_t>(step) >= tut->stageInTutorial.size())
        return false;
    engine::Button* next = tut->stageInTutorial[static_cast<size_t>(step)].nextStageBtn;
    if (!next || !next->gameObject()->activeInHierarchy()) return false;
    lastMove_ = "next";
    return tapped(f.Tap(next));
}

bool Autoplayer::ParkDeliveredCar(Finger& f) {
    GridTiles* grid = GridTiles::grScript;
    if (!grid) return false;
    // The first free spot the finger can reach: its middle, or where a banner leaves it uncovered.
    static const glm::vec2 kSpots[] = {{0.0f, 0.0f},  {0.0f, 2.0f},  {0.0f, -2.0f}, {0.9f, 2.0f},
                                       {-0.9f, 2.0f}, {0.9f, -2.0f}, {-0.9f, -2.0f}};
    for (const TileProperty* t : grid->tilePropScripts) {
        if (!grid->IsOpenFreeParkingTile(t)) continue;
        lastMove_ = fmt::format("park on tile {}", t->index);
        const engine::Transform* tr = t->transform();
        // The offsets run along the tile's own right and forward axes, so they stay on the tile
        // however it is turned: {0.9, 2.0} is 0.9 to its right and 2.0 ahead of its middle.
        for (const glm::vec2& o : kSpots) {
            // Once a tap has selected a tile the other offsets are skipped, as the next step is
            // the prompt's Confirm. If none of them selects one, the next free tile is tried.
            if (grid->parkingTileSelected) break;
            f.TapWorld(tr->position() + tr->right() * o.x + tr->forward() * o.y);
        }
        if (!grid->parkingTileSelected) continue;
        // Parked once the choice no longer waits for this car (another may start its own at once).
        engine::GameObject* car = grid->vehicleObject.Get();
        // Confirm must be tapped before the state is read, and && keeps that order. The car is
        // compared with the one remembered above, so a different car now asking for a tile still
        // counts as success for this one.
        return f.Tap("PlacementCanvas/tileSelectedPrompt/Confirm") &&
               (!CarWaitsForTile() || grid->vehicleObject.Get() != car);
    }
    return false;
}

bool Autoplayer::Design(Finger& f, const Firm& firm) {
    VehicleDesigner* vd = VehicleDesigner::vehDesigner;
    if (!vd) return false;
    lastMove_ = fmt::format("design with firm {}", firm.index);
    if (!f.Tap("HUD/Tab Designer")) return false;
    if (!f.Tap(Path(kDesigner, fmt::format("Firm {}", firm.index)))) {
        CloseIfShown(f, kDesigner);
        return false;
    }
    // Every point spent, spread over the attributes in turn.
    const int attributes = static_cast<int>(vd->carAttributes.size());
    // With three attributes the taps go 0, 1, 2, 0, 1 and so on until no points are left. The cap
    // of 200 ends the loop if the taps stop spending points.
    for (int k = 0; vd->curPts > 0 && k < 200 && attributes > 0; ++k)
        f.Tap(Path(kDesigner, fmt::format("Attribute {}/Add", k % attributes)));
    // A tap that lands is not enough: the design must really have started, or the window is closed
    // and the move fails.
    if (!f.Tap(Path(kDesigner, "Develop")) || !vd->doingProgress) {
        CloseIfShown(f, kDesigner);
        return false;
    }
    return true;  // the designer stays open until the model is delivered (FinishDesign)
}

bool Autoplayer::FinishDesign(Finger& f) {
    // False means there was nothing to close, and Think() goes on to the next rule. This isn't
    // counted as a move.
    if (DesignUnderWay() || !f.Shown(kDesigner)) return false;
    return f.Tap(Path(kDesigner, "Close"));
}

bool Autoplayer::Buy(Finger& f, const Model& m) {
    FoodManager* food = FoodManager::foodMan;
    if (!food) return false;
    lastMove_ = fmt::format("buy catalogue model {}", m.cell);
    if (!f.Tap("HUD/Tab Buy")) return false;
    // The list shows the chosen cell and its neighbours: tap the neighbour towards the model until the
    // list settles on it and the turntable shows it.
    for (int hops = 0; food->curVehicle != m.cell && hops < 12; ++hops) {
        // From cell 2 to model 5 the taps are on cells 3, 4 and 5. Each hop starts from the cell
        // the list is really on, so a wait that ran out is simply tried again from there, up to 12
        // hops.
        const int next = food->curVehicle + (m.cell > food->curVehicle ? 1 : -1);
        if (!f.Tap(Path(kCatalogue, fmt::format("Cell {}", next)))) break;
        WaitFor(f, [&] { return food->curVehicle == next; });
    }
    // The order matters: Purchase is tapped only when the list is on the right model at the price
    // the rules budgeted for. After it, canBuyCars must have gone false, which is the sign that
    // the purchase went through.
    if (food->curVehicle != m.cell || food->totalCost != m.price || !f.Tap(Path(kCatalogue, "Purchase")) ||
        food->canBuyCars) {
        CloseIfShown(f, kCatalogue);
        return false;
    }
    return true;
}

bool Autoplayer::Hire(Finger& f) {
    const int before = SalespeopleHired();
    lastMove_ = "hire a salesperson";
    if (!f.Tap("HUD/Tab Staff")) return false;
    // With someone hired the screen shows that person; the open position row leads to the hiring.
    if (!f.CanTap(Path(kStaff, "SalesPage/hireButton"))) f.Tap(Path(kStaff, "SalesPage/OpenRow"));
    // The results of these taps are not checked; only the head count one higher at the end makes
    // the move a success. The count was read before the first tap for that reason.
    f.Tap(Path(kStaff, "SalesPage/hireButton"));
    CloseIfShown(f, kStaff);
    return SalespeopleHired() == before + 1;
}

bool Autoplayer::BuyMarketing(Finger& f, int type) {
    const int before = MarketingRate(type);
    lastMove_ = fmt::format("marketing for type {}", type);
    if (!f.Tap("HUD/Tab Marketing")) return false;
    f.Tap(Path(kMarketing, fmt::format("Row {}/Upgrade", type)));
    CloseIfShown(f, kMarketing);
    // Any rise counts, as a level may add more than one customer a minute.
    return MarketingRate(type) > before;
}

bool Autoplayer::CloseLeftovers(Finger& f) {
    bool closed = false;
    // The negotiation's popup too: a tap meant for the lot can meet a happy customer's marker.
    for (const char* panel :
         {kShopUnlock, kWashUnlock, kMechWindow, kCarPanel, "PersonInfoCanvas/PersonInfo", kLotWindow,
          kCatalogue, kStaff, kMarketing, kDesigner, "NegotiationCanvas/negotiationPopup"})
        if (f.Shown(panel)) closed = f.Tap(Path(panel, "Close")) || closed;
    // In the loop the tap stands to the left of ||, so every open panel gets its tap; the other
    // way round, the first one closed would stop the rest from being tapped. True ends the turn,
    // while a panel that couldn't be closed leaves that to AnyWindowOpen().
    return closed;
}

bool Autoplayer::UpgradeLot(Finger& f) {
    const int before = LotLevel();
    lastMove_ = "upgrade the lot";
    engine::GameObject* sign = f.Find(kSign);
    if (!sign) return false;
    // The middle of the sign board.
    if (!f.TapWorld(sign->transform()->position() + glm::vec3(0.0f, 2.5f, 0.0f))) return false;
    // The window is opened by a tap on the lot, so it is given some frames to appear. If it
    // doesn't, nothing has been bought and there is nothing to close.
    if (!WaitFor(f, [&] { return f.Shown(kLotWindow); })) return false;
    f.Tap(Path(kLotWindow, "UpgradeLot"));
    CloseIfShown(f, kLotWindow);
    return LotLevel() == before + 1;
}

bool Autoplayer::UnlockShop(Finger& f) {
    lastMove_ = "unlock the mechanic shop";
    // The Mechanic tab offers the unlock while the shop is locked.
    if (!f.Tap("HUD/Tab Mechanic")) return false;
    f.Tap(Path(kShopUnlock, "Unlock"));
    CloseIfShown(f, kShopUnlock);
    // The saved unlock flag decides, so a tap on Unlock that changed nothing is reported as a
    // failure.
    return ShopUnlocked();
}

bool Autoplayer::HireMechanic(Finger& f) {
    const int before = MechanicsHired();
    lastMove_ = "hire a mechanic";
    if (!f.Tap("HUD/Tab Mechanic")) return false;
    // The same two ways in as for a salesperson: straight to the hire button if it can be reached,
    // otherwise through the open row first.
    if (!f.CanTap(Path(kStaff, "MechanicPage/hireMechanicButton")))
        f.Tap(Path(kStaff, "MechanicPage/OpenRow"));
    f.Tap(Path(kStaff, "MechanicPage/hireMechanicButton"));
    CloseIfShown(f, kStaff);
    return MechanicsHired() == before + 1;
}

bool Autoplayer::ServeWaitingCar(Finger& f, engine::GameObject* marker) {
    MechanicShop* shop = MechanicShop::mechShop;
    if (!shop || !marker) return false;
    const int before = shop->carsRepaired;
    lastMove_ = "serve a car at the mechanic shop";
    if (!f.TapWorld(marker->transform()->position())) return false;
    if (!WaitFor(f, [&] { return f.Shown(kMechWindow); })) return false;
    // The first mechanic offered does the job: which one makes no difference.
    for (size_t i = 0; i < shop->mechButtons.size(); ++i)
        if (f.Tap(Path(kMechWindow, fmt::format("Mechanic {}", i)))) break;
    CloseIfShown(f, kMechWindow);
    // The repair counter must have gone up by exactly one by now. If no mechanic's button could be
    // tapped it is unchanged and the move fails.
    return shop->carsRepaired == before + 1;
}

bool Autoplayer::OpenCarPanel(Finger& f, engine::GameObject* car) {
    if (!car) return false;
    // Aims one unit above the car's position, at its body and not at the ground under it.
    if (!f.TapWorld(car->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f))) return false;
    return WaitFor(f, [&] { return f.Shown(kCarPanel); });
}

bool Autoplayer::UnlockWash(Finger& f, engine::GameObject* car) {
    lastMove_ = "unlock the car wash";
    // A car's Wash control offers the unlock while the wash is locked.
    if (!OpenCarPanel(f, car)) return false;
    f.Tap(Path(kCarPanel, "Wash"));
    f.Tap(Path(kWashUnlock, "Unlock"));
    // The unlock screen is closed before the car panel it was reached from. Either may already be
    // gone, and then its close does nothing.
    CloseIfShown(f, kWashUnlock);
    CloseIfShown(f, kCarPanel);
    return WashUnlocked();
}

bool Autoplayer::WashCar(Finger& f, engine::GameObject* car) {
    // -1 marks a wash already in use. The move then fails before any tap, because WashBusy() at
    // the end couldn't tell this car from the one already there.
    const int before = WashBusy() ? -1 : 0;
    lastMove_ = "wash a dirty car";
    if (before < 0 || !OpenCarPanel(f, car)) return false;
    f.Tap(Path(kCarPanel, "Wash"));
    // Success is a car being away in the wash. The panel is closed here only on failure; one still
    // up after a success is picked up by CloseLeftovers() on a later turn.
    if (WashBusy()) return true;
    CloseIfShown(f, kCarPanel);
    return false;
}

}  // namespace game::autoplay
