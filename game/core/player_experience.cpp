#include "game/core/player_experience.h"

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/ui/format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

float PlayerExperience::BarForLevel(int level) {
    float bar = kFirstBar;
    // Past MaxLevel the bar stays infinite: a few hundred steps at most, whatever the level.
    for (int l = 1; l < level && std::isfinite(bar); ++l) bar = bar + bar * 0.2f + 100.0f;
    return bar;
}

int PlayerExperience::MaxLevel() {
    static const int top = [] {
        int level = 1;
        while (std::isfinite(BarForLevel(level))) ++level;
        return level;
    }();
    return top;
}

int PlayerExperience::BarNumber(float v) {
    // Ties go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the bar number always showed them.
    const float r = RoundHalfEven(v);
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(r, -kMax, kMax));
}

float PlayerExperience::BarCurrent() const {
    return curXpFill->value();
}

void PlayerExperience::SetBarValue(float v) {
    curXpFill->maxValue = curLevelXpMax;
    curXpFill->SetValueWithoutNotify(v);
}

void PlayerExperience::CheckWiring() const {
    FC_ASSERT(curXpFill, "PlayerExperience.curXpFill is wired");
    FC_ASSERT(xpTextAmt && lvlText, "PlayerExperience.xpTextAmt and lvlText are wired");
    FC_ASSERT(playerManScript, "PlayerExperience.playerManScript is wired");
}

void PlayerExperience::Start() {
    UpdateXPInfo();
}

void PlayerExperience::ChangeExperience(float xpAmt) {
    LeveledUp = false;
    xpToAd = curExp + xpAmt;
    addingXp = true;
}

void PlayerExperience::FinishCount() {
    // One second of counting per step (60 points): every bar holds at least 250, so no step crosses
    // two levels, and even the largest sale takes a few hundred thousand steps.
    while (addingXp) Count(1.0f);
}

void PlayerExperience::UpdateXPInfo() {
    curXpFill->maxValue = curLevelXpMax;
    xpTextAmt->text = FormatN0(BarNumber(curXPnumberFillAmt)) + "/" + FormatN0(BarNumber(curLevelXpMax));
    lvlText->text = "Lvl: " + FormatN0(curLevel);
    SetBarValue(curXPFillAmt);
}

void PlayerExperience::Restore(int level, float exp, float barValue, float barNumber) {
    curLevel = std::max(1, level);
    curExp = exp;
    curXPFillAmt = barValue;
    curXPnumberFillAmt = barNumber;
    // The bar's size follows the level, so a restart never hands out a cheaper level.
    curLevelXpMax = BarForLevel(curLevel);
    // The bar number goes on from where it stood.
    curXPadding = barNumber;
    UpdateXPInfo();
}

void PlayerExperience::Update() {
    if (addingXp) Count(engine::Time::deltaTime());
}

void PlayerExperience::Count(float d) {
    const float step = d * kCountRate;
    curExp += step;
    curXPadding += step;
    xpTextAmt->text = FormatN0(BarNumber(curXPadding)) + "/" + FormatN0(BarNumber(curLevelXpMax));
    if (BarCurrent() >= curLevelXpMax) {
        curLevel += 1;
        curLevelXpMax = curLevelXpMax + curLevelXpMax * 0.2f + 100.0f;
        curXpFill->maxValue = curLevelXpMax;
        lvlText->text = "Lvl: " + FormatN0(curLevel);
        LeveledUp = true;
        playerManScript->CheckLocks();
        curXPadding = 0.0f;
        SetBarValue(0.0f);
    }
    if (curExp >= xpToAd) {
        curExp = xpToAd;
        // The negotiation sees the count end (addingXp false) and shows its result page.
        curXPFillAmt = BarCurrent();
        curXPnumberFillAmt = curXPadding;
        SaveRequest::SaveDataToDisk();
        addingXp = false;
    }
    SetBarValue(BarCurrent() + step);
}

}  // namespace game
