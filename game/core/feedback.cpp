/*
 * Turns game events into cues, toasts, refusals, hints and rising money amounts. Feedback's static
 * calls record and announce the cue, then pass any text or amount to the ToastStack or MoneyRise
 * that registered itself in Awake. Those two only queue what they are given; expiry, placing and
 * fading happen in their LateUpdate on unscaled time. CashGate compares a control's price with the
 * player's cash each frame and remembers the result for the next press.
 */
#include "game/core/feedback.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/player_manager.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/ui/upright_layout.h"

#include <algorithm>

namespace game {
namespace {
// These statics would otherwise carry pointers and records over from one scene's objects to the
// next.
engine::StaticReset gReset([] {
    ToastStack::instance = nullptr;
    MoneyRise::instance = nullptr;
    Feedback::alertHandler = nullptr;
    Feedback::played.clear();
    Feedback::lastRefusal.clear();
});
}  // namespace

const char* CueName(Cue c) {
    switch (c) {
        case Cue::Sale:
            return "Sale";
        case Cue::Purchase:
            return "Purchase";
        case Cue::Hire:
            return "Hire";
        case Cue::DeliveryOnTheWay:
            return "DeliveryOnTheWay";
        case Cue::DeliveryArrived:
            return "DeliveryArrived";
        case Cue::LevelUp:
            return "LevelUp";
        case Cue::Refused:
            return "Refused";
        case Cue::Hint:
            return "Hint";
    }
    // The switch has no default, so compilers can warn when a new cue is left out; only a value
    // outside the enum gets here.
    return "?";
}

// ---- Feedback ----

void Feedback::Play(Cue c) {
    played.push_back(c);
    // Keeps the last 64 cues: the 65th pushes out the oldest.
    if (played.size() > 64) played.erase(played.begin());
    if (cueListener) cueListener(c);
}

void Feedback::Toast(const std::string& text, Cue c) {
    Play(c);
    if (ToastStack::instance) ToastStack::instance->Push(text);
}

void Feedback::Refuse(const std::string& why) {
    lastRefusal = why;
    Play(Cue::Refused);
    if (alertHandler) alertHandler(why);
}

std::string Feedback::NotEnoughCashText(long long price) {
    return "Not enough cash: " + FormatMoney(price) + " needed";
}

void Feedback::NotEnoughCash(long long price) {
    Refuse(NotEnoughCashText(price));
}

void Feedback::ShowHint(const std::string& key, const std::string& text) {
    if (!ToastStack::instance) return;
    // Compared before SetHint replaces the key. A caller may therefore repeat the same hint, even
    // with new text, and hear the cue once.
    if (ToastStack::instance->hintKey() != key) Play(Cue::Hint);
    ToastStack::instance->SetHint(key, text);
}

void Feedback::ClearHint(const std::string& key) {
    if (ToastStack::instance) ToastStack::instance->ClearHint(key);
}

void Feedback::MoneyMoved(long long amount) {
    if (amount != 0 && MoneyRise::instance) MoneyRise::instance->Add(amount);
}

void Feedback::MoneyAtWorld(glm::vec3 world) {
    if (MoneyRise::instance) MoneyRise::instance->WorldPoint(world);
}

// ---- CashGate ----

CashGate* CashGate::Guard(engine::Button* b, std::function<long long()> price, bool says) {
    if (!b) return nullptr;
    auto* g = b->gameObject()->AddComponent<CashGate>();
    g->button = b;
    g->price = std::move(price);
    // Judged at once, so the control is already grey and shortOfCash() already right before the
    // first regular LateUpdate.
    g->LateUpdate();
    if (!says) return g;
    // Judged on what the control showed when it was pressed: the action answers the same cash, and a
    // listener after it would see the cash it spent.
    b->onClick.AddListener([g] {
        if (g->short_) Feedback::NotEnoughCash(g->shownPrice_);
    });
    return g;
}

void CashGate::LateUpdate() {
    const long long p = price ? price() : -1;
    // A negative price means there is none and is never short. Cash equal to the price is enough:
    // 1500 buys at 1500, 1499 does not.
    short_ = p >= 0 && PlayerManager::mCurrentCash < p;
    shownPrice_ = p;
    if (button) button->dimmed = short_;
}

// ---- ToastStack ----

void ToastStack::Awake() {
    instance = this;
    Layout();
}

void ToastStack::OnDestroy() {
    // If a newer stack has already registered itself, its pointer must survive this one's end.
    if (instance == this) instance = nullptr;
}

void ToastStack::Push(const std::string& text) {
    // Every toast lives equally long and goes in at the front, so the back one always expires
    // first; LateUpdate relies on this and looks only at the back.
    items_.push_front({text, engine::Time::unscaledTime() + kToastSeconds});
    while (items_.size() > kMaxToasts) items_.pop_back();
    Layout();
}

void ToastStack::SetHint(const std::string& key, const std::string& text) {
    hintKey_ = key;
    if (hintText) hintText->text = text;
    Layout();
}

void ToastStack::ClearHint(const std::string& key) {
    // Clearing an old key must not take down the hint that has since replaced it.
    if (hintKey_ != key) return;
    hintKey_.clear();
    Layout();
}

std::vector<std::string> ToastStack::Shown() const {
    std::vector<std::string> out;
    for (const Item& i : items_) out.push_back(i.text);
    return out;
}

void ToastStack::LateUpdate() {
    const double now = engine::Time::unscaledTime();
    const size_t before = items_.size();
    while (!items_.empty() && items_.back().until <= now) items_.pop_back();
    if (items_.size() != before) Layout();
    const bool down = keepClearOf && keepClearOf->activeInHierarchy();
    if (column && down != movedDown_) {
        movedDown_ = down;
        column->anchoredPosition.y = down ? -keepClearHeight : 0.0f;
    }
    KeepClear();
}

void ToastStack::KeepClear() {
    // Upright, the toasts stand across the screen under the HUD, clear of the sheets' close controls.
    if (ui::IsUprightScreen()) {
        aside_ = 0.0f;  // the upright layout places them; turned back, it gives them their place again
        return;
    }
    static_assert(kMaxToasts == 2, "the cards below are the two toasts and the hint");
    float aside = 0.0f;
    // Any one of the cards will do here, as it only supplies the canvas scale.
    if (engine::Image* any = hintCard ? hintCard : cards[0]) {
        const engine::Canvas* c = any->rectTransform()->canvas();
        const float scale = c ? std::max(0.01f, c->scaleFactor()) : 1.0f;
        // The band the toasts and the hint take at their own place, in screen pixels.
        float right = 0.0f, left = 1e9f, bottom = 1e9f, top = 0.0f;
        for (engine::Image* img : {cards[0], cards[1], hintCard}) {
            if (!img || !img->gameObject()->activeSelf()) continue;
            const engine::Rect r = img->rectTransform()->ScreenRect();
            // The present shift is added back so the overlap is judged at the cards' own place.
            // Judged where they stand, shifted cards would overlap nothing, return, overlap again
            // and flicker.
            const float x = r.x + aside_ * scale;  // where it stands with no shift
            left = std::min(left, x);
            right = std::max(right, x + r.width);
            bottom = std::min(bottom, r.y);
            top = std::max(top, r.y + r.height);
        }
        float clearLeft = right;
        for (const ui::ClearOfToasts* k : ui::ClearOfToasts::shown) {
            const engine::Rect r = k->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
            const bool under = r.x < right && r.x + r.width > left && r.y < top && r.y + r.height > bottom;
            if (under) clearLeft = std::min(clearLeft, r.x);
        }
        // With right at 1900 pixels, the leftmost overlapping control at 1840 and scale 2, the
        // shift is 60 / 2 + 8 = 38 canvas units. With no card showing, the band is empty and the
        // shift is 0.
        if (clearLeft < right) aside = (right - clearLeft) / scale + 8.0f;
    }
    if (aside == aside_) return;
    aside_ = aside;
    for (engine::Image* img : {cards[0], cards[1], hintCard})
        if (img) img->rectTransform()->anchoredPosition.x = -kInset - aside_;
}

void ToastStack::Layout() {
    for (size_t i = 0; i < kMaxToasts; ++i) {
        if (!cards[i]) continue;
        const bool on = i < items_.size();
        cards[i]->gameObject()->SetActive(on);
        if (on && texts[i]) texts[i]->text = items_[i].text;
    }
    if (hintCard) hintCard->gameObject()->SetActive(!hintKey_.empty());
}

// ---- MoneyRise ----

void MoneyRise::Awake() {
    instance = this;
}

void MoneyRise::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MoneyRise::Add(long long amount) {
    // Only queued here. The place is chosen in LateUpdate, so the world point may be given before
    // or after the amount within a frame.
    pending_.push_back({amount, engine::Time::frameCount()});
}

void MoneyRise::WorldPoint(glm::vec3 world) {
    world_ = world;
    worldFrame_ = engine::Time::frameCount();
}

void MoneyRise::Prewarm(int n) {
    Prewarm(canvas, n);
    // A label stays on the canvas it was built on, so each canvas needs its own stock.
    if (lotCanvas && lotCanvas != canvas) Prewarm(lotCanvas, n);
}

void MoneyRise::Prewarm(engine::Transform* on, int n) {
    if (!on) return;
    for (int i = 0; i < n; ++i) {
        engine::Image* card =
            ui::Panel(on, "Rising Amount", ui::kBottomLeft, {0, 0}, {160, 44}, ui::colour::kBar, 22.0f);
        // A rising card passes over buttons and must not catch their clicks.
        card->raycastTarget = false;
        card->rectTransform()->pivot = {0.5f, 0.5f};
        engine::Text* t = ui::Label(card->transform(), "Text", "", ui::kCentre, {0, 0}, {160, 44}, 26.0f,
                                    ui::colour::kMoneyRiseOnDark, engine::TextAnchor::MiddleCenter, true);
        // The label stretches with its card, so setting the card's width later is enough.
        t->rectTransform()->SetAnchors({0, 0}, {1, 1})->sizeDelta = {0, 0};
        card->gameObject()->SetActive(false);
        idle_.push_back(t);
    }
}

namespace {
// The card of a rising amount (the label's parent) and its width for a text of `chars` letters.
engine::Image* CardOf(engine::Text* t) {
    engine::Transform* p = t->transform()->parent();
    return p ? p->gameObject()->GetComponent<engine::Image>() : nullptr;
}
// Five letters, as in "-$100", give 28 + 85 = 113 units.
float CardWidth(size_t chars) {
    return 28.0f + 17.0f * static_cast<float>(chars);
}
}  // namespace

// Takes the most recently returned idle label on the given canvas and makes one when there is
// none. Null comes back when no label can be made, as with a null canvas.
engine::Text* MoneyRise::TakeLabel(engine::Transform* on) {
    const auto onCanvas = [on](engine::Text* t) {
        engine::Image* card = CardOf(t);
        return card && card->transform()->parent() == on;
    };
    auto it = std::find_if(idle_.rbegin(), idle_.rend(), onCanvas);
    if (it == idle_.rend()) {
        Prewarm(on, 1);
        it = std::find_if(idle_.rbegin(), idle_.rend(), onCanvas);
        if (it == idle_.rend()) return nullptr;
    }
    engine::Text* t = *it;
    // A reverse iterator's base() lies one past its element, so the step forward is what makes
    // erase hit the label just taken.
    idle_.erase(std::next(it).base());
    if (engine::Image* card = CardOf(t)) card->gameObject()->SetActive(true);
    return t;
}

void MoneyRise::LateUpdate() {
    const uint64_t frame = engine::Time::frameCount();
    const double now = engine::Time::unscaledTime();
    for (const Pending& p : pending_) {
        glm::vec2 from{0.0f};
        float distance = kRiseDistance;
        engine::Transform* on = canvas;
        // The previous frame counts too, for a point given after that frame's LateUpdate had run.
        // A world point goes ahead of a click and serves every amount pending now.
        if (worldFrame_ == frame || worldFrame_ + 1 == frame) {
            if (lotCanvas) on = lotCanvas;
            if (engine::Camera* cam = engine::Camera::main()) {
                const glm::vec3 s = cam->WorldToScreenPoint(world_);
                from = {s.x, s.y};
            }
        } else if (engine::UISystem::lastClickFrame == p.frame) {
            // Matched against the frame the money moved in, not the present one, so an amount
            // queued late still finds its click.
            from = engine::UISystem::lastClickPoint;
        } else if (cashCounter) {
            // Under the HUD's cash card (the counter's own rect when it stands alone), where the new
            // figure is read, rising a little towards it.
            engine::RectTransform* rt = cashCounter->rectTransform();
            if (engine::Transform* parent = rt->transform()->parent())
                if (auto* prt = parent->gameObject()->GetComponent<engine::RectTransform>()) rt = prt;
            const engine::Rect r = rt->ScreenRect();
            const engine::Canvas* c = cashCounter->rectTransform()->canvas();
            const float scale = c ? std::max(0.01f, c->scaleFactor()) : 1.0f;
            // Upright, the amount ends level with the card's middle. Otherwise it starts 54 units
            // below the card's bottom edge and rises 24; with half its own height of 44 taken off,
            // its top stops 8 units short of the cash card.
            if (ui::IsUprightScreen())  // the clock stands under the cash card: beside it, then
                from = {r.x + r.width + 100.0f * scale, r.y + r.height * 0.5f - kCounterRise * scale};
            else
                from = {r.x + 110.0f * scale, r.y - (22.0f + 8.0f + kCounterRise) * scale};
            distance = kCounterRise;
        }
        engine::Text* t = TakeLabel(on);
        // An amount without a label is dropped, since the queue is cleared after this loop.
        if (!t) continue;
        t->text = FormatMoneyChange(p.amount);
        t->color = p.amount > 0 ? ui::colour::kMoneyRiseOnDark : ui::colour::kMoneyFallOnDark;
        if (engine::Image* card = CardOf(t)) card->rectTransform()->sizeDelta.x = CardWidth(t->text.size());
        rising_.push_back({t, from, now, distance});
    }
    pending_.clear();
    // The index advances only when nothing was erased, because erasing moves the next amount into
    // the same slot.
    for (size_t i = 0; i < rising_.size();) {
        Rising& r = rising_[i];
        engine::Image* card = CardOf(r.text);
        const float k = static_cast<float>((now - r.start) / kRiseSeconds);
        if (k >= 1.0f) {
            if (card) card->gameObject()->SetActive(false);
            // The label goes back hidden for TakeLabel to use again; text, colour and width are
            // set anew at that time.
            idle_.push_back(r.text);
            rising_.erase(rising_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        engine::RectTransform* rt = card ? card->rectTransform() : r.text->rectTransform();
        const engine::Canvas* c = rt->canvas();
        const float scale = c ? std::max(0.01f, c->scaleFactor()) : 1.0f;
        // The start is in screen pixels and the rise in canvas units, so only the start is divided
        // by the scale.
        rt->anchoredPosition = r.from / scale + glm::vec2(0.0f, r.distance * k);
        // Full for the first half, then fading out, card and figure alike.
        const float a = k < 0.5f ? 1.0f : std::max(0.0f, 1.0f - (k - 0.5f) * 2.0f);
        r.text->color.a = a;
        // The card's own colour is partly see-through or not by kBar.a, so the fade multiplies it:
        // at k 0.75 a is 0.5 and the card has half its usual alpha.
        if (card) card->color.a = ui::colour::kBar.a * a;
        ++i;
    }
}

}  // namespace game
