#pragma once
// The HUD's speed steps (1x, 2x, 4x): a multiplier on the real seconds the app hands to each frame,
// on top of the game's own time scale. The game's HUD sets it; the windowed app reads it. Headless
// runs step at a fixed 1/60 s and ignore it. Loading a scene puts it back to 1x.
#include "engine/core/scene_manager.h"

#include <algorithm>

namespace engine {

struct GameSpeed {
    static constexpr float kSteps[] = {1.0f, 2.0f, 4.0f};
    static inline float multiplier = 1.0f;

    // Sets one of the steps (an index out of range is clamped).
    static void SetStep(int i) { multiplier = kSteps[std::clamp(i, 0, 2)]; }
    // The step shown as active: the one nearest to the multiplier.
    static int Step() { return multiplier >= 3.0f ? 2 : (multiplier >= 1.5f ? 1 : 0); }
    // Real seconds of one frame as the scene should see them.
    static float Scale(float realSeconds) { return realSeconds * std::clamp(multiplier, 0.0f, 8.0f); }
};

inline StaticReset gGameSpeedReset([] { GameSpeed::multiplier = 1.0f; });

}  // namespace engine
