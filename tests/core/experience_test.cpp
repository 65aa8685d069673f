// Cash and experience: the count up the bar, levelling, the bar after a restart, and money texts.
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Wires a PlayerManager and a PlayerExperience to each other and to bare text and slider objects,
// then checks the numbers they keep and the texts they show. ChangeExperience only sets a target;
// the points are added by later ticks, so tests call it and then tick, by hand for an exact time
// or through CountToEnd. Cash goes through static calls on PlayerManager, while locks are worked
// out only when CheckLocks is called.
class ExperienceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        auto* go = scene.CreateGameObject("Manager");
        pm = go->AddComponent<PlayerManager>();
        px = go->AddComponent<PlayerExperience>();
        pm->playXPscript = px;
        px->playerManScript = pm;
        auto* ui = scene.CreateGameObject("Bar");
        ui->AddComponent<engine::RectTransform>();
        px->curXpFill = ui->AddComponent<engine::Slider>();
        px->xpTextAmt = scene.CreateGameObject("Num")->AddComponent<engine::Text>();
        px->lvlText = scene.CreateGameObject("Lvl")->AddComponent<engine::Text>();
        pm->mMoneyText = scene.CreateGameObject("Cash")->AddComponent<engine::Text>();
        // A tick of no length lets the components start up without any points being counted. It
        // comes last because the links and labels above have to be in place by then.
        scene.Tick(0.0f);
    }
    // Runs whole frames of game time until the count ends (or a limit).
    void CountToEnd(float frame = 1.0f / 60.0f) {
        // At the default frame a count adds one point a tick, so 700 points need about 700 ticks.
        // The limit ends the loop if addingXp never clears.
        for (int i = 0; i < 100000 && px->addingXp; ++i) scene.Tick(frame);
    }
    engine::Scene scene{"Test"};
    PlayerManager* pm = nullptr;
    PlayerExperience* px = nullptr;
};

TEST_F(ExperienceTest, BarsGrowByAFifthPlusAHundred) {
    // Each bar is the one before times 1.2 plus 100: 250 * 1.2 + 100 = 400, then 580, 796 and
    // 1055.2.
    EXPECT_FLOAT_EQ(PlayerExperience::BarForLevel(1), 250.0f);
    EXPECT_FLOAT_EQ(PlayerExperience::BarForLevel(2), 400.0f);
    EXPECT_FLOAT_EQ(PlayerExperience::BarForLevel(3), 580.0f);
    EXPECT_FLOAT_EQ(PlayerExperience::BarForLevel(4), 796.0f);
    EXPECT_NEAR(PlayerExperience::BarForLevel(5), 1055.2f, 1e-3f);
}

TEST_F(ExperienceTest, BarNumbersRoundHalvesToEvenAndStayInRange) {
    EXPECT_EQ(PlayerExperience::BarNumber(2.5f), 2);
    EXPECT_EQ(PlayerExperience::BarNumber(3.5f), 4);
    EXPECT_EQ(PlayerExperience::BarNumber(3.49f), 3);
    EXPECT_EQ(PlayerExperience::BarNumber(0.0f), 0);
    // 2147483520 is the largest float below 2^31. The largest int itself rounds up to 2^31 as a
    // float, and converting that back to int would be undefined, so the clamp has to stop here.
    EXPECT_EQ(PlayerExperience::BarNumber(1e30f), 2147483520);
    EXPECT_EQ(PlayerExperience::BarNumber(-1e30f), -2147483520);
}

TEST_F(ExperienceTest, NewPlayerShowsLevelOneAndAnEmptyBar) {
    EXPECT_EQ(px->lvlText->text, "Lvl: 1");
    EXPECT_EQ(px->xpTextAmt->text, "0/250");
    EXPECT_FLOAT_EQ(px->curXpFill->maxValue, 250.0f);
}

TEST_F(ExperienceTest, CountRunsAtSixtyPointsPerSecondAndStopsAtTheTarget) {
    px->ChangeExperience(120.0f);
    scene.Tick(1.0f / 3.0f);  // 20 points
    EXPECT_NEAR(px->curExp, 20.0f, 1e-3f);
    EXPECT_TRUE(px->addingXp);
    CountToEnd();
    EXPECT_FLOAT_EQ(px->curExp, 120.0f);
    EXPECT_EQ(px->curLevel, 1);
    EXPECT_FALSE(px->LeveledUp);
    // The shown number may be off by a little more than one frame's point.
    EXPECT_NEAR(px->curXPnumberFillAmt, 120.0f, 1.5f);
}

TEST_F(ExperienceTest, CrossingTheBarRaisesTheLevelOncePerFilling) {
    px->ChangeExperience(700.0f);  // fills 250, then 400, and 50 into the third bar
    CountToEnd();
    EXPECT_EQ(px->curLevel, 3);
    EXPECT_TRUE(px->LeveledUp);
    EXPECT_FLOAT_EQ(px->curLevelXpMax, 580.0f);
    EXPECT_EQ(px->lvlText->text, "Lvl: 3");
    // The total is not reduced by levelling, only the fill starts again with each bar. The loose
    // bound of 80 on the fill still tells the expected 50 from a fill that ran on with the total.
    EXPECT_FLOAT_EQ(px->curExp, 700.0f);
    EXPECT_LT(px->curXPFillAmt, 80.0f);
}

TEST_F(ExperienceTest, ASecondChangeMovesTheTarget) {
    px->ChangeExperience(100.0f);
    // A quarter second counts 15 points, so the second call aims at 15 + 100 = 115. The 85 points
    // of the first change not yet counted are dropped.
    scene.Tick(0.25f);
    px->ChangeExperience(100.0f);  // target from the experience counted so far
    CountToEnd();
    EXPECT_NEAR(px->curExp, 15.0f + 100.0f, 1e-3f);
}

TEST_F(ExperienceTest, NoCountAtTimeScaleZero) {
    engine::Time::timeScale = 0.0f;
    px->ChangeExperience(50.0f);
    // These ticks add up to one second, which at normal speed would count 60 points and finish the
    // 50. The count stays pending instead.
    for (int i = 0; i < 10; ++i) scene.Tick(0.1f);
    EXPECT_FLOAT_EQ(px->curExp, 0.0f);
    EXPECT_TRUE(px->addingXp);
}

TEST_F(ExperienceTest, RestoreSizesTheBarForTheSavedLevel) {
    // A restart at level 5 must not fall back to a 250 bar: that would hand out cheap levels.
    px->Restore(5, 3000.0f, 200.0f, 200.0f);
    EXPECT_NEAR(px->curLevelXpMax, 1055.2f, 1e-3f);
    EXPECT_NEAR(px->curXpFill->maxValue, 1055.2f, 1e-3f);
    EXPECT_FLOAT_EQ(px->curXpFill->value(), 200.0f);
    EXPECT_EQ(px->xpTextAmt->text, "200/1,055");
    EXPECT_EQ(px->lvlText->text, "Lvl: 5");
    // 200 + 100 = 300 would cross a bar of 250 but is far below 1055.2, so the level must hold.
    px->ChangeExperience(100.0f);
    CountToEnd();
    EXPECT_EQ(px->curLevel, 5);
}

TEST_F(ExperienceTest, MoneyTextAndClampedChanges) {
    PlayerManager::mCurrentCash = 40000;
    PlayerManager::UpdateMoneyText();
    EXPECT_EQ(pm->mMoneyText->text, "$40,000");
    PlayerManager::UpdateMoneyAmount(-45000);
    EXPECT_EQ(PlayerManager::mCurrentCash, -5000);
    EXPECT_EQ(pm->mMoneyText->text, "$40,000");  // the counter rolls there in the frames to come
    PlayerManager::ShowCashNow();
    EXPECT_EQ(pm->mMoneyText->text, "$-5,000");
    pm->UpdateMoney(2500, true);
    pm->UpdateMoney(500, false);
    // True adds and false takes away: -5000 + 2500 - 500 = -3000.
    EXPECT_EQ(PlayerManager::mCurrentCash, -3000);
    // The sum would pass the largest int by 99353.
    PlayerManager::mCurrentCash = 2147483000;
    PlayerManager::UpdateMoneyAmount(100000);
    EXPECT_EQ(PlayerManager::mCurrentCash, 2147483647);  // saturates, never wraps negative
}

TEST_F(ExperienceTest, LocksFollowTheLevel) {
    auto* b0 = scene.CreateGameObject("B0")->AddComponent<engine::Button>();
    auto* b1 = scene.CreateGameObject("B1")->AddComponent<engine::Button>();
    auto* icon0 = scene.CreateGameObject("Lock0");
    auto* icon = scene.CreateGameObject("Lock1");
    // The lists are parallel: entry i of each belongs to the same item. At level 1 the first item
    // is open and the second, which needs level 3, is locked; a lock icon shows exactly when its
    // button cannot be pressed.
    pm->lockStatus_Props = {false, false};
    pm->levelsUnlocked = {1, 3};
    pm->lockedBtns_Props = {b0, b1};
    pm->lockedIcons_Props = {icon0, icon};
    pm->btns = {b0, b1};
    pm->CheckLocks();
    EXPECT_TRUE(b0->interactable);
    EXPECT_FALSE(icon0->activeSelf());
    EXPECT_FALSE(b1->interactable);
    EXPECT_TRUE(icon->activeSelf());
    // Set directly, without a count, so the locks change only through the second CheckLocks call.
    px->curLevel = 3;
    pm->CheckLocks();
    EXPECT_TRUE(b1->interactable);
    EXPECT_FALSE(icon->activeSelf());
}

}  // namespace
}  // namespace game
