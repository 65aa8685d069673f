/*
 * Keeps the interface in one of two arrangements, upright or landscape, comparing the screen's
 * height with its width each frame and acting only when the answer changes. A turn switches the
 * canvases' reference size first, then places the registered pieces, then the window cards, and
 * calls the onTurn listeners last, so they find the rects already in place. Each piece is stored
 * with both of its placements, so a turn overwrites the rect instead of adjusting what it finds
 * there. A separate component enlarges small text while the shared instance reports upright.
 */
#include "game/ui/upright_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"

#include <algorithm>

namespace game::ui {
namespace {
engine::StaticReset gReset([] { UprightLayout::instance = nullptr; });
}  // namespace

bool IsUprightScreen() {
    // A square screen counts as landscape.
    return engine::Screen::height > engine::Screen::width;
}

Placement Placement::Of(const engine::RectTransform* rt) {
    Placement p;
    p.anchorMin = rt->anchorMin;
    p.anchorMax = rt->anchorMax;
    p.pivot = rt->pivot;
    p.pos = rt->anchoredPosition;
    p.size = rt->sizeDelta;
    p.scale = rt->gameObject()->transform()->localScale().x;
    return p;
}

void Placement::ApplyTo(engine::RectTransform* rt) const {
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->gameObject()->transform()->SetLocalScale({scale, scale, 1.0f});
}

Placement Placement::At(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    Placement p;
    p.anchorMin = p.anchorMax = p.pivot = anchor;
    p.pos = pos;
    p.size = size;
    return p;
}

Placement Placement::Across(float anchorY, float pivotY, float y, float height, float inset) {
    Placement p;
    p.anchorMin = {0.0f, anchorY};
    p.anchorMax = {1.0f, anchorY};
    p.pivot = {0.5f, pivotY};
    p.pos = {0.0f, y};
    // The anchors span the parent's width, so size.x is a difference from that width: an inset of
    // 12 gives -24, leaving 12 free at each side.
    p.size = {-2.0f * inset, height};
    return p;
}

void UprightMinText::LateUpdate() {
    const bool up = UprightLayout::instance && UprightLayout::instance->upright();
    if (!up && kept_.empty()) return;
    if (!up) {
        for (const auto& [ptr, k] : kept_)
            if (engine::Text* t = k.text.Get()) t->fontSize = k.size;
        kept_.clear();
        return;
    }
    Collect(transform(), 1.0f, up);
}

void UprightMinText::Collect(engine::Transform* t, float scale, bool up) {
    scale *= t->localScale().x;
    if (auto* text = t->gameObject()->GetComponent<engine::Text>()) {
        const auto* rt = text->rectTransform();
        const engine::Canvas* c = rt ? rt->canvas() : nullptr;
        const float px = (c ? c->scaleFactor() : 1.0f) * scale;
        auto known = kept_.find(text);
        // The key is a raw address, which a new text may reuse after the old one is gone; the weak
        // reference tells them apart, so the new text's own size is recorded afresh.
        if (known == kept_.end() || known->second.text.Get() != text)
            known =
                kept_.insert_or_assign(text, Kept{engine::Weak<engine::Text>(text), text->fontSize}).first;
        const float own = known->second.size;
        // Worked out from the recorded size, not the current one, so repeated frames do not add
        // up. With minPixels 14 and 0.5 pixels per unit, a size of 20 becomes 28.
        if (up && px > 0.0f) text->fontSize = std::max(own, minPixels / px);
    }
    for (engine::Transform* ch : t->children())
        if (ch->gameObject()->activeSelf()) Collect(ch, scale, up);
}

void UprightLayout::Awake() {
    instance = this;
}

void UprightLayout::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UprightLayout::Add(engine::RectTransform* rect, const Placement& upright) {
    if (!rect) return;
    // The landscape placement is read from the rect now, so a piece must be added while it still
    // stands where landscape wants it.
    moves_.push_back({engine::Weak<engine::RectTransform>(rect), upright, Placement::Of(rect)});
    if (state_ == 1) upright.ApplyTo(rect);
}

void UprightLayout::LateUpdate() {
    Apply();
}

void UprightLayout::Apply() {
    const bool up = IsUprightScreen();
    if (state_ == (up ? 1 : 0)) return;
    Turn(up);
}

void UprightLayout::Turn(bool up) {
    state_ = up ? 1 : 0;
    engine::Scene* s = scene();
    for (engine::Canvas* c : s->FindObjectsOfType<engine::Canvas>(true))
        c->referenceResolution = up ? kUprightReference : glm::vec2(1280.0f, 720.0f);
    // Gathered once, before this first turn moves a card, so Placement::Of reads the landscape
    // placement.
    if (!sheetsFound_) {
        sheetsFound_ = true;
        for (SheetCard* card : s->FindObjectsOfType<SheetCard>(true))
            if (auto* rt = card->gameObject()->GetComponent<engine::RectTransform>())
                sheets_.push_back(
                    {engine::Weak<engine::RectTransform>(rt), Placement::Of(rt), card->uprightSize});
    }
    for (const Move& m : moves_)
        if (engine::RectTransform* rt = m.rect.Get()) (up ? m.upright : m.landscape).ApplyTo(rt);
    const glm::vec2 canvas = kUprightReference;
    for (const Sheet& sh : sheets_) {
        engine::RectTransform* rt = sh.rect.Get();
        if (!rt) continue;
        if (!up) {
            sh.landscape.ApplyTo(rt);
            continue;
        }
        // A full-width sheet from the bottom; a landscape card wider than the screen is scaled to fit.
        const glm::vec2 size = sh.uprightSize.x > 0.0f ? sh.uprightSize : sh.landscape.size;
        const float room = canvas.x - 2.0f * kSheetMargin;
        const float k = std::min(
            {1.0f, room / std::max(1.0f, size.x), (canvas.y - 2.0f * kSheetMargin) / std::max(1.0f, size.y)});
        // Room is 704 units. A card 1000 wide gets k = 0.704 and keeps its width, drawn 704 wide;
        // one 500 wide keeps k = 1 and is widened to 704.
        Placement p = Placement::At({0.5f, 0.0f}, {0.0f, kSheetMargin}, {std::max(size.x, room / k), size.y});
        p.scale = k;
        p.ApplyTo(rt);
    }
    for (auto& f : onTurn) f(up);
}

}  // namespace game::ui
