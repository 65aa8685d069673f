/*
 * Runs customer cars through a repair visit and takes payment for it. HaveCarEnterForMechanic
 * draws a problem, price and template, spawns the car and starts its drive; from there the car's
 * Update moves it along, with timed calls ending the wait and the repair. MechanicWindowPopup ties
 * the window to one waiting car through windowCar_, and SendCarIn charges that car's price and
 * sends it inside. A car that leaves tells CarLeaving first, so the window does not stay open on
 * it. The shop level picks the problem row, the price and the range of templates.
 */
#include "game/services/mechanic_shop.h"

#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/sales/random_events.h"
#include "game/sales/reports_manager.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"

#include <algorithm>
#include <climits>

namespace game {
namespace {
engine::StaticReset gReset([] { MechanicShop::mechShop = nullptr; });

constexpr const char* kCarLeft = "The customer could not wait any longer and drove off.";

// Callers multiply in long long and narrow here: level 30,000,000 times 100 is 3,000,000,000,
// which comes back as INT_MAX instead of wrapping to a negative price.
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// ---- the customer car ----

void VehicleDriveToMechanic::DriveVehicleToMechanic(MechanicShop* mechScript,
                                                    const std::vector<engine::Transform*>& points) {
    mechShop = mechScript;
    drivetoPoints = points;
    curPtNum = 0;
    Show(mechShow, false);
    drivingToMechanic = true;
    // Without an approach path the car waits where it came (the next frame finds the leg done).
    if (!follow_.Start(agent, transform(), drivetoPoints, 0, kReach, kSpeed)) follow_.Stop();
}

void VehicleDriveToMechanic::DriveVehicleIntoShop(const std::vector<engine::Transform*>& points,
                                                  const std::vector<engine::Transform*>& drOut) {
    FestivalManager::objectSelected = false;
    driveInPoints = points;
    driveOutPoints = drOut;
    // With waiting cleared, MechanicWindowPopup refuses this car and a late LeaveUnattended
    // returns at once.
    waiting = false;
    drivingToMechanic = false;
    Show(mechShow, false);
    CancelInvoke(&VehicleDriveToMechanic::LeaveUnattended);
    curPtNum = 0;
    drivingToInside = true;
    if (!follow_.Start(agent, transform(), driveInPoints, 0, kReach, kSpeed)) follow_.Stop();
}

void VehicleDriveToMechanic::LeaveUnattended() {
    if (!waiting) return;
    waiting = false;
    Show(mechShow, false);
    if (mechShop) mechShop->CarLeaving(this);
    if (mechShop) driveOutPoints = mechShop->driveOutPoints;
    // Six exit points give min(3, 5) = 3, the fourth point; two give 1, the last one. An empty
    // path gives -1, which DriveOut raises to 0, and the failed start then leads to Gone.
    DriveOut(std::min(kLeaveFromExitPoint, static_cast<int>(driveOutPoints.size()) - 1));
}

void VehicleDriveToMechanic::FinishRepair() {
    inRepair = false;
    if (mechShop && mechShop->workshopSound) mechShop->workshopSound->Stop();
    transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    DriveOut(0);
}

// Both departures pass through here: a repaired car from point 0, an unattended one from further
// along. With no path the car is removed at once, since Update would otherwise wait on a follower
// that never reports arrival.
void VehicleDriveToMechanic::DriveOut(int from) {
    drivingOutShop = true;
    curPtNum = std::max(0, from);
    if (!follow_.Start(agent, transform(), driveOutPoints, curPtNum, kReach, kSpeed)) Gone();
}

// Clears the state flags, stops the agent and cancels the timed calls before the object is
// destroyed, so neither Update nor a leftover timer acts on a car that is gone.
void VehicleDriveToMechanic::Gone() {
    drivingToMechanic = drivingToInside = drivingOutShop = waiting = inRepair = false;
    follow_.Stop();
    CancelInvoke();
    if (mechShop) mechShop->CarLeaving(this);
    // Hidden at the end of its way, then let go, as sold cars are: nothing piles up over a year.
    gameObject()->SetActive(false);
    scene()->Destroy(gameObject());
}

// The states follow one another: drivingToMechanic, waiting, drivingToInside, inRepair,
// drivingOutShop. Waiting and repair have no branch here; a timer ends them, or, for the wait, a
// call to DriveVehicleIntoShop.
void VehicleDriveToMechanic::Update() {
    const float dt = engine::Time::deltaTime();
    if (drivingToMechanic) {
        // driving() is asked first because after a failed start Reached returns false for good,
        // and the car would never get to the waiting step.
        if (follow_.driving() && !follow_.Reached(dt)) return;
        if (follow_.driving() && follow_.Next()) {
            curPtNum = follow_.current();
            return;
        }
        // At the shop: the marker goes up and the wait starts.
        follow_.Stop();
        drivingToMechanic = false;
        waiting = true;
        Show(mechShow, true);
        Invoke(&VehicleDriveToMechanic::LeaveUnattended, kWaitSeconds);
        return;
    }
    if (drivingToInside) {
        if (follow_.driving() && !follow_.Reached(dt)) return;
        // It stops on the next-to-last point of the way in and never drives to the last.
        if (follow_.driving() && follow_.current() + 1 < follow_.count() - 1) {
            // With five points the index goes 0, 1, 2, 3; at 3 the test 3 + 1 < 4 fails and the
            // car stops there. On a path of one or two points it stops on the first.
            follow_.Next();
            curPtNum = follow_.current();
            return;
        }
        follow_.Stop();
        drivingToInside = false;
        inRepair = true;
        CancelInvoke(&VehicleDriveToMechanic::LeaveUnattended);
        // The workshop's sound plays while the car is repaired.
        if (mechShop && mechShop->workshopSound) mechShop->workshopSound->Play();
        Invoke(&VehicleDriveToMechanic::FinishRepair, kRepairSeconds);
        return;
    }
    if (drivingOutShop) {
        if (!follow_.Reached(dt)) return;
        if (follow_.Next()) {
            curPtNum = follow_.current();
            return;
        }
        Gone();
    }
}

// ---- the shop ----

void MechanicShop::Awake() {
    mechShop = this;
}

// Only the registered shop clears the pointer, so destroying an older one does not unhook a newer
// shop that has taken its place.
void MechanicShop::OnDestroy() {
    if (mechShop == this) mechShop = nullptr;
}

void MechanicShop::CheckWiring() const {
    FC_ASSERT(empMan && reportMan && festMan, "MechanicShop's managers are wired");
    FC_ASSERT(vehSpawnPoint, "MechanicShop.vehSpawnPoint is wired");
    FC_ASSERT(mechWindow && problemText, "MechanicShop's window and its problem line are wired");
    FC_ASSERT(upgradeShopBtnText && trainingBtnText && lvlUpMeter && carsMinTxt,
              "MechanicShop's upgrade captions, meter and Cars/Min text are wired");
    FC_ASSERT(std::none_of(mechButtons.begin(), mechButtons.end(), [](auto* b) { return !b; }),
              "MechanicShop.mechButtons are wired, none missing");
}

int MechanicShop::UpgradePrice(int level) {
    return ClampToInt(static_cast<long long>(level) * kUpgradePerLevel);
}

// A cost of 500 at level 2 gives 500 + 2 * 1000 = 2500.
int MechanicShop::RepairPrice(int cost, int level) {
    return ClampToInt(static_cast<long long>(cost) + static_cast<long long>(level) * kPricePerLevel);
}

int MechanicShop::TemplatesForLevel(int level) {
    if (level <= 0) return 2;
    if (level == 1) return 5;
    if (level == 2) return 8;
    return 12;
}

// Level 1 sets the meter to 10 and shows 4 cars a minute; level 3 gives 20 and 8. The texts are
// not bound to the levels, so this has to run after each change.
void MechanicShop::ShowLevels() {
    if (upgradeShopBtnText) upgradeShopBtnText->text = "Upgrade " + FormatMoney(UpgradePrice(curShopLevel));
    if (trainingBtnText) trainingBtnText->text = "Upgrade " + FormatMoney(UpgradePrice(curTrainingLevel));
    if (lvlUpMeter) lvlUpMeter->SetValue(static_cast<float>(curShopLevel) * 5.0f + 5.0f);
    if (carsMinTxt) carsMinTxt->text = "Cars/Min: " + FormatN0(static_cast<long long>(curShopLevel) * 2 + 2);
}

void MechanicShop::LoadMechanicShop() {
    mechShop = this;
    ShowLevels();
}

void MechanicShop::CarMechanic() {
    HaveCarEnterForMechanic();
}

void MechanicShop::HaveCarEnterForMechanic() {
    const int L = curShopLevel;
    if (potentialCarProblems.empty()) {
        engine::Log::Print("The mechanic shop has no problem table; no customer car comes");
        return;
    }
    // A level past the table's last row uses the last row.
    const size_t rowIndex =
        static_cast<size_t>(std::clamp(L, 0, static_cast<int>(potentialCarProblems.size()) - 1));
    // With three rows, level 1 reads index 1 and level 5 is clamped to index 2; index 0 serves
    // level 0 and below.
    const MechanicProblemsSkills& row = potentialCarProblems[rowIndex];
    if (row.problems.empty() || row.costs.size() < row.problems.size()) {
        engine::Log::Print("Problem row {} has {} problems and {} costs; no customer car comes", rowIndex,
                           row.problems.size(), row.costs.size());
        return;
    }
    // The last problem of a row is never drawn; a row of one always gives it.
    prNum = engine::Random::RangeInt(0, static_cast<int>(row.problems.size()) - 2);
    // The price is fixed with the level at arrival; an upgrade while the car waits does not change
    // it.
    const int price = RepairPrice(row.costs[static_cast<size_t>(prNum)], L);
    currentCarProblem = "Problem: " + row.problems[static_cast<size_t>(prNum)] + " (" + FormatMoney(price) +
                        ") Level " + std::to_string(L);

    // The level's limit is cut to the list: level 1 allows 5, but three templates leave 3, so the
    // draw runs over indexes 0 to 2.
    const int templates = std::min(TemplatesForLevel(L), static_cast<int>(vehPrefabs.size()));
    if (templates <= 0) {
        engine::Log::Print("The mechanic shop has no customer car templates; no car comes");
        return;
    }
    randVeh = engine::Random::RangeInt(0, templates - 1);
    const std::string& templ = vehPrefabs[static_cast<size_t>(randVeh)];
    if (!scene()->HasTemplate(templ)) {
        engine::Log::Print("No customer car template \"{}\"; no car comes", templ);
        return;
    }
    const glm::vec3 pos = vehSpawnPoint ? vehSpawnPoint->position() : transform()->position();
    const glm::quat rot = vehSpawnPoint ? vehSpawnPoint->rotation() : glm::quat(1, 0, 0, 0);
    engine::GameObject* car = scene()->Instantiate(templ, pos, rot);
    auto* drive = car ? car->GetComponent<VehicleDriveToMechanic>() : nullptr;
    if (!drive) {
        engine::Log::Print("Customer car template \"{}\" does not drive to the shop", templ);
        if (car) scene()->Destroy(car);
        return;
    }
    curVehicle.Reset(car);
    curVehDriveScript.Reset(drive);
    if (auto* box = car->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    // The job goes onto the car because the next arrival overwrites the shop's own fields;
    // MechanicWindowPopup copies it back from the tapped car.
    drive->prNum = prNum;
    drive->price = price;
    drive->problemLine = currentCarProblem;
    drive->SetEnabled(true);
    drive->DriveVehicleToMechanic(this, driveToPoints);
    ++carsArrived;
}

// Opening the window does not pause the car's wait, so the car can still leave while it is shown;
// that is why windowCar_ is weak and SendCarIn tests waiting again.
bool MechanicShop::MechanicWindowPopup(VehicleDriveToMechanic* car) {
    if (!car || !car->waiting) return false;
    windowCar_.Reset(car);
    curVehicle.Reset(car->gameObject());
    curVehDriveScript.Reset(car);
    prNum = car->prNum;
    currentCarProblem = car->problemLine;
    if (problemText) problemText->text = currentCarProblem;
    EmployeeManager* em = empMan ? empMan : EmployeeManager::Instance;
    // Without a manager or a flag list this is 0, so the hired test below stops before it touches
    // em and no button is shown.
    const size_t slots = em && em->employeeMechHired ? em->employeeMechHired->size() : 0;
    const size_t shown = std::max(mechButtons.size(), mechLvlTexts.size());
    for (size_t i = 0; i < shown; ++i) {
        const bool hired = i < slots && (*em->employeeMechHired)[i];
        if (i < mechLvlTexts.size() && mechLvlTexts[i]) {
            int level = 1;
            if (em && em->empsStats_Mechanics && i < em->empsStats_Mechanics->size())
                level = (*em->empsStats_Mechanics)[i].level;
            mechLvlTexts[i]->text = "Level " + std::to_string(level);
        }
        if (i < mechButtons.size()) Show(mechButtons[i], hired);
    }
    Show(mechWindow, true);
    return true;
}

void MechanicShop::CloseWindowGiveBackLot() {
    windowCar_.Reset();
    Show(mechWindow, false);
    if (FestivalManager* fm = festMan ? festMan : FestivalManager::mThisManager)
        fm->SetWindowOpenClose(false);
    else
        FestivalManager::windowOpen = FestivalManager::objectSelected = false;
}

void MechanicShop::SendCarIn() {
    VehicleDriveToMechanic* car = windowCar_.Get();
    if (!car || !car->waiting) {
        engine::Log::Print("The car the mechanic window showed has left; nothing is paid");
        CloseWindowGiveBackLot();
        return;
    }
    const int price = car->price;
    PlayerManager::UpdateMoneyAmount(price);
    if (ReportsManager* rm = reportMan ? reportMan : ReportsManager::reportMan)
        rm->AddToServiceRevenue(price);
    ++carsRepaired;
    // Closing resets windowCar_, so a second press finds no car and pays nothing.
    CloseWindowGiveBackLot();
    car->SetEnabled(true);
    car->DriveVehicleIntoShop(driveInPoints, driveOutPoints);
    FestivalManager::objectSelected = false;
}

void MechanicShop::CloseMechanicWindow() {
    if (VehicleDriveToMechanic* car = windowCar_.Get(); car && car->waiting) Show(car->mechShow, true);
    CloseWindowGiveBackLot();
}

void MechanicShop::CarLeaving(VehicleDriveToMechanic* car) {
    // A car that was served leaves silently, as SendCarIn has already reset windowCar_. The same
    // test makes the later call from Gone do nothing after the one from LeaveUnattended.
    if (!car || windowCar_.Get() != car || !mechWindow || !mechWindow->activeSelf()) return;
    CloseWindowGiveBackLot();
    RandomEvents::ShowAlert(kCarLeft);
}

// The price is taken before the level rises: going from 1 to 2 costs 100, and the caption then
// shows 200 for the next step. The save comes last so that it follows both the new level and the
// payment.
void MechanicShop::UpgradeShop() {
    const int price = UpgradePrice(curShopLevel);
    if (PlayerManager::mCurrentCash < price || curShopLevel == INT_MAX) return;
    curShopLevel += 1;
    ShowLevels();
    PlayerManager::UpdateMoneyAmount(-price);
    SaveRequest::SaveDataToDisk();
}

void MechanicShop::UpgradeTraining() {
    const int price = UpgradePrice(curTrainingLevel);
    if (PlayerManager::mCurrentCash < price || curTrainingLevel == INT_MAX) return;
    curTrainingLevel += 1;
    ShowLevels();
    PlayerManager::UpdateMoneyAmount(-price);
    SaveRequest::SaveDataToDisk();
}

}  // namespace game
