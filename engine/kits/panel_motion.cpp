/*
 * Slides or scales a panel while fading it, driven by one progress value that runs from 0 to 1 for
 * both opening and closing. Open and Close only pick the direction and restart the progress;
 * Update advances it and has Apply turn it into position or scale and alpha. The resting position
 * is captured once, before any offset is applied, because every later offset is measured from it.
 */
#include "engine/kits/panel_motion.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void PanelMotion::Awake() {
    rect_ = gameObject()->GetComponent<RectTransform>();
    group_ = gameObject()->GetComponent<CanvasGroup>();
    if (!group_) group_ = gameObject()->AddComponent<CanvasGroup>();
    if (rect_ && !homeKnown_) {
        home_ = rect_->anchoredPosition;
        homeKnown_ = true;
    }
    if (!stateKnown_) {
        stateKnown_ = true;
        open_ = gameObject()->activeSelf();
    }
}

void PanelMotion::Open() {
    if (!rect_) Awake();
    stateKnown_ = true;
    gameObject()->SetActive(true);
    if (open_ && t_ >= 1.0f) return;
    open_ = true;
    t_ = 0.0f;
    Apply(0.0f);
}

void PanelMotion::Close() {
    stateKnown_ = true;
    if (!open_) {
        gameObject()->SetActive(false);
        return;
    }
    open_ = false;
    t_ = 0.0f;
    if (!gameObject()->activeInHierarchy()) gameObject()->SetActive(false);
}

void PanelMotion::Apply(float k) {
    // k: 0 = away, 1 = home; eased.
    const float e = 1.0f - (1.0f - k) * (1.0f - k);
    // The offset shrinks as e nears 1: k = 0.5 gives e = 0.75, so a distance of 420 leaves the
    // panel 105 units from home.
    glm::vec2 off{0.0f};
    switch (from) {
        case From::Right:
            off = {distance, 0};
            break;
        case From::Left:
            off = {-distance, 0};
            break;
        case From::Top:
            off = {0, distance};
            break;
        case From::Bottom:
            off = {0, -distance};
            break;
        case From::Scale:
            break;
    }
    if (rect_) rect_->anchoredPosition = home_ + off * (1.0f - e);
    if (from == From::Scale) {
        const float s = 0.85f + 0.15f * e;
        transform()->SetLocalScale({s, s, 1.0f});
    }
    if (group_) group_->alpha = e;
}

void PanelMotion::Update() {
    if (t_ >= 1.0f) return;
    t_ = std::min(1.0f, t_ + (duration > 0 ? Time::unscaledDeltaTime() / duration : 1.0f));
    // Closing plays the same curve backwards: a quarter of the way through, Apply gets 0.75.
    Apply(open_ ? t_ : 1.0f - t_);
    if (t_ >= 1.0f && !open_) {
        gameObject()->SetActive(false);
        Apply(1.0f);  // back home, ready for the next open
    }
}

}  // namespace engine
