#pragma once
// A sold vehicle leaving the lot under its own power. Taking it off the lot frees its parking tile
// and removes it from the lot registry at once, so no customer can head for it or claim it again;
// it then drives through the lot entrance to a point outside, where it disappears.
//
// Taking a vehicle off the lot happens once: a vehicle that is no longer in the registry (already
// sold, or never placed) is left alone, so a sale can never be booked twice for the same car.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class NavMeshObstacle;
class Transform;
}  // namespace engine

namespace game {

class FestivalManager;

class VehicleLeaveLot : public engine::Component {
  public:
    static constexpr float kArriveDistance = 4.0f;  // world units from each marker
    // A car that cannot get to the outside point within this many seconds disappears where it is.
    static constexpr float kGiveUpSeconds = 90.0f;
    static constexpr const char* kEntryPointName = "Entry Point";
    static constexpr const char* kOutsidePointName = "Leave Lot Point 2";

    engine::Transform* myTransform = nullptr;
    engine::Transform* leaveLotPoint = nullptr;     // the lot entrance
    engine::Transform* leaveLotPointTwo = nullptr;  // outside, where the car disappears
    int pt = 0;                                     // 0: to the entrance, 1: to the outside point
    bool leaving = false;
    float dist = 0.0f;
    // Taken off the lot (sold): never tappable, movable or claimable again.
    bool sold = false;
    engine::NavMeshAgent* agent = nullptr;
    engine::NavMeshObstacle* obstacle = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The whole departure: off the lot at once, driving off, and the lot saved. `n` is the index the
    // selling customer registered the car under; the entries removed are the car's own, wherever
    // they stand now. False (and nothing done) when the car is not in the lot registry.
    bool LeaveLot(int n);

    // The same in two steps, for a sale that books and saves in between: TakeOffLot frees the tile,
    // leaves the registry and makes the car untappable; DriveOff starts the drive `delay` seconds
    // later. Neither saves.
    bool TakeOffLot(int n);
    void DriveOff(float delay = 0.0f);

    // Whether this object is a car that has been taken off the lot (taps and placement ignore it).
    static bool IsDeparting(const engine::GameObject* go);

  private:
    void FindMarkers();
    FestivalManager* Coordinator() const;
    engine::Routine Drive(float delay);
    void Gone();
    float driveTime_ = 0.0f;
    bool driving_ = false;
};

}  // namespace game
