#pragma once
// The car wash: once bought, any car standing free on the lot can be sent through it from the
// vehicle panel. The car leaves its parking place (and the lot registry: nobody can claim, tap, move
// or wash it on the way), drives the wash path, stays 5 seconds in the wash, comes out clean with its
// asking price 15 % higher, drives the exit path and, once no other placement is running, is handed
// to the parking-tile choice so that the player puts it back. The wash takes one car at a time.
//
// A car away in the wash when the lot scene goes (the game quits, or the title screen is loaded) is
// put back on a free parking tile's record (its own if still free), or its price is refunded when no
// tile is free. A tile record keeps only its five members: the raised price lasts until the next load.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/services/path_follower.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class NavMeshAgent;
class PanelMotion;
class Transform;
}  // namespace engine

namespace game {

class CarWash;
class FestivalManager;
class TileProperty;
class TilesManager;
class UIManager;
class VehicleStatistics;

// On every lot vehicle template (switched off until the car is sent): drives it through the wash.
class VehicleDriveToWash : public engine::Component {
  public:
    static constexpr float kSpeed = 4.0f;
    static constexpr float kReachIn = 3.0f;   // a point of the wash path counts as reached this near
    static constexpr float kReachOut = 5.0f;  // and of the exit path
    static constexpr float kWashSeconds = 5.0f;

    engine::NavMeshAgent* agent = nullptr;
    int curPtNum = 0;
    std::vector<engine::Transform*> drivetoPoints, driveOutPoints;
    bool drivingToWash = false;
    bool drivingOutWash = false;
    bool inWash = false;         // the 5 seconds in the wash
    bool waitingToPark = false;  // out of the wash, until no other placement is running
    bool handedOver = false;     // in the parking-tile choice, until it stands on a tile again
    VehicleStatistics* vehStatsScript = nullptr;
    TilesManager* tileMan = nullptr;  // carried, not used
    CarWash* wash = nullptr;
    TileProperty* homeTile = nullptr;  // the tile it stood on
    int timesWashed = 0;               // this session (a reload gives the model's price back)

    void Start() override;
    void Update() override;

    void DriveVehicleToWash(const std::vector<engine::Transform*>& points,
                            const std::vector<engine::Transform*>& xPts);
    // On its way to, in or from the wash, or waiting to be put back on a tile.
    bool OnTrip() const { return drivingToWash || inWash || drivingOutWash || waitingToPark || handedOver; }
    // Ends the trip where it stands (the lot scene is going).
    void StopTrip();

  private:
    void FinishWash();
    void StartLeg(bool out);
    PathFollower follow_;
};

class CarWash : public engine::Component {
  public:
    static constexpr const char* kClaimed = "A customer is looking at this car!";
    static constexpr const char* kBusy = "The car wash is busy with another car!";
    static constexpr const char* kPlacing = "Finish placing first!";

    std::vector<engine::Transform*> toPts, exitPts;
    // The car the player tapped last (set by the tap, forgotten when the vehicle panel closes).
    engine::Weak<VehicleDriveToWash> vehWashScript;
    FestivalManager* festMan = nullptr;
    UIManager* uiMan = nullptr;
    engine::PanelMotion* carMotion = nullptr;  // the vehicle panel's slide
    engine::GameObject* washLock = nullptr;    // over the Wash control while the wash is locked
    engine::AudioSource* washSound = nullptr;  // where the wash's sound plays
    int carsWashed = 0;                        // this session (the day figures count them)

    // Registers the settlement of a car away on its trip with what the lot settles when it closes.
    void Awake() override;
    void Update() override;
    // The scene builder's check that every reference the wash needs is wired.
    void CheckWiring() const;

    // At load: the lock over the Wash control shows exactly while the wash is not bought.
    void UpdateCarWashScreen();
    // The vehicle panel's Wash control.
    void OpenCarwashScreen();
    // Sends the tapped car; false (and an alert saying why) when it cannot go now.
    bool SendCarToWash();
    // Why a car cannot be washed now; empty when it can.
    std::string Refusal(const VehicleDriveToWash* w) const;
    // The car away on its trip, or null.
    VehicleDriveToWash* awayCar() const { return away_.Get(); }
    // The lot scene is going: the away car is written into a free parking tile's record, or its
    // price refunded. True when there was one.
    bool SettleAwayCar();

    // The price after a wash: 15 % more, halves to the even neighbour, held at the top of the range.
    static int WashedPrice(int price);

  private:
    friend class VehicleDriveToWash;
    void BackOnTheLot(VehicleDriveToWash* w);
    void ReleaseSpot();
    engine::Weak<VehicleDriveToWash> away_;
    bool spotHeld_ = false;
};

}  // namespace game
