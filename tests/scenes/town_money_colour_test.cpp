// The cash on the HUD: green for a moment after it rises (also while the game is paused), red while
// it is below zero, plain otherwise.
#include "tests/support/town_fixture.h"

#include "game/core/player_manager.h"
#include "game/ui/ui_builder.h"

#include <limits>

namespace game::testing {
namespace {

glm::vec4 CashColour() {
    engine::Text* t = PlayerManager::playerMan ? PlayerManager::playerMan->mMoneyText : nullptr;
    return t ? t->color : glm::vec4(-1.0f);
}

TEST_F(TownTest, TheCashShowsARiseThenGoesBackToPlain) {
    StartTown();
    EXPECT_EQ(CashColour(), ui::colour::kOnDark);
    PlayerManager::UpdateMoneyAmount(500);
    EXPECT_EQ(CashColour(), ui::colour::kMoneyRiseOnDark);
    RunSeconds(1.0f);
    EXPECT_EQ(CashColour(), ui::colour::kMoneyRiseOnDark) << "a rise shows for more than a second";
    RunSeconds(1.0f);
    EXPECT_EQ(CashColour(), ui::colour::kOnDark);

    // A payment is no rise; nor is an amount the cash cannot take any more (it saturates).
    PlayerManager::UpdateMoneyAmount(-100);
    EXPECT_EQ(CashColour(), ui::colour::kOnDark);
    PlayerManager::mCurrentCash = std::numeric_limits<int>::max();
    PlayerManager::UpdateMoneyAmount(10);
    EXPECT_EQ(CashColour(), ui::colour::kOnDark);
}

TEST_F(TownTest, ARiseShowsAndEndsWhilePaused) {
    StartTown();
    TapButton("HUD/ClockPanel/Pause");
    PlayerManager::UpdateMoneyAmount(500);
    EXPECT_EQ(CashColour(), ui::colour::kMoneyRiseOnDark);
    RunSeconds(2.0f);
    EXPECT_EQ(CashColour(), ui::colour::kOnDark) << "the rise is timed in real seconds";
}

TEST_F(TownTest, CashBelowZeroIsRedEvenJustAfterARise) {
    StartTown();
    PlayerManager::mCurrentCash = -1000;
    PlayerManager::UpdateMoneyAmount(400);  // still below zero
    EXPECT_EQ(CashColour(), ui::colour::kMoneyDown);
    PlayerManager::UpdateMoneyAmount(700);  // above again
    EXPECT_EQ(CashColour(), ui::colour::kMoneyRiseOnDark);
}

}  // namespace
}  // namespace game::testing
