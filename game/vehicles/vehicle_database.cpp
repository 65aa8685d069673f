/*
 * Publishes this component through a static pointer on waking and mirrors the static vehicle count
 * into a debug figure each update; the reset callback puts all three statics back.
 */
#include "game/vehicles/vehicle_database.h"

#include "engine/core/scene_manager.h"
#include "game/lot/tile_property.h"

namespace game {
namespace {
engine::StaticReset gReset([] {
    VehicleDatabase::vehScript = nullptr;
    VehicleDatabase::curVehiclesOnLot = 0;
    VehicleDatabase::vehDebug = 0;
});
}

void VehicleDatabase::Awake() {
    vehScript = this;
}

void VehicleDatabase::Update() {
    vehDebug = curVehiclesOnLot;
}

void VehicleDatabase::CheckCars() {
    for (auto* t : tilePropScripts)
        if (t && t->isParkingSpot && t->tileUsed) curVehiclesOnLot += 1;
}

}  // namespace game
