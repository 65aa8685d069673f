#include "game/core/player_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/player_experience.h"
#include "game/core/saturating.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {
engine::StaticReset gReset([] {
    PlayerManager::mCurrentCash = 0;
    PlayerManager::playerMan = nullptr;
});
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
    if (risenUntil_ >= 0.0 && engine::Time::unscaledTime() >= risenUntil_) {
        risenUntil_ = -1.0;
        UpdateMoneyText();
    }
}

void PlayerManager::ChangeCash(long long amt) {
    const int before = mCurrentCash;
    mCurrentCash = AddSaturated(mCurrentCash, amt);
    if (cashWatcher) cashWatcher(amt, mCurrentCash);
    if (playerMan && mCurrentCash > before)
        playerMan->risenUntil_ = engine::Time::unscaledTime() + kRiseShowSeconds;
    UpdateMoneyText();
}

void PlayerManager::UpdateMoneyAmount(int amt) {
    ChangeCash(amt);
}

void PlayerManager::UpdateMoney(int Amount, bool Add) {
    ChangeCash(Add ? static_cast<long long>(Amount) : -static_cast<long long>(Amount));
}

void PlayerManager::UpdateMoneyText() {
    if (!playerMan || !playerMan->mMoneyText) return;
    engine::Text* t = playerMan->mMoneyText;
    t->text = FormatMoney(mCurrentCash);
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
        const bool locked = i < levelsUnlocked.size() && level < levelsUnlocked[i];
        lockStatus_Props[i] = locked;
        if (i < lockedIcons_Props.size() && lockedIcons_Props[i]) lockedIcons_Props[i]->SetActive(locked);
        if (i < lockedBtns_Props.size() && lockedBtns_Props[i]) lockedBtns_Props[i]->interactable = !locked;
    }
}

void PlayerManager::UpdateBuildButtons() {
    const int level = playXPscript ? playXPscript->curLevel : 1;
    for (size_t i = 0; i < btns.size(); ++i)
        if (btns[i]) btns[i]->interactable = i >= levelsUnlocked.size() || level >= levelsUnlocked[i];
}

}  // namespace game
