#pragma once
// How the game answers what the player does, in one place: a cue per event (the one hook the sound
// engine listens to), toasts at the top of the screen, a hint that stays while it matters, a refusal
// that says why ("Not enough cash: $1,500 needed"), and money that rises from where it moved (green
// up, red down) while the cash counter rolls to its new value.
//
// Every subsystem may call these: they use only the engine. The screens (toasts, hint, rising
// amounts) are built by the scene builder; without them the calls still play their cue and count.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

// One per thing a player notices happen. The sound engine plays one sound per cue.
enum class Cue {
    Sale,              // a car sold (the cash-register chime)
    Purchase,          // a vehicle, prop or upgrade bought (a lower chime)
    Hire,              // a salesperson or mechanic hired
    DeliveryOnTheWay,  // the truck set off with a bought vehicle (its engine)
    DeliveryArrived,   // the truck unloaded it at the lot (its horn)
    LevelUp,           // the player's level rose
    Refused,           // an action that could not be done now, and the reason shown
    Hint,              // a first-time hint appeared
};
const char* CueName(Cue c);

class Feedback {
  public:
    // The sound hook: told of every cue, in the frame it happens. Not reset with the scene (the audio
    // engine, or a test, sets and clears it).
    static inline void (*cueListener)(Cue) = nullptr;
    static void Play(Cue c);

    // A toast at the top of the screen: 2.5 s, at most two stacked, the newest on top. Plays `c`.
    static void Toast(const std::string& text, Cue c);
    // The refusal of an action, with its reason, on the lot's alert banner (the scene builder wires
    // `alertHandler`). Plays Cue::Refused.
    static inline void (*alertHandler)(const std::string& text) = nullptr;
    static void Refuse(const std::string& why);
    // "Not enough cash: $1,500 needed", the one text every unaffordable action says.
    static std::string NotEnoughCashText(long long price);
    static void NotEnoughCash(long long price);

    // A hint that stays until it is cleared or another replaces it (key names what it is about).
    static void ShowHint(const std::string& key, const std::string& text);
    static void ClearHint(const std::string& key);

    // Money moved by `amount`: the amount rises from where it happened. The place is, in this order:
    // a world point given this frame (the coin over a sold car), the control clicked this frame
    // (a Purchase or Upgrade button), else the cash counter.
    static void MoneyMoved(long long amount);
    static void MoneyAtWorld(glm::vec3 world);

    // What the player was last told (for tests and the inspector).
    static inline std::vector<Cue> played;
    static inline std::string lastRefusal;
};

// On a control that costs money (a purchase, an upgrade, a hire, an unlock): greys it while the cash is
// short of its price and, pressed anyway, says "Not enough cash: $1,500 needed". The action itself
// still does nothing when the cash is short; the gate only tells the player why. `price` gives the
// price now, or a negative number when the control has no price (locked, at its highest level).
class CashGate : public engine::Component {
  public:
    engine::Button* button = nullptr;
    std::function<long long()> price;

    // Puts a gate on `b` (the one way every such control is built). `says` false: the action shows
    // the same words in a panel of its own (the catalogue's), so the gate only greys.
    static CashGate* Guard(engine::Button* b, std::function<long long()> price, bool says = true);

    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override;
    // Whether the control shows as unaffordable now.
    bool shortOfCash() const { return short_; }

  private:
    bool short_ = false;
    long long shownPrice_ = 0;
};

// The toasts and the hint card, on the HUD's canvas.
class ToastStack : public engine::Component {
  public:
    static constexpr double kToastSeconds = 2.5;  // real seconds: a toast goes also while paused
    static constexpr size_t kMaxToasts = 2;
    static inline ToastStack* instance = nullptr;

    // Two cards, top first, and the hint card under them.
    engine::Image* cards[kMaxToasts] = {};
    engine::Text* texts[kMaxToasts] = {};
    engine::Image* hintCard = nullptr;
    engine::Text* hintText = nullptr;
    // The cards and the hint stand in this full-screen rect. While `keepClearOf` shows (the card that
    // says saves fail, in the same corner), the column moves down by `keepClearHeight`.
    engine::RectTransform* column = nullptr;
    const engine::GameObject* keepClearOf = nullptr;
    float keepClearHeight = 0.0f;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void Push(const std::string& text);
    void SetHint(const std::string& key, const std::string& text);
    void ClearHint(const std::string& key);

    // The toasts showing now, newest first.
    std::vector<std::string> Shown() const;
    // How far (canvas units) the toasts and the hint stand left of their place, clear of a window's
    // close control that would be under them.
    float aside() const { return aside_; }
    static constexpr float kInset = 16.0f;  // from the screen's top right corner
    const std::string& hintKey() const { return hintKey_; }

  private:
    void Layout();
    void KeepClear();
    float aside_ = 0.0f;
    struct Item {
        std::string text;
        double until;
    };
    std::deque<Item> items_;  // newest first
    std::string hintKey_;
    bool movedDown_ = false;
};

// Amounts rising from where money moved, on a canvas over the windows, and the cash counter rolling.
// Each amount stands on a small dark card of its own, so it reads over any button or figure (a red
// "-$100" over the red Fire button, "-$25,000" over the cash it came from).
class MoneyRise : public engine::Component {
  public:
    static constexpr double kRiseSeconds = 1.4;    // real seconds
    static constexpr float kRiseDistance = 70.0f;  // canvas units
    // An amount of the cash counter starts under the HUD's cash card and rises this far only, so it
    // never stands over the figure it changed.
    static constexpr float kCounterRise = 24.0f;
    static inline MoneyRise* instance = nullptr;

    engine::Transform* canvas = nullptr;  // where the amounts are drawn, over the windows
    // Where an amount over the lot (a sold car's) is drawn: under the windows, so a window opened
    // while it rises (the bonus round's offer) is never covered. Unset: `canvas`.
    engine::Transform* lotCanvas = nullptr;
    engine::Text* cashCounter = nullptr;  // the HUD's cash: amounts with no place of their own rise here

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void Add(long long amount);
    void WorldPoint(glm::vec3 world);
    // Makes `n` labels ahead (the scene builder does), so a money change adds no object to the scene
    // while a few amounts rise at once.
    void Prewarm(int n);

    // The amounts rising now (for the tests).
    struct Rising {
        engine::Text* text;
        glm::vec2 from;  // screen pixels
        double start;
        float distance;  // canvas units it rises
    };
    const std::vector<Rising>& rising() const { return rising_; }

  private:
    engine::Text* TakeLabel(engine::Transform* on);
    void Prewarm(engine::Transform* on, int n);
    struct Pending {
        long long amount;
        uint64_t frame;
    };
    std::vector<Pending> pending_;
    uint64_t worldFrame_ = ~0ull;
    glm::vec3 world_{0.0f};
    std::vector<Rising> rising_;
    std::vector<engine::Text*> idle_;  // on either canvas
};

}  // namespace game
