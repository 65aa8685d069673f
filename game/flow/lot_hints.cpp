#include "game/flow/lot_hints.h"

#include "engine/core/time.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/customers/npc_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_statistics.h"

namespace game {

bool LotHints::CarsWithoutTraffic() {
    const FestivalManager* fest = FestivalManager::mThisManager;
    MarketingManager* mm = MarketingManager::marketMan;
    if (!fest || !mm || fest->vehStats.empty()) return false;
    if (NPCManager::npcMan && !NPCManager::npcMan->curCustomers.empty()) return false;
    for (const VehicleStatistics* v : fest->vehStats) {
        const MarketingManager::Line* line = v ? mm->LineOf(v->drivingVehicleType) : nullptr;
        if (line && line->peopleMin > 0) return false;  // customers for this car are on their way
    }
    return true;
}

bool LotHints::EmptyLot() {
    const FestivalManager* fest = FestivalManager::mThisManager;
    const FoodManager* food = FoodManager::foodMan;
    if (!fest || !food || !fest->vehStats.empty()) return false;
    return food->canBuyCars;  // false while a bought car is on its way or waits to be parked
}

void LotHints::Watch::Step(bool holds, float dt) {
    if (!holds) {
        waited = 0.0f;
        if (shown) Feedback::ClearHint(key);
        shown = false;
        return;
    }
    waited += dt;
    // Another hint showing (the happy buyer's marker right after a sale) is left to finish first.
    const bool free = !ToastStack::instance || ToastStack::instance->hintKey().empty();
    if (!shown && waited >= kWaitSeconds && free) {
        Feedback::ShowHint(key, text);
        shown = true;
    }
}

void LotHints::Update() {
    // On the lot itself: not while a window (the bonus round's cards among them) stands over it.
    const bool playing = !TutorialRunning() && !FestivalManager::windowOpen;
    const float dt = engine::Time::unscaledDeltaTime();
    // The two never hold at once (cars on the lot, or none); the one that stops clears its card first.
    noCustomers_.Step(playing && CarsWithoutTraffic(), dt);
    emptyLot_.Step(playing && EmptyLot(), dt);
}

}  // namespace game
