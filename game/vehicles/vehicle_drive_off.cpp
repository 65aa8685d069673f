/*
 * Drives a delivered vehicle from marker to marker, then hands it over for parking.
 * DriveVehicleOffTruck resets the state and sets the first destination, and Update advances the
 * route until ReachedLot ends it. HandOver follows at once, or from a later Update while the lot
 * is busy.
 */
#include "game/vehicles/vehicle_drive_off.h"
#include "game/core/feedback.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_delivery_truck.h"

namespace game {

void VehicleDriveOff::Awake() {
    if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
}

void VehicleDriveOff::DriveVehicleOffTruck(VehicleDeliveryTruck* tr) {
    vehDelTruck = tr;
    // Detached from its parent, so a carrier that moves off later no longer moves the vehicle.
    transform()->SetParent(nullptr, true);
    curPtNum = 0;
    deliveringVehicle = true;
    waitingForLot = false;
    if (!agent) return;
    agent->speed = kDriveSpeed;
    if (driveoffPoints.empty() || !driveoffPoints.front()) {
        ReachedLot();
        return;
    }
    if (!agent->SetDestination(driveoffPoints.front()->position()))
        agent->Warp(driveoffPoints.front()->position());
}

void VehicleDriveOff::Update() {
    // Tested before deliveringVehicle, which ReachedLot has already cleared; the other order would
    // leave a waiting vehicle stuck.
    if (waitingForLot) {
        if (FoodManager::LotReadyForDelivery()) HandOver();
        return;
    }
    if (!deliveringVehicle) return;
    if (curPtNum >= static_cast<int>(driveoffPoints.size())) {
        ReachedLot();
        return;
    }
    const engine::Transform* target = driveoffPoints[static_cast<size_t>(curPtNum)];
    // A null marker counts as reached and is skipped.
    if (target && GroundDistance(transform()->position(), target->position()) >= kArriveDistance) return;
    ++curPtNum;
    // With four markers, reaching marker 2 makes curPtNum 3, which is not below 3, so the route
    // ends without driving to marker 3.
    if (curPtNum < static_cast<int>(driveoffPoints.size()) - 1) {
        const glm::vec3 next = driveoffPoints[static_cast<size_t>(curPtNum)]->position();
        if (agent && !agent->SetDestination(next)) agent->Warp(next);
        return;
    }
    ReachedLot();
}

void VehicleDriveOff::ReachedLot() {
    deliveringVehicle = false;
    if (agent) agent->SetEnabled(false);
    if (vehDelTruck) vehDelTruck->TruckLeave();
    // One placement at a time: while a prop or a moved car is being placed (or a lot panel is up that
    // could start a move), the vehicle waits here.
    if (!FoodManager::LotReadyForDelivery()) {
        waitingForLot = true;
        return;
    }
    HandOver();
}

void VehicleDriveOff::HandOver() {
    // Cleared first, so the next Update does not hand the vehicle over again.
    waitingForLot = false;
    Feedback::Toast("The " + gameObject()->name + " has arrived: tap a free space to park it",
                    Cue::DeliveryArrived);
    if (FoodManager* fm = FoodManager::foodMan)
        fm->PlayerMoveDeliveredVehicle();
    else
        engine::Log::Print("Delivered vehicle {} has no purchasing manager to hand it to",
                           gameObject()->name);
}

}  // namespace game
