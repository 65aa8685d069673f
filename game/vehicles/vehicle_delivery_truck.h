#pragma once
// The delivery truck: waits at its start, drives its route to the unloading place with a bought
// vehicle on its back, lets the vehicle roll off once it has stopped, waits, and when the vehicle has
// reached the lot drives away and returns to its start. The route's last marker is its end mark: the
// truck stops at the one before it.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class VehicleDriveOff;

class VehicleDeliveryTruck : public engine::Component {
  public:
    static constexpr float kArriveDistance = 3.0f;  // a route marker counts as reached this close
    static constexpr float kLeftDistance = 4.0f;    // close enough to the leaving point to vanish
    static constexpr float kStoppedSpeed = 1.0f;    // the vehicle rolls off at or below this speed

    engine::NavMeshAgent* agent = nullptr;
    engine::Transform* startPoint = nullptr;
    std::vector<engine::Transform*> deliveryPoints;
    int curDeliveryPtNum = 0;
    bool deliveringVehicle = false;
    bool atDelivertPt = false;
    bool carDelivered = false;
    bool exitingPlace = false;
    engine::Transform* lastDeliveryPt = nullptr;
    std::vector<engine::Transform*> driveOffPts;
    engine::Weak<VehicleDriveOff> vehDeliveringScript;
    engine::Transform* vehDriveOffStart = nullptr;

    void Update() override;

    void DeliverVehicle(VehicleDriveOff* veh);
    void TruckLeave();

    // Where the truck is in its round (for the inspector and the tests).
    bool waitingAtStart() const { return !deliveringVehicle && !atDelivertPt && !exitingPlace; }

  private:
    void Unload();
    void PutAt(const engine::Transform* marker);
    void DriveTo(const engine::Transform* marker);
};

// Planar distance between two points (the lot is flat; agents stand at the mesh's height).
float GroundDistance(glm::vec3 a, glm::vec3 b);

}  // namespace game
