#pragma once
// On every lot vehicle, switched off except while it is delivered: drives the vehicle from the
// delivery truck along the truck's drive-off route to the lot entrance, then hands it to the
// purchasing manager for the parking-tile choice. The route's last marker is its end mark and is
// never driven to.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class VehicleDeliveryTruck;

class VehicleDriveOff : public engine::Component {
  public:
    static constexpr float kDriveSpeed = 11.0f;     // units per second
    static constexpr float kArriveDistance = 4.0f;  // a marker counts as reached this close

    engine::NavMeshAgent* agent = nullptr;
    std::vector<engine::Transform*> driveoffPoints;
    int curPtNum = 0;
    bool deliveringVehicle = false;
    VehicleDeliveryTruck* vehDelTruck = nullptr;
    // The vehicle's own scale, taken when it is loaded onto the truck and given back when it leaves.
    glm::vec3 templateScale{1.0f};
    // Reached the lot while another object was being placed: waits at the entrance until that ends.
    bool waitingForLot = false;

    void Awake() override;
    void Update() override;

    void DriveVehicleOffTruck(VehicleDeliveryTruck* tr);

  private:
    void ReachedLot();
    void HandOver();
};

}  // namespace game
