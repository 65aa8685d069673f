/*
 * Keeps the player's cash as one static figure, draws it on a counter that rolls towards it, and
 * works out which construction items the level opens. UpdateMoneyAmount and UpdateMoney both end
 * in ChangeCash, which alters the figure, tells the watcher and starts the timers; Update then
 * carries the roll and the green spell to their end, drawing through UpdateMoneyText. The cash
 * needs no live component: without one it still changes, and just the display is skipped.
 */
#include "game/core/player_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/feedback.h"
#include "game/core/player_experience.h"
#include "game/core/saturating.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {
engine::StaticReset gReset([] {
    PlayerManager::mCurrentCash = 0;
    PlayerManager::playerMan = nullptr;
});
}

void PlayerManager::CheckWiring() const {
    // An empty list passes, since none_of is true when there is nothing to test.
    const auto allWired = [](const auto& v) {
        return std::none_of(v.begin(), v.end(), [](auto* p) { return !p; });
    };
    FC_ASSERT(mMoneyText, "PlayerManager.mMoneyText is wired");
    FC_ASSERT(playXPscript, "PlayerManager.playXPscript is wired");
    FC_ASSERT(allWired(lockedIcons_Props) && allWired(lockedBtns_Props) && allWired(btns),
              "PlayerManager.lockedIcons_Props, lockedBtns_Props and btns are wired, none missing");
}

void PlayerManager::Awake() {
    playerMan = this;
}

void PlayerManager::Start() {
    playerMan = this;
    CheckLocks();
    UpdateMoneyText();
}

void PlayerManager::Update() {
    const double now = engine::Time::unscaledTime();
    // Half way through the 0.6 seconds k is 0.5 and e is 0.75, so a roll from 1000 to 2000 already
    // shows 1750.
    if (rollStart_ >= 0.0) {
        // Eased: fast at first, settling on the figure.
        const double k = std::min(1.0, (now - rollStart_) / kRollSeconds);
        const double e = 1.0 - (1.0 - k) * (1.0 - k);
        shown_ = rollFrom_ +
                 static_cast<long long>(std::llround(static_cast<double>(mCurrentCash - rollFrom_) * e));
        if (k >= 1.0) rollStart_ = -1.0;
        UpdateMoneyText();
    }
    if (risenUntil_ >= 0.0 && now >= risenUntil_) {
        // Cleared before the redraw, because UpdateMoneyText picks green for as long as this is
        // not negative.
        risenUntil_ = -1.0;
        UpdateMoneyText();
    }
}

void PlayerManager::ShowCashNow() {
    if (!playerMan) return;
    playerMan->shown_ = mCurrentCash;
    playerMan->rollStart_ = -1.0;
    playerMan->shownOnce_ = true;
    UpdateMoneyText();
}

void PlayerManager::ChangeCash(long long amt) {
    const int before = mCurrentCash;
    mCurrentCash = AddSaturated(mCurrentCash, amt);
    if (cashWatcher) cashWatcher(amt, mCurrentCash);
    if (playerMan && mCurrentCash > before)
        playerMan->risenUntil_ = engine::Time::unscaledTime() + kRiseShowSeconds;
    // The roll starts from the figure on the counter, not from the old cash, so a second change
    // during a roll carries on without a jump.
    if (playerMan && playerMan->shownOnce_ && mCurrentCash != before) {
        playerMan->rollFrom_ = playerMan->shown_;
        playerMan->rollStart_ = engine::Time::unscaledTime();
    }
    // The difference is taken in 64 bits: a move from one end of the int range to the other does
    // not fit in an int.
    Feedback::MoneyMoved(static_cast<long long>(mCurrentCash) - before);
    UpdateMoneyText();
}

void PlayerManager::UpdateMoneyAmount(int amt) {
    ChangeCash(amt);
}

void PlayerManager::UpdateMoney(int Amount, bool Add) {
    // Widened before the minus sign, as negating the lowest int would overflow.
    ChangeCash(Add ? static_cast<long long>(Amount) : -static_cast<long long>(Amount));
}

void PlayerManager::UpdateMoneyText() {
    if (!playerMan || !playerMan->mMoneyText) return;
    engine::Text* t = playerMan->mMoneyText;
    // Outside a roll the counter snaps to the real cash; during one, shown_ belongs to Update and
    // is left alone.
    if (!playerMan->shownOnce_ || playerMan->rollStart_ < 0.0) playerMan->shown_ = mCurrentCash;
    playerMan->shownOnce_ = true;
    t->text = FormatMoney(playerMan->shown_);
    // Red below zero; green for a moment after a rise; plain otherwise.
    if (mCurrentCash < 0)
        t->color = ui::colour::kMoneyDown;
    else if (playerMan->risenUntil_ >= 0.0)
        t->color = ui::colour::kMoneyRiseOnDark;
    else
        t->color = ui::colour::kOnDark;
}

void PlayerManager::CheckLocks() {
    const int level = playXPscript ? playXPscript->curLevel : 1;
    for (size_t i = 0; i < lockStatus_Props.size(); ++i) {
        // An item without an entry in levelsUnlocked is open. With an entry of 5, level 4 is
        // locked and level 5 is not.
        const bool locked = i < levelsUnlocked.size() && level < levelsUnlocked[i];
        lockStatus_Props[i] = locked;
        if (i < lockedIcons_Props.size()) lockedIcons_Props[i]->SetActive(locked);
        if (i < lockedBtns_Props.size()) lockedBtns_Props[i]->interactable = !locked;
    }
}

void PlayerManager::UpdateBuildButtons() {
    const int level = playXPscript ? playXPscript->curLevel : 1;
    for (size_t i = 0; i < btns.size(); ++i)
        btns[i]->interactable = i >= levelsUnlocked.size() || level >= levelsUnlocked[i];
}

}  // namespace game
