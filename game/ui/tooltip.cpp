/*
 * Watches the mouse in each late update, finds the tooltip beneath it and moves one shared card to
 * the pointer. hovered_, last_ and since_ time the rest; shown_ is what the card displays and is
 * set only once that time has run out. MakeTooltipCanvas builds the card and label; without a card
 * the timing still runs but nothing is drawn.
 */
#include "game/ui/tooltip.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_builder.h"

#include <algorithm>

namespace game::ui {

Tooltip* Tooltip::On(engine::GameObject* target, const std::string& text) {
    if (!target) return nullptr;
    auto* t = target->AddComponent<Tooltip>();
    t->text = text;
    return t;
}

void TooltipShower::LateUpdate() {
    const glm::vec2 p = engine::Input::mousePosition();
    const double now = engine::Time::unscaledTime();
    // The walk up from the topmost graphic takes the nearest enabled Tooltip, so a graphic inside
    // a button finds the button's.
    const Tooltip* over = nullptr;
    // A mouse resting: no touch, no button held.
    if (engine::Input::touchCount() == 0 && !engine::Input::GetMouseButton(0) &&
        !engine::Input::GetMouseButton(1))
        if (const engine::UISystem* ui = engine::UISystem::Of(scene()))
            if (engine::Graphic* g = ui->RaycastTop(p))
                for (engine::Transform* t = g->gameObject()->transform(); t && !over; t = t->parent())
                    if (auto* tip = t->gameObject()->GetComponent<Tooltip>();
                        tip && tip->isActiveAndEnabled())
                        over = tip;
    // last_ moves only here, so slow drift adds up: three steps of 3 pixels one way reach 9 and
    // restart the clock. A tip already shown stays while the pointer remains on its control.
    if (over != hovered_ || glm::distance(p, last_) > 6.0f) {
        hovered_ = over;
        since_ = now;
        last_ = p;
        if (shown_ != over) shown_ = nullptr;
    }
    if (over && !shown_ && now - since_ >= kRestSeconds) shown_ = over;
    if (!card) return;
    card->gameObject()->SetActive(shown_ != nullptr);
    if (!shown_) return;
    if (label) label->text = shown_->text;
    // Above the pointer, inside the screen.
    engine::RectTransform* rt = card->rectTransform();
    const engine::Canvas* c = rt->canvas();
    // Pixels divided by k are canvas units; the lower bound keeps k from being zero.
    const float k = c ? std::max(0.01f, c->scaleFactor()) : 1.0f;
    const glm::vec2 size = rt->sizeDelta, screen{engine::Screen::width / k, engine::Screen::height / k};
    // This is the card's centre: a card 48 high sits 52 above the pointer, leaving a gap of 28.
    glm::vec2 at = p / k + glm::vec2(0.0f, 28.0f + size.y * 0.5f);
    if (at.y + size.y * 0.5f > screen.y - 4.0f) at.y = p.y / k - 28.0f - size.y * 0.5f;
    at.x = std::clamp(at.x, size.x * 0.5f + 4.0f, screen.x - size.x * 0.5f - 4.0f);
    rt->anchoredPosition = at;
}

TooltipShower* MakeTooltipCanvas(engine::Scene& scene) {
    engine::GameObject* canvas = MakeCanvas(scene, "TooltipCanvas", 90);
    auto* shower = canvas->AddComponent<TooltipShower>();
    engine::Image* card =
        Panel(canvas->transform(), "Tooltip", kBottomLeft, {0, 0}, {360, 48}, colour::kInk, 10.0f);
    // LateUpdate computes the card's centre from the bottom left, hence this pivot and the anchor
    // above.
    card->rectTransform()->pivot = {0.5f, 0.5f};
    card->raycastTarget = false;  // never in the way of the control it describes
    shower->card = card;
    shower->label = Label(card->transform(), "Text", "", kCentre, {0, 0}, {344, 44}, 18.0f, colour::kOnDark);
    card->gameObject()->SetActive(false);
    return shower;
}

}  // namespace game::ui
