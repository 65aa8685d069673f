// The day cycle's customer timers on the real lot: one run per 60 / r whole seconds of game time for
// a rate of r customers a minute, and never faster than once a second, whatever rate a save holds.
#include "game/growth/marketing_manager.h"
#include "lot_fixture.h"

#include <limits>

using lottest::LotFixture;

namespace {

TEST(TrafficTimer, WaitsSixtyOverTheRateInWholeSecondsAndAtLeastOne) {
    struct Case {
        int rate;
        float seconds;
    };
    const Case cases[] = {{0, 60.0f}, {-3, 60.0f}, {1, 60.0f},   {7, 8.0f},
                          {60, 1.0f}, {61, 1.0f},  {1000, 1.0f}, {std::numeric_limits<int>::max(), 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::DayNightCycle::CustomerTimerDelay(c.rate), c.seconds) << "rate " << c.rate;
}

class Traffic : public LotFixture {};

TEST_F(Traffic, AnAbsurdRateSendsACustomerASecondNotOneEveryFrame) {
    StartWithCars({0});
    auto* cycle = game::DayNightCycle::mInst;
    ASSERT_NE(cycle, nullptr);
    // What a crafted save can hand the marketing manager.
    game::MarketingManager::marketMan->curCoupePeopleMin = std::numeric_limits<int32_t>::max();
    const int before = cycle->customerTimerRuns[0];
    cycle->SpawnCoupeNPCs();  // the timer's first run; it schedules its own next ones
    Run(10.0f);
    const int runs = cycle->customerTimerRuns[0] - before;
    EXPECT_GE(runs, 10);
    EXPECT_LE(runs, 11) << "one run a second of game time, not one a frame";
}

}  // namespace
