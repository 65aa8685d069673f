/*
 * Checks how marketing levels are bought, shown, saved and restored for three vehicle types, each
 * with its own price, level and people per minute. Most tests write these values straight into the
 * manager, set the player's cash, call an upgrade and read back the money, captions and meter. The
 * cash is a static shared with the rest of the game, so each test that buys sets it first. After
 * values are written by hand, LoadMarketing must run before captions or meters are read.
 */
#include "tests/support/business_fixture.h"

#include <limits>

namespace biztest {
namespace {

using game::MarketingManager;

class MarketingTest : public BusinessFixture {
  protected:
    MarketingManager* mm() { return screens.marketing; }
};

TEST_F(MarketingTest, ANewGameStartsFromTheDataFile) {
    // The same index picks the data entry and the line, so both must keep one order: 0 coupe, 1
    // sports, 2 truck.
    for (int t = 0; t < 3; ++t) {
        const auto& want = biz.marketing[static_cast<size_t>(t)];
        const MarketingManager::Line* l = mm()->LineOf(t);
        EXPECT_EQ(l->level, want.level);
        EXPECT_EQ(l->peopleMin, want.perMinute);
        EXPECT_EQ(l->cost, want.cost);
        EXPECT_EQ(l->btnText->text, "Upgrade " + game::FormatMoney(want.cost));
        EXPECT_EQ(l->perMinTxt->text, std::to_string(want.perMinute) + "/min");
    }
}

TEST_F(MarketingTest, AnUpgradePaysTheOldPriceAndDoublesIt) {
    mm()->curCoupeCost = 100;
    mm()->curCoupeLevel = 1;
    mm()->curCoupePeopleMin = 0;
    // Exactly the price, so cash equal to the cost must be enough. The purchase leaves 0, raises
    // the price from 100 to 200 and adds one person per minute.
    game::PlayerManager::mCurrentCash = 100;
    mm()->UpgradeCoupe();
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 0);
    EXPECT_EQ(mm()->curCoupeCost, 200);
    EXPECT_EQ(mm()->curCoupeLevel, 2);
    EXPECT_EQ(mm()->curCoupePeopleMin, 1);
    EXPECT_EQ(mm()->PeopleMin(0), 1);
    EXPECT_EQ(mm()->coupe.btnText->text, "Upgrade $200");
    EXPECT_EQ(mm()->coupe.lvlTxt->text, "2");
    EXPECT_EQ(mm()->coupe.perMinTxt->text, "1/min");
    // The meter shows five per level: level 2 gives 10.
    EXPECT_FLOAT_EQ(mm()->coupe.levelMeter->value(), 10.0f);
    // The amount booked is the 100 paid, not the new price of 200.
    EXPECT_EQ(screens.reports->advertCostsToday, 100);

    // One short of the 200 now asked.
    game::PlayerManager::mCurrentCash = 199;
    mm()->UpgradeCoupe();
    EXPECT_EQ(mm()->curCoupeLevel, 2) << "too little cash does nothing";
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 199);
    game::PlayerManager::mCurrentCash = 200;
    mm()->UpgradeCoupe();
    EXPECT_EQ(mm()->curCoupeLevel, 3);
    EXPECT_EQ(mm()->curSportsLevel, biz.marketing[1].level) << "each type has its own level";
}

TEST_F(MarketingTest, TenUpgradesAndTheMeter) {
    mm()->curTruckCost = 100;
    mm()->curTruckLevel = 1;
    // Ten doublings from 100 cost 100 × 1023 = 102,300 in all, so cash never stops the loop, and
    // the price ends at 100 × 1024 = 102,400.
    game::PlayerManager::mCurrentCash = 1'000'000;
    for (int i = 0; i < 10; ++i) mm()->UpgradeTruck();
    EXPECT_EQ(mm()->curTruckCost, 102400);
    EXPECT_EQ(mm()->truck.btnText->text, "Upgrade $102,400");
    mm()->curTruckLevel = 4;
    mm()->LoadMarketing();
    EXPECT_FLOAT_EQ(mm()->truck.levelMeter->value(), 20.0f);
}

// The price of the next level doubles; once the doubling would pass the 32-bit range, that level is
// refused whatever the cash.
struct OverflowCase {
    // Index into both LineOf and the table of upgrade methods in the test.
    int type;
    int32_t cost;
    bool bought;
};
class MarketingOverflowTest : public MarketingTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(MarketingOverflowTest, TheLastLevelIsRefused) {
    const OverflowCase c = GetParam();
    MarketingManager::Line* l = mm()->LineOf(c.type);
    l->cost = c.cost;
    l->level = 20;
    mm()->LoadMarketing();
    // The largest cash there is covers any price, so a refusal can only come from the doubling.
    game::PlayerManager::mCurrentCash = std::numeric_limits<int32_t>::max();
    // Must follow the order of LineOf; otherwise the call would upgrade another line than the one
    // checked. Calling the method directly also shows that it refuses by itself, without relying
    // on the disabled button.
    void (MarketingManager::*ops[3])() = {&MarketingManager::UpgradeCoupe, &MarketingManager::UpgradeeSports,
                                          &MarketingManager::UpgradeTruck};
    (mm()->*ops[c.type])();
    if (c.bought) {
        EXPECT_EQ(l->level, 21);
        // Widened to 64 bits before multiplying, so the expected value cannot overflow itself.
        EXPECT_EQ(static_cast<long long>(l->cost), 2LL * c.cost);
        EXPECT_EQ(game::PlayerManager::mCurrentCash, std::numeric_limits<int32_t>::max() - c.cost);
    } else {
        EXPECT_EQ(l->level, 20);
        EXPECT_EQ(l->cost, c.cost);
        EXPECT_EQ(game::PlayerManager::mCurrentCash, std::numeric_limits<int32_t>::max());
        EXPECT_EQ(l->btnText->text, "Fully Marketed");
        EXPECT_FALSE(l->button->interactable);
    }
}

// The first two cases sit on either side of the limit: 1,073,741,823 doubles to 2,147,483,646 and
// fits, while one more doubles to 2,147,483,648, one past the 32-bit maximum.
INSTANTIATE_TEST_SUITE_P(Prices, MarketingOverflowTest,
                         ::testing::Values(OverflowCase{0, 1'073'741'823, true},
                                           OverflowCase{0, 1'073'741'824, false},
                                           OverflowCase{1, 1'677'721'600, false},
                                           OverflowCase{2, 838'860'800, true},
                                           OverflowCase{2, std::numeric_limits<int32_t>::max(), false}));

// 100 doubled 24 times is 1,677,721,600, and the next doubling would pass the range. Of the 40
// tries 24 succeed, taking level 1 to 25 and the meter to 125.
TEST_F(MarketingTest, FromAHundredTwentyFourLevelsCanBeBought) {
    mm()->curSportsCost = 100;
    mm()->curSportsLevel = 1;
    mm()->curSportsPeopleMin = 0;
    int bought = 0;
    for (int i = 0; i < 40; ++i) {
        game::PlayerManager::mCurrentCash = std::numeric_limits<int32_t>::max();
        const int before = mm()->curSportsLevel;
        mm()->UpgradeeSports();
        // The upgrade method returns nothing, so a purchase is recognised by the level going up.
        if (mm()->curSportsLevel > before) ++bought;
        ASSERT_GT(mm()->curSportsCost, 0) << "the price never wraps round";
    }
    EXPECT_EQ(bought, 24);
    EXPECT_EQ(mm()->curSportsCost, 1'677'721'600);
    EXPECT_EQ(MarketingManager::MaxLevelFrom(1, 100), 25);
    EXPECT_FLOAT_EQ(mm()->sports.levelMeter->value(), 125.0f);
}

TEST_F(MarketingTest, TheUpgradeControlsWork) {
    game::PlayerManager::mCurrentCash = 40000;
    screens.OpenMarketing();
    Frames(1);
    // Read before the tap, because the purchase replaces it with the doubled price.
    const int32_t price = mm()->curCoupeCost;
    Tap(screens.marketingButtons[0]);
    EXPECT_EQ(mm()->curCoupeLevel, biz.marketing[0].level + 1);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 40000 - price);
    Tap(screens.marketingButtons[2]);
    EXPECT_EQ(mm()->curTruckPeopleMin, biz.marketing[2].perMinute + 1);
    Tap(screens.marketingWindow.close);
    EXPECT_FALSE(screens.marketingWindow.root->activeSelf());
}

TEST_F(MarketingTest, TheSavedValuesRoundTrip) {
    game::GameData d;
    // The three types differ in level, rate and cost, so a value stored under the wrong type would
    // show.
    d.coupeLvl = 3, d.sportsLvl = 4, d.trucksLvl = 5;
    d.coupePerMin = 2, d.sportsPerMin = 3, d.trucksPerMin = 4;
    d.coupeCost = 400, d.sportsCost = 800, d.trucksCost = 1600;
    mm()->RestoreFrom(d);
    mm()->LoadMarketing();
    EXPECT_EQ(mm()->sports.btnText->text, "Upgrade $800");
    EXPECT_EQ(mm()->truck.perMinTxt->text, "4/min");
    game::GameData back;
    mm()->StoreInto(back);
    EXPECT_EQ(back.coupeLvl, 3);
    EXPECT_EQ(back.sportsLvl, 4);
    EXPECT_EQ(back.trucksLvl, 5);
    EXPECT_EQ(back.coupePerMin, 2);
    EXPECT_EQ(back.sportsPerMin, 3);
    EXPECT_EQ(back.trucksPerMin, 4);
    EXPECT_EQ(back.coupeCost, 400);
    EXPECT_EQ(back.sportsCost, 800);
    EXPECT_EQ(back.trucksCost, 1600);
}

// Each line is judged by itself: the coupe's zeros and the truck's negative values give way to the
// data file, while the valid sports line between them is kept. A price of 0 would stay 0 however
// often it doubled.
TEST_F(MarketingTest, ASavedPriceThatCannotGrowKeepsTheStartingValues) {
    game::GameData d;  // a file without the marketing members reads 0 for all nine
    d.sportsLvl = 3, d.sportsPerMin = 2, d.sportsCost = 3200;
    d.trucksLvl = -4, d.trucksPerMin = -1, d.trucksCost = -50;
    mm()->RestoreFrom(d);
    EXPECT_EQ(mm()->curCoupeCost, biz.marketing[0].cost);
    EXPECT_EQ(mm()->curCoupeLevel, biz.marketing[0].level);
    EXPECT_EQ(mm()->curCoupePeopleMin, biz.marketing[0].perMinute);
    EXPECT_EQ(mm()->curSportsCost, 3200);
    EXPECT_EQ(mm()->curSportsPeopleMin, 2);
    EXPECT_EQ(mm()->curTruckCost, biz.marketing[2].cost);
    game::PlayerManager::mCurrentCash = 100000;
    mm()->UpgradeCoupe();
    EXPECT_EQ(mm()->curCoupeCost, 2 * biz.marketing[0].cost) << "the price still doubles";
}

}  // namespace
}  // namespace biztest
