/*
 * Keeps a lot vehicle's descriptive record, its dirt level and its entry in the lot registry.
 * Start copies the listing into a record of the vehicle's own, so later price changes leave the
 * listing untouched. Update lets dirt build up and swaps the material once.
 */
#include "game/vehicles/vehicle_statistics.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/core/festival_manager.h"
#include "game/vehicles/food_manager.h"

#include <algorithm>

namespace game {

void VehicleStatistics::Awake() {
    if (auto* m = scene()->FindWithTag("Manager")) festMan = m->GetComponent<FestivalManager>();
    if (!festMan) festMan = FestivalManager::mThisManager;
}

void VehicleStatistics::Start() {
    // Every lot vehicle describes its own model (the panel and the sale reports read this).
    veh = std::make_shared<LotVehicle>(listing);
}

void VehicleStatistics::Update() {
    curDirt += engine::Time::deltaTime() * kDirtRate;
    // carDirtied makes the swap happen once; after it, dirt is held at 1.
    if (curDirt >= kDirtyAt && !carDirtied) {
        ApplyDirtTexture();
    } else if (curDirt >= 1.0f && carDirtied) {
        curDirt = 1.0f;
    }
}

void VehicleStatistics::AddCarToLotDestination() {
    // Looked up again in case Awake found no coordinator.
    if (!festMan) festMan = FestivalManager::mThisManager;
    if (!festMan) return;
    festMan->AddToLotRegistry(gameObject(), this, carGoTo ? carGoTo : transform());
}

void VehicleStatistics::PlacementSettled() {
    FoodManager::PlacementSettled(gameObject());
}

void VehicleStatistics::SetVehicleSelectable(bool isit) {
    if (carBoxCol) carBoxCol->SetEnabled(isit);
}

void VehicleStatistics::ApplyDirtTexture() {
    if (carRenderer) carRenderer->material = dirtyCarMat;
    carDirtied = true;
}

void VehicleStatistics::ApplyCleanTexture() {
    // Reset together with carDirtied, or the next Update would make the car dirty again.
    curDirt = 0.0f;
    if (carRenderer) carRenderer->material = regularCarMat;
    carDirtied = false;
}

}  // namespace game
