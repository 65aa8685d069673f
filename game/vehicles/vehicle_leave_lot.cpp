#include "game/vehicles/vehicle_leave_lot.h"

#include "engine/audio/sound_bank.h"
#include "game/environment/game_sounds.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/core/festival_manager.h"
#include "game/core/save_request.h"
#include "game/lot/placing_object.h"
#include "game/vehicles/vehicle_database.h"
#include "game/vehicles/vehicle_info_popup.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>

namespace game {

void VehicleLeaveLot::Awake() {
    myTransform = transform();
    if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (!obstacle) obstacle = gameObject()->GetComponent<engine::NavMeshObstacle>();
}

void VehicleLeaveLot::Start() {
    FindMarkers();
}

void VehicleLeaveLot::FindMarkers() {
    if (!leaveLotPoint)
        if (engine::GameObject* go = scene()->FindAny(kEntryPointName)) leaveLotPoint = go->transform();
    if (!leaveLotPointTwo)
        if (engine::GameObject* go = scene()->FindAny(kOutsidePointName)) leaveLotPointTwo = go->transform();
}

FestivalManager* VehicleLeaveLot::Coordinator() const {
    if (engine::GameObject* m = scene()->FindWithTag("Manager"))
        if (auto* f = m->GetComponent<FestivalManager>()) return f;
    return FestivalManager::mThisManager;
}

bool VehicleLeaveLot::IsDeparting(const engine::GameObject* go) {
    const VehicleLeaveLot* l = go ? go->GetComponent<VehicleLeaveLot>() : nullptr;
    return l && l->sold;
}

bool VehicleLeaveLot::LeaveLot(int n) {
    if (!TakeOffLot(n)) return false;
    DriveOff();
    SaveRequest::SaveDataToDisk();  // the saved lot no longer holds the car
    return true;
}

bool VehicleLeaveLot::TakeOffLot(int n) {
    if (sold) return false;
    FestivalManager* fest = Coordinator();
    auto* stats = gameObject()->GetComponent<VehicleStatistics>();
    if (!fest) return false;
    const int index = fest->RegistryIndexOf(gameObject());
    if (!stats || index < 0 || fest->vehStats[static_cast<size_t>(index)] != stats) {
        engine::Log::Print("{} is not on the lot; it cannot leave it", gameObject()->name);
        return false;
    }
    sold = true;

    // 1. The parking tile is free again.
    if (auto* pl = gameObject()->GetComponent<PlacingObject>()) {
        pl->ClearTilePropertyCar(false);
        pl->SetSelectorsEnabled(false);
    }

    // 2. The registry entry of this car, wherever it stands now: entries before it may have gone
    // since the customer registered it under `n`. Each list loses exactly this car's entry.
    if (index != n)
        engine::Log::Print("{} was registered as car {} and leaves as car {}", gameObject()->name, n, index);
    fest->RemoveFromLotRegistry(gameObject());

    // 3. The diagnostic count.
    if (VehicleDatabase::curVehiclesOnLot > 0) VehicleDatabase::curVehiclesOnLot -= 1;

    // Sold: nobody taps, moves, washes or drives it any more. A panel open on it closes.
    stats->personAtCar = true;
    stats->SetVehicleSelectable(false);
    gameObject()->tag = "Untagged";
    if (VehicleInfoPopup* popup = fest->vehInfoPopup; popup && popup->objToMove.Get() == gameObject()) {
        popup->objToMove.Reset();
        popup->placeObjectScript = nullptr;
        popup->Close();
        fest->CloseCarStatPopup();
    }
    return true;
}

void VehicleLeaveLot::DriveOff(float delay) {
    if (!sold || driving_) return;
    driving_ = true;
    // The buyer gets in: the door shuts.
    GameSounds::PlayAt(engine::sound::kDoor, transform()->position(), GameSounds::kDoorVolume);
    StartCoroutine(Drive(delay));
}

engine::Routine VehicleLeaveLot::Drive(float delay) {
    if (delay > 0.0f) co_await engine::WaitForSeconds(delay);
    FindMarkers();
    // 4. Off the obstacle layer, then onto the mesh once the hole it cut is filled (next frame).
    if (obstacle) obstacle->SetEnabled(false);
    co_await engine::NextFrame();
    if (agent) {
        agent->SetEnabled(true);
        agent->SetStopped(false);
    }
    pt = 0;
    leaving = true;
    driveTime_ = 0.0f;
    if (!leaveLotPoint || !agent || !agent->SetDestination(leaveLotPoint->position())) {
        engine::Log::Print("{} has no way off the lot; it disappears where it stands", gameObject()->name);
        Gone();
    }
}

void VehicleLeaveLot::Update() {
    if (!leaving) return;
    driveTime_ += engine::Time::deltaTime();
    engine::Transform* goal = pt == 0 ? leaveLotPoint : leaveLotPointTwo;
    if (!goal || driveTime_ > kGiveUpSeconds) {
        if (goal) engine::Log::Print("{} did not reach the road in time", gameObject()->name);
        Gone();
        return;
    }
    dist = glm::distance(myTransform->position(), goal->position());
    if (dist > kArriveDistance) return;
    if (pt == 0) {
        pt = 1;
        if (!leaveLotPointTwo || !agent->SetDestination(leaveLotPointTwo->position())) Gone();
        return;
    }
    Gone();
}

void VehicleLeaveLot::Gone() {
    leaving = false;
    // Hidden at the end of its route, then let go, so a long game does not keep every sold car.
    gameObject()->SetActive(false);
    scene()->Destroy(gameObject());
}

}  // namespace game
