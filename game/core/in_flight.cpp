/*
 * Keeps a list of callbacks and runs them in the order they were registered; outside the tutorial,
 * leaving the lot runs them before saving, so the save is requested with everything settled.
 */
#include "game/core/in_flight.h"

#include "engine/core/scene_manager.h"
#include "game/core/play_state.h"
#include "game/core/save_request.h"

#include <vector>

namespace game {
namespace {
std::vector<std::function<bool()>>& Settlers() {
    static std::vector<std::function<bool()>> s;
    return s;
}
engine::StaticReset gReset([] { InFlight::Clear(); });
}  // namespace

void InFlight::Register(std::function<bool()> settle) {
    if (settle) Settlers().push_back(std::move(settle));
}

bool InFlight::SettleAll() {
    bool any = false;
    // A copy: a settlement may register or clear.
    const auto settlers = Settlers();
    // s() stands left of the || so that each settlement runs; the other way round, the first true
    // would skip the rest.
    for (const auto& s : settlers) any = s() || any;
    return any;
}

void InFlight::Clear() {
    Settlers().clear();
}

void SettleBeforeLeavingTheLot() {
    const bool settled = InFlight::SettleAll();
    if (TutorialRunning()) {
        if (SaveRequest::saver) SaveRequest::saver->Discard();
        return;
    }
    if (settled) SaveRequest::SaveDataToDisk();
}

}  // namespace game
