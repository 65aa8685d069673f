#pragma once
// The player's cash: held, shown as "$12,345" (red below zero), and the level locks of the
// construction items.
#include "engine/core/component.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class PlayerExperience;

class PlayerManager : public engine::Component {
  public:
    static inline int mCurrentCash = 0;
    static inline PlayerManager* playerMan = nullptr;
    // Told of every change made through UpdateMoneyAmount / UpdateMoney (the amount asked for, the
    // cash after it), so a checker can keep its own ledger. Not reset with the scene: its owner sets
    // and clears it.
    static inline void (*cashWatcher)(long long amount, int cashAfter) = nullptr;

    engine::Text* mMoneyText = nullptr;
    PlayerExperience* playXPscript = nullptr;
    std::vector<bool> lockStatus_Props;
    std::vector<engine::GameObject*> lockedIcons_Props;
    std::vector<engine::Button*> lockedBtns_Props;
    std::vector<int> levelsUnlocked;
    std::vector<engine::Button*> btns;

    // After a rise the cash shows green for this long (real seconds, so also while paused).
    static constexpr double kRiseShowSeconds = 1.5;

    // Asserts (by name) every reference the scene builder must set: the cash text, the experience
    // and the build cards with their locks. A cash keeper alone (no HUD) keeps the cash only.
    void CheckWiring() const;
    void Awake() override;
    void Start() override;
    void Update() override;  // rolls the counter; puts the cash back to its plain colour after a rise

    static void UpdateMoneyAmount(int amt);
    void UpdateMoney(int Amount, bool Add);
    static void UpdateMoneyText();
    // The counter rolls to a new cash figure over about this long (real seconds), so a player sees
    // the money move; the first figure, and one shown with ShowCashNow, stands at once.
    static constexpr double kRollSeconds = 0.6;
    static void ShowCashNow();
    long long shownCash() const { return shown_; }
    void CheckLocks();
    void UpdateBuildButtons();

    // Cash changes saturate at the ends of the 32-bit range instead of wrapping round.

  private:
    static void ChangeCash(long long amt);
    double risenUntil_ = -1.0;  // unscaled time until which the cash shows as risen
    long long shown_ = 0;       // the figure on the counter now
    long long rollFrom_ = 0;
    double rollStart_ = -1.0;  // unscaled time the roll began; < 0: not rolling
    bool shownOnce_ = false;
};

}  // namespace game
