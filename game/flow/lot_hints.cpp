#include "game/flow/lot_hints.h"

#include "engine/core/time.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/customers/npc_manager.h"
#include "game/growth/marketing_manager.h"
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

void LotHints::Update() {
    const bool holds = !TutorialRunning() && CarsWithoutTraffic();
    if (!holds) {
        waited_ = 0.0f;
        if (shown_) Feedback::ClearHint(kNoCustomersKey);
        shown_ = false;
        return;
    }
    waited_ += engine::Time::deltaTime();
    if (!shown_ && waited_ >= kWaitSeconds) {
        Feedback::ShowHint(kNoCustomersKey, kNoCustomersText);
        shown_ = true;
    }
}

}  // namespace game
