/*
 * Each setter stores one flag and recomputes the engine's time scale from all five, so the flags
 * may change in any order.
 */
#include "game/time/time_scale.h"

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace game {
namespace {
engine::StaticReset gReset([] { TimeScale::Reset(); });
}

float TimeScale::Decide() {
    // Tested first, so title with paused gives 1, not 0.
    if (title) return 1.0f;
    if (paused || summaryOpen || held) return 0.0f;
    return slowMotion ? kSlowMotion : kNormal;
}

float TimeScale::Apply() {
    engine::Time::timeScale = Decide();
    return engine::Time::timeScale;
}

void TimeScale::SetPaused(bool on) {
    paused = on;
    Apply();
}
void TimeScale::SetSummaryOpen(bool on) {
    summaryOpen = on;
    Apply();
}
void TimeScale::SetHeld(bool on) {
    held = on;
    Apply();
}
void TimeScale::SetSlowMotion(bool on) {
    slowMotion = on;
    Apply();
}

void TimeScale::SetTitle(bool on) {
    title = on;
    Apply();
}

// Clears only the flags; timeScale keeps its value until the next Apply.
void TimeScale::Reset() {
    paused = summaryOpen = held = slowMotion = title = false;
}

}  // namespace game
