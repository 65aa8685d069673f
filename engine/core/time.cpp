/*
 * Advances the game and real-time clocks once per frame and hands their values to the routine
 * code.
 */
#include "engine/core/time.h"

#include "engine/core/routine.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float realSeconds) {
    // A long stall counts as at most maximumDeltaTime, on the unscaled clock too. A timeScale of
    // 0.5 turns 0.02 into 0.01.
    const float real = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    unscaledDeltaTime_ = real;
    frameDelta_ = real * std::max(0.0f, timeScale);
    deltaTime_ = frameDelta_;
    time_ += frameDelta_;
    unscaledTime_ += real;
    ++frameCount_;
}

void Time::ResetClocks() {
    deltaTime_ = unscaledDeltaTime_ = frameDelta_ = 0.0f;
    time_ = unscaledTime_ = fixedTime_ = 0.0;
    frameCount_ = 0;
    inFixed_ = false;
}

namespace detail {
double GameTimeNow() {
    return Time::time();
}
double RealTimeNow() {
    return Time::unscaledTime();
}
}  // namespace detail

}  // namespace engine
