#pragma once
// The mechanic shop, a second income once it is bought: during the day customer cars drive up the
// approach path, each with a problem and a price drawn from the shop level's row of the problem
// table, and wait in front of the shop with a marker over them. A tap on the marker (with a mechanic
// hired) opens the mechanic window; choosing a mechanic pays the price at once, books it as service
// revenue, and the car drives into the shop, is repaired for 5 seconds and drives away. A car nobody
// attends leaves after 15 seconds. The shop also sells two upgrades, shop level and training level.
//
// Each car carries its own problem and price from its arrival, and the window serves the car that
// was tapped, only while it still waits: a newer arrival or the car's own departure never makes the
// window pay for another car or for one that has gone. Cars that have left are destroyed.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/customers/mechanic_traffic.h"
#include "game/services/path_follower.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class BoxCollider;
class GameObject;
class NavMeshAgent;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class EmployeeManager;
class FestivalManager;
class MechanicShop;
class ReportsManager;

// One row of the problem table (scene data): the problem names and the price of each.
struct MechanicProblemsSkills {
    std::vector<std::string> problems;
    std::vector<int32_t> costs;  // parallel to problems
};

// On every customer car template: drives the car up to the shop, into it and away.
class VehicleDriveToMechanic : public engine::Component {
  public:
    static constexpr float kSpeed = 4.0f;
    static constexpr float kReach = 1.0f;         // a point counts as reached this near
    static constexpr float kWaitSeconds = 15.0f;  // an unattended car leaves after this
    static constexpr float kRepairSeconds = 5.0f;
    static constexpr int kLeaveFromExitPoint = 3;  // an unattended car joins the exit path here

    engine::NavMeshAgent* agent = nullptr;
    int curPtNum = 0;
    std::vector<engine::Transform*> drivetoPoints, driveInPoints, driveOutPoints;
    bool drivingToMechanic = false;
    bool drivingToInside = false;
    bool drivingOutShop = false;
    bool waiting = false;   // stands at the shop, marker shown, until served or the wait runs out
    bool inRepair = false;  // in the shop
    MechanicShop* mechShop = nullptr;
    engine::GameObject* mechShow = nullptr;  // the marker, tagged "NeedMechanic"

    // This car's own job, drawn when it arrived.
    int prNum = 0;
    int price = 0;
    std::string problemLine;

    void Update() override;

    void DriveVehicleToMechanic(MechanicShop* mechScript, const std::vector<engine::Transform*>& points);
    void DriveVehicleIntoShop(const std::vector<engine::Transform*>& points,
                              const std::vector<engine::Transform*>& drOut);
    // The wait ran out: the car takes the exit path from its fourth point.
    void LeaveUnattended();

  private:
    void FinishRepair();
    void DriveOut(int from);
    void Gone();
    PathFollower follow_;
};

class MechanicShop : public engine::Component, public MechanicTraffic {
  public:
    static constexpr int kPricePerLevel = 1000;  // added to a problem's cost per shop level
    static constexpr int kUpgradePerLevel = 100;
    // The highest level an upgrade can reach: the next one costs more than any cash holds.
    static constexpr int32_t kTopLevel = INT32_MAX / kUpgradePerLevel + 1;

    static inline MechanicShop* mechShop = nullptr;

    EmployeeManager* empMan = nullptr;
    ReportsManager* reportMan = nullptr;
    FestivalManager* festMan = nullptr;
    std::vector<engine::Transform*> driveToPoints, driveInPoints, driveOutPoints;
    engine::Transform* vehSpawnPoint = nullptr;
    std::vector<std::string> vehPrefabs;  // customer car templates
    // The latest arrival.
    engine::Weak<engine::GameObject> curVehicle;
    engine::Weak<VehicleDriveToMechanic> curVehDriveScript;
    std::vector<MechanicProblemsSkills> potentialCarProblems;  // one row per shop level
    std::string currentCarProblem;
    int prNum = 0;
    int randVeh = 0;
    // The mechanic window: the problem line and one button and level text per mechanic slot.
    engine::GameObject* mechWindow = nullptr;
    engine::Text* problemText = nullptr;
    std::vector<engine::GameObject*> mechButtons;
    std::vector<engine::Text*> mechLvlTexts;
    std::vector<engine::Text*> mechNameTexts;  // carried, not filled
    int curShopLevel = 1;
    engine::Text* upgradeShopBtnText = nullptr;
    engine::Slider* lvlUpMeter = nullptr;
    engine::Text* carsMinTxt = nullptr;
    int curTrainingLevel = 1;
    engine::Text* trainingBtnText = nullptr;
    // Where the workshop's sound plays while a car is repaired.
    engine::AudioSource* workshopSound = nullptr;

    // Cars so far this session (the day figures count them).
    int carsArrived = 0;
    int carsRepaired = 0;

    void Awake() override;
    void OnDestroy() override;
    // The scene builder's check that every reference the shop needs is wired.
    void CheckWiring() const;

    // Called once by the load, after the saved levels are in place.
    void LoadMechanicShop();
    // The day cycle's mechanic timer: one customer car.
    void CarMechanic() override;
    void HaveCarEnterForMechanic();
    // The tap on a waiting car's marker (a mechanic is hired): the window for that car. False, and
    // nothing shown, when the car no longer waits.
    bool MechanicWindowPopup(VehicleDriveToMechanic* car);
    // A mechanic's button: pays for the car the window shows and sends it in, or, when that car has
    // left, closes the window and pays nothing. Either way the lot gets its taps and camera back.
    void SendCarIn();
    // The window's close control: the car keeps waiting, its marker shown again.
    void CloseMechanicWindow();
    void UpgradeShop();
    void UpgradeTraining();

    // The car the open window serves (null when the window is shut).
    VehicleDriveToMechanic* windowCar() const { return windowCar_.Get(); }
    // A car that starts leaving closes the window that shows it.
    void CarLeaving(VehicleDriveToMechanic* car);
    // Upgrade price at level L; the car price of problem p at level L.
    static int UpgradePrice(int level);
    static int RepairPrice(int cost, int level);
    // How many car templates a level draws from (2, 5, 8, then 12), before the scene's own count.
    static int TemplatesForLevel(int level);

  private:
    void ShowLevels();
    void CloseWindowGiveBackLot();
    engine::Weak<VehicleDriveToMechanic> windowCar_;
};

}  // namespace game
