#pragma once
// The fair's own pieces that stand beyond the lot: the dumpster and the garbage truck that empties
// it, and the vendor stands. They belong to the festival the lot once was and have no effect on the
// dealership:
//
// - the dumpster fills with the coordinator's crowd (FestivalManager::totalCrowd), which nothing in
//   this game raises: with a crowd of 0 its level is held at 0, so it never fills, never shows its
//   trash and never calls the truck, which stays parked;
// - a vendor stand wakes up with a productivity of 0.5, no money made, and open to visitors only
//   when the purchasing manager holds stock for its vendor number (nothing orders any).
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class FoodManager;
class GarbageTruck;

class DumpsterFill : public engine::Component {
  public:
    float capacity = 100.0f;
    float fillPerVisitor = 0.05f;  // per visitor and second of game time
    float fillLevel = 0.0f;
    std::vector<engine::GameObject*> trashObjects;  // shown while the dumpster is full
    GarbageTruck* garbageTruck = nullptr;
    engine::Transform* pickUpPoint = nullptr;  // where the truck stops to empty it
    bool truckCalled = false;

    void Update() override;
    // How full it is, 0 to 100 (0 for a dumpster that holds nothing).
    float FilledPercent() const;
    // The truck has emptied it.
    void Empty();
};

// Drives from where it is parked to a full dumpster, empties it and drives back.
class GarbageTruck : public engine::Component {
  public:
    static constexpr float kArriveDistance = 3.0f;
    static constexpr float kEmptySeconds = 4.0f;

    engine::NavMeshAgent* agent = nullptr;  // switched on only while it drives
    engine::Transform* parkPoint = nullptr;
    enum class State { Parked, Driving, Emptying, Returning };
    State state() const { return state_; }

    // A dumpster asks to be emptied; one at a time, others wait for their next ask.
    bool CollectTrash(DumpsterFill* dumpster);
    void Update() override;

  private:
    void EmptyIt();
    State state_ = State::Parked;
    DumpsterFill* dumpster_ = nullptr;
};

class VendorProperties : public engine::Component {
  public:
    int vendorNumber = 0;
    float productivity = 0.0f;
    int MoneyMade = 0;
    bool canGotoVendor = false;
    FoodManager* foodMan = nullptr;  // the purchasing manager's stock (its own instance when null)

    void Start() override;
};

}  // namespace game
