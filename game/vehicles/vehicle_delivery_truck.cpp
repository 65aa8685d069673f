/*
 * Runs a delivery on a few flags that Update reads on each call. DeliverVehicle resets them and
 * sends the truck to the first marker; Update then moves it along the route and, once it is slow
 * enough, calls Unload, which hands the vehicle over to its own drive-off. The truck stands there
 * until TruckLeave is called, after which Update puts it back at the start.
 */
#include "game/vehicles/vehicle_delivery_truck.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "game/vehicles/vehicle_drive_off.h"

#include <glm/gtx/norm.hpp>

namespace game {

float GroundDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

void VehicleDeliveryTruck::PutAt(const engine::Transform* marker) {
    if (!marker) return;
    transform()->SetPositionAndRotation(marker->position(), marker->rotation());
}

void VehicleDeliveryTruck::DriveTo(const engine::Transform* marker) {
    if (!agent || !marker) return;
    // A marker off the mesh would leave the truck (and the bought vehicle) waiting forever: it goes
    // there directly instead.
    if (!agent->SetDestination(marker->position())) {
        engine::Log::Print("Delivery truck: no path to {}; moving there directly",
                           marker->gameObject()->name);
        agent->Warp(marker->position());
    }
}

void VehicleDeliveryTruck::DeliverVehicle(VehicleDriveOff* veh) {
    // The agent is off while PutAt sets the transform by hand, and on again before DriveTo gives
    // it a destination.
    if (agent) agent->SetEnabled(false);
    atDelivertPt = false;
    exitingPlace = false;
    carDelivered = false;
    PutAt(startPoint);
    curDeliveryPtNum = 0;
    deliveringVehicle = true;
    if (agent) agent->SetEnabled(true);
    vehDeliveringScript.Reset(veh);
    if (veh) veh->driveoffPoints = driveOffPts;
    if (deliveryPoints.empty()) {
        // No route: the vehicle is unloaded where the truck stands.
        deliveringVehicle = false;
        atDelivertPt = true;
        return;
    }
    DriveTo(deliveryPoints.front());
}

void VehicleDeliveryTruck::TruckLeave() {
    if (agent) agent->SetEnabled(true);
    DriveTo(lastDeliveryPt);
    exitingPlace = true;
}

void VehicleDeliveryTruck::Unload() {
    VehicleDriveOff* veh = vehDeliveringScript.Get();
    if (agent) agent->SetEnabled(false);
    // Set before the check for a missing vehicle, so Update calls Unload once per delivery even
    // then; atDelivertPt stays true until the truck is back at its start.
    carDelivered = true;
    if (!veh) return;  // the vehicle is gone (a new game started meanwhile)
    engine::Transform* vt = veh->transform();
    // Off the truck: the vehicle stands on its own again, at its own size.
    vt->SetParent(nullptr, true);
    vt->SetLocalScale(veh->templateScale);
    if (vehDriveOffStart)
        vt->SetPositionAndRotation(vehDriveOffStart->position(), vehDriveOffStart->rotation());
    if (veh->agent) veh->agent->SetEnabled(true);
    veh->SetEnabled(true);
    veh->DriveVehicleOffTruck(this);
}

void VehicleDeliveryTruck::Update() {
    const glm::vec3 here = transform()->position();
    if (deliveringVehicle && curDeliveryPtNum < static_cast<int>(deliveryPoints.size())) {
        const engine::Transform* target = deliveryPoints[static_cast<size_t>(curDeliveryPtNum)];
        if (!target || GroundDistance(here, target->position()) < kArriveDistance) {
            ++curDeliveryPtNum;
            // With four markers, reaching 0 and 1 sends the truck on to 1 and 2. Reaching 2 makes
            // the number 3, which is not below 3, so it stops there.
            if (curDeliveryPtNum < static_cast<int>(deliveryPoints.size()) - 1) {
                DriveTo(deliveryPoints[static_cast<size_t>(curDeliveryPtNum)]);
            } else {
                deliveringVehicle = false;
                atDelivertPt = true;
            }
        }
    }
    if (atDelivertPt && !carDelivered) {
        // A missing or disabled agent counts as standing still, so unloading never waits for one.
        const float speed = agent && agent->enabled() ? glm::length(agent->velocity()) : 0.0f;
        if (speed <= kStoppedSpeed) Unload();
    }
    // Without a leaving point the truck counts as gone as soon as exitingPlace is set.
    if (exitingPlace &&
        (!lastDeliveryPt || GroundDistance(here, lastDeliveryPt->position()) < kLeftDistance)) {
        if (agent) agent->SetEnabled(false);
        PutAt(startPoint);
        exitingPlace = false;
        atDelivertPt = false;
    }
}

}  // namespace game
