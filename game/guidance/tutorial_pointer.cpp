#include "game/guidance/tutorial_pointer.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/guidance/tutorial_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

// Puts a rect of the canvas (bottom-left origin, canvas units) at `pos` with `size`.
void PlaceAt(engine::RectTransform* r, glm::vec2 pos, glm::vec2 size) {
    r->anchorMin = r->anchorMax = {0.0f, 0.0f};
    r->pivot = {0.0f, 0.0f};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
}

}  // namespace

void TutorialPointer::Hide() {
    if (arrow) arrow->gameObject()->SetActive(false);
    if (frame) frame->gameObject()->SetActive(false);
}

void TutorialPointer::LateUpdate() {
    TutorialCard* card = tutorial ? tutorial->ShownCard() : nullptr;
    if (!canvas) return;
    const float k = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    const glm::vec2 c = canvas->size();
    auto* cardRect = card ? card->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    TutorialTarget t;
    const bool pointing = tutorial && TutorialRunning() && tutorial->CurrentTarget(t);
    // A card without its line is as much shorter.
    if (cardRect && card->height > 0.0f)
        cardRect->sizeDelta.y = pointing && !t.say.empty() ? card->height : card->height - card->sayHeight;
    const glm::vec2 s = cardRect ? cardRect->sizeDelta : glm::vec2(0.0f);
    const float bob = 6.0f * std::sin(static_cast<float>(engine::Time::unscaledTime()) * 6.0f);

    if (!pointing) {
        Hide();
        if (card && card->say) card->say->text.clear();
        // Nothing to point at (or the closing message after the end): the card stands at the top,
        // under the cash and the clock.
        if (cardRect) PlaceAt(cardRect, {(c.x - s.x) * 0.5f, c.y - s.y - 130.0f}, s);
        lastSide = card ? Side::Default : Side::None;
        return;
    }
    if (card && card->say) card->say->text = t.say;

    // The target in canvas units.
    const glm::vec2 mn = glm::vec2(t.rect.x, t.rect.y) / k, size = glm::vec2(t.rect.width, t.rect.height) / k;
    const glm::vec2 mx = mn + size, mid = (mn + mx) * 0.5f;
    if (frame) {
        frame->gameObject()->SetActive(true);
        PlaceAt(frame->rectTransform(), mn - glm::vec2(8.0f), size + glm::vec2(16.0f));
        frame->color.a = 0.75f + 0.25f * std::sin(static_cast<float>(engine::Time::unscaledTime()) * 4.0f);
    }

    // The card goes beside the target, on the side where it covers the fewest other controls (and
    // fits the window); ties go above a target in the lower half, below one in the upper half.
    struct Place {
        Side side;
        glm::vec2 pos;
    };
    const float cx = std::clamp(mid.x - s.x * 0.5f, kMargin, std::max(kMargin, c.x - s.x - kMargin));
    const float cy = std::clamp(mid.y - s.y * 0.5f, kMargin, std::max(kMargin, c.y - s.y - kMargin));
    std::vector<Place> places;
    const Place above{Side::Above, {cx, mx.y + kGap}}, below{Side::Below, {cx, mn.y - kGap - s.y}};
    if (mid.y < c.y * 0.5f) {
        places.push_back(above);
        places.push_back(below);
    } else {
        places.push_back(below);
        places.push_back(above);
    }
    places.push_back({Side::Left, {mn.x - kGap - s.x, cy}});
    places.push_back({Side::Right, {mx.x + kGap, cy}});
    auto fits = [&](glm::vec2 p) {
        return p.x >= kMargin - 0.5f && p.y >= kMargin - 0.5f && p.x + s.x <= c.x - kMargin + 0.5f &&
               p.y + s.y <= c.y - kMargin + 0.5f;
    };
    // The controls on screen now, but the target and the card's own.
    std::vector<engine::Rect> others;
    for (engine::Selectable* sel : scene()->FindObjectsOfType<engine::Selectable>()) {
        if (sel == t.control || !sel->IsInteractable()) continue;
        if (card && sel->transform()->IsChildOf(card->transform())) continue;
        auto* r = sel->gameObject()->GetComponent<engine::RectTransform>();
        if (!r) continue;
        const engine::Rect sr = r->ScreenRect();
        others.push_back({sr.x / k, sr.y / k, sr.width / k, sr.height / k});
    }
    auto covered = [&](glm::vec2 p) {
        const engine::Rect me{p.x, p.y, s.x, s.y};
        float area = 0.0f;
        for (const engine::Rect& o : others) {
            const engine::Rect i = me.Intersect(o);
            if (i.width > 0.0f && i.height > 0.0f) area += i.width * i.height;
        }
        return area;
    };
    Side side = Side::Default;
    glm::vec2 cardPos{(c.x - s.x) * 0.5f, c.y - s.y - 130.0f};
    float best = -1.0f;
    for (const Place& pl : places) {
        if (!fits(pl.pos)) continue;
        const float a = covered(pl.pos);
        if (best < 0.0f || a < best - 1.0f) {
            best = a;
            side = pl.side;
            cardPos = pl.pos;
        }
    }

    glm::vec2 arrowAt = mid;
    const char* sprite = "Arrow_Down";
    const float half = kArrowSize * 0.5f, lead = kGap * 0.5f;
    switch (side) {
        case Side::Above:
            arrowAt = {mid.x, mx.y + lead + bob};
            sprite = "Arrow_Down";
            break;
        case Side::Below:
            arrowAt = {mid.x, mn.y - lead - bob};
            sprite = "Arrow_Up";
            break;
        case Side::Left:
            arrowAt = {mn.x - lead - bob, mid.y};
            sprite = "Arrow_Right";
            break;
        case Side::Right:
            arrowAt = {mx.x + lead + bob, mid.y};
            sprite = "Arrow_Left";
            break;
        default:
            // A target too large for any side (a whole window): the card at the top, the arrow over
            // the target's top edge.
            arrowAt = {mid.x, std::min(mx.y, c.y - kArrowSize) - half + bob};
            break;
    }
    if (cardRect) PlaceAt(cardRect, cardPos, s);
    if (arrow) {
        arrow->gameObject()->SetActive(true);
        arrow->sprite = sprite;
        PlaceAt(arrow->rectTransform(), arrowAt - glm::vec2(half), glm::vec2(kArrowSize));
    }
    lastSide = side;
}

}  // namespace game
