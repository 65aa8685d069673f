#include "engine/kits/screen_transition.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void ScreenTransition::StartSwipe() {
    running_ = true;
    coveredSent_ = false;
    t_ = 0.0f;
    if (cover) cover->gameObject()->SetActive(true);
}

void ScreenTransition::Update() {
    if (!running_ || !cover) return;
    t_ = std::min(1.0f, t_ + Time::unscaledDeltaTime() / std::max(0.01f, duration));
    // First half sweeps in from the left, second half out to the right.
    auto* rt = cover->rectTransform();
    if (rt) {
        const float x = t_ < 0.5f ? (t_ * 2.0f - 1.0f) : (t_ - 0.5f) * 2.0f;
        rt->anchorMin = {x, 0.0f};
        rt->anchorMax = {x + 1.0f, 1.0f};
        rt->sizeDelta = {0, 0};
    }
    if (t_ >= 0.5f && !coveredSent_) {
        coveredSent_ = true;
        if (onCovered) onCovered();  // may load another scene: nothing of this object is used after
        return;
    }
    if (t_ >= 1.0f) {
        running_ = false;
        cover->gameObject()->SetActive(false);
    }
}

}  // namespace engine
