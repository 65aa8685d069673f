/*
 * Runs a fill-and-collect cycle between a dumpster and its truck, and sets a vendor stand's
 * starting state. A full dumpster asks each frame until the truck accepts; the truck drives over,
 * waits, calls back Empty and returns. Empty clears the level and the request together, so the
 * next fill can call again.
 */
#include "game/festival/festival_pieces.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "game/core/festival_manager.h"
#include "game/vehicles/food_manager.h"

#include <algorithm>

namespace game {

// ---- the dumpster ----

void DumpsterFill::Update() {
    const int crowd = FestivalManager::totalCrowd;
    if (crowd <= 0) {
        fillLevel = 0.0f;  // nobody at the fair: nothing thrown away
    } else {
        // With the default rate, a crowd of 200 adds 10 a second and fills 100 in 10 seconds. The
        // cap makes the level land exactly on capacity.
        fillLevel = std::min(
            capacity, fillLevel + static_cast<float>(crowd) * fillPerVisitor * engine::Time::deltaTime());
    }
    const bool full = capacity > 0.0f && fillLevel >= capacity;
    for (engine::GameObject* t : trashObjects)
        if (t && t->activeSelf() != full) t->SetActive(full);
    // A refusal leaves the flag false, so the next frame asks again; an accepted call is not
    // repeated before Empty.
    if (full && !truckCalled && garbageTruck) truckCalled = garbageTruck->CollectTrash(this);
}

float DumpsterFill::FilledPercent() const {
    // Written as a negation so that a NaN capacity also gives 0.
    if (!(capacity > 0.0f)) return 0.0f;
    return std::clamp(fillLevel / capacity * 100.0f, 0.0f, 100.0f);
}

void DumpsterFill::Empty() {
    fillLevel = 0.0f;
    truckCalled = false;
    for (engine::GameObject* t : trashObjects)
        if (t) t->SetActive(false);
}

// ---- the garbage truck ----

bool GarbageTruck::CollectTrash(DumpsterFill* dumpster) {
    if (state_ != State::Parked || !dumpster || !agent) return false;
    dumpster_ = dumpster;
    agent->SetEnabled(true);
    const glm::vec3 to =
        dumpster->pickUpPoint ? dumpster->pickUpPoint->position() : dumpster->transform()->position();
    if (!agent->SetDestination(to)) {  // no way there: it stays where it is
        agent->SetEnabled(false);
        dumpster_ = nullptr;
        return false;
    }
    state_ = State::Driving;
    return true;
}

void GarbageTruck::Update() {
    if (!agent || (state_ != State::Driving && state_ != State::Returning)) return;
    // A path still being worked out does not count as an arrival.
    if (agent->pathPending() || agent->remainingDistance() > kArriveDistance) return;
    if (state_ == State::Driving) {
        state_ = State::Emptying;
        agent->SetStopped(true);
        // Update ignores the Emptying state, so this timer alone moves the truck on.
        Invoke(&GarbageTruck::EmptyIt, kEmptySeconds);
    } else {
        state_ = State::Parked;
        agent->SetEnabled(false);  // parked: off the mesh until the next call
    }
}

void GarbageTruck::EmptyIt() {
    if (dumpster_) dumpster_->Empty();
    dumpster_ = nullptr;
    state_ = State::Returning;
    // Lifts the stop set on arrival, which would otherwise hold the truck for the way back.
    agent->SetStopped(false);
    // With no park point or no way there, it parks where it stands and can take another call.
    if (!parkPoint || !agent->SetDestination(parkPoint->position())) {
        state_ = State::Parked;
        agent->SetEnabled(false);
    }
}

// ---- the vendor stands ----

void VendorProperties::Start() {
    if (!foodMan) foodMan = FoodManager::foodMan;
    productivity = 0.5f;
    MoneyMade = 0;
    canGotoVendor = foodMan && foodMan->VendorStock(vendorNumber) > 0;
}

}  // namespace game
