// The world clock: rate, carries, the day end firing once, set-up, bands and the notation.
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/time/time_stamp.h"
#include "game/time/world_clock.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The clock and the engine's time are static state shared by the whole process, so a reset runs
// before each test. Tests then write WorldClock's fields directly to start just short of a carry.
class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::ResetEngine(); }
    // One frame of `realSeconds` at the current time scale, then one Run of the clock.
    static void Step(float realSeconds) {
        // BeginFrame has to come first: it sets the scaled frame time that Run then adds to the
        // clock.
        engine::Time::BeginFrame(realSeconds);
        WorldClock::Run();
    }
};

TEST_F(ClockTest, TimeStampArithmeticIsFieldByField) {
    const TimeStamp a{7, 30, 15}, b{1, 45, 50};
    EXPECT_EQ(a + b, TimeStamp(8, 75, 65));  // nothing is normalised
    EXPECT_EQ(a - b, TimeStamp(6, -15, -35));
    EXPECT_EQ(a * TimeStamp(2, 2, 2), TimeStamp(14, 60, 30));
    // Integer division per field: 7/2 = 3, 30/4 = 7, 15/7 = 2, with remainders dropped.
    EXPECT_EQ(a / TimeStamp(2, 4, 7), TimeStamp(3, 7, 2));
    EXPECT_EQ(a / TimeStamp(0, 1, 0), TimeStamp(0, 30, 0));  // a zero field divides to 0, no crash
    EXPECT_EQ(TimeStamp(7, 30, 15).TimeInSeconds(), 7 * 3600 + 30 * 60 + 15);
    EXPECT_NE(a, b);
    EXPECT_EQ(TimeStamp::Zero(), TimeStamp(0, 0, 0));
}

TEST_F(ClockTest, RateAtTheGamesTimeScale) {
    WorldClock::SetUp(false, 1500, {7, 0, 0});
    engine::Time::timeScale = 1.2f;
    engine::Time::BeginFrame(0.25f);
    // 86400 / 1500 x 1.2 = 69.12 game seconds per real second.
    EXPECT_NEAR(WorldClock::delta(), 69.12f * 0.25f, 1e-3f);
    // A time scale of 0 stops the clock, once a new frame has picked it up.
    engine::Time::timeScale = 0.0f;
    engine::Time::BeginFrame(0.25f);
    EXPECT_EQ(WorldClock::delta(), 0.0f);
}

TEST_F(ClockTest, ZeroRateStandsStillInsteadOfDividingByZero) {
    // The second argument is the real seconds one game day takes, and the rate divides by it. With
    // 0 the clock keeps its start time.
    WorldClock::SetUp(false, 0, {7, 0, 0});
    Step(0.2f);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 0, 0));
}

TEST_F(ClockTest, OvershootPastAMinuteIsDropped) {
    // A day of 86400 real seconds makes one game second per real second, so the steps below can be
    // added up by hand.
    WorldClock::SetUp(false, 86400, {7, 10, 0});
    // Set after SetUp, because the running seconds are a separate float that SetUp doesn't fill
    // from the start time.
    WorldClock::seconds = 59.9f;
    Step(0.3f);  // 59.9 + 0.3 = 60.2
    // However far past 60 the frame went, the next minute starts at second 0.
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 11, 0));
    EXPECT_EQ(WorldClock::seconds, 0.0f);
}

TEST_F(ClockTest, CarriesIntoTheNextHour) {
    WorldClock::SetUp(false, 86400, {9, 59, 59});
    // 59.8 + 0.3 passes 60, minute 59 then passes its own limit, and both carries land in the same
    // step: 10:00:00.
    WorldClock::seconds = 59.8f;
    Step(0.3f);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(10, 0, 0));
}

TEST_F(ClockTest, EveningEndsTheDayOnceAndWrapsAtMidnight) {
    WorldClock::SetUp(false, 86400, {19, 59, 59});
    WorldClock::seconds = 59.9f;
    Step(0.2f);
    EXPECT_EQ(WorldClock::CurrentTime().hour, 20);
    EXPECT_TRUE(WorldClock::endedDay);
    // Later frames at hour 20 leave the flag; nothing re-arms it until a set-up or midnight.
    WorldClock::currentTime = {23, 59, 59};
    // The time is written straight into the field because SetUp would clear endedDay itself, and
    // the check below would no longer show that midnight does it.
    WorldClock::seconds = 59.9f;
    Step(0.2f);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(0, 0, 0));
    EXPECT_FALSE(WorldClock::endedDay);
    EXPECT_EQ(WorldClock::days, 1);
}

TEST_F(ClockTest, SetUpKeepsTheRunningSeconds) {
    WorldClock::SetUp(false, 86400, {19, 0, 0});
    WorldClock::endedDay = true;
    WorldClock::seconds = 12.4f;
    WorldClock::SetUp(false, 1500, {7, 30, 0});
    EXPECT_FALSE(WorldClock::endedDay);
    // With time stopped, the step adds nothing and only refreshes the stamp from the running
    // seconds: 12.4 reads as second 12, not the 0 given to SetUp.
    engine::Time::timeScale = 0.0f;
    Step(0.1f);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 30, 12));
}

TEST_F(ClockTest, SetUpVariants) {
    WorldClock::seconds = 3.0f;
    WorldClock::days = 4;
    WorldClock::SetUp(true, 100);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp::Zero());
    EXPECT_EQ(WorldClock::noon, TimeStamp(12, 0, 0));
    EXPECT_TRUE(WorldClock::realTime);
    // The four extra stamps replace the default band boundaries; the third is the evening's.
    // Seconds and days still hold the values set before both calls.
    WorldClock::SetUp(false, 100, {1, 2, 3}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0});
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(1, 2, 3));
    EXPECT_EQ(WorldClock::evening, TimeStamp(3, 0, 0));
    EXPECT_EQ(WorldClock::seconds, 3.0f);
    EXPECT_EQ(WorldClock::days, 4);
}

TEST_F(ClockTest, BandsWithTheDefaultBoundaries) {
    struct Case {
        TimeStamp t;
        TimeOfDay want;
    };
    // Each band includes its first second: 7:59:59 is Night, 8:00:00 Morning. Night starts only at
    // 23:59:59 and runs over midnight until 8:00.
    const Case cases[] = {{{7, 59, 59}, TimeOfDay::Night},    {{8, 0, 0}, TimeOfDay::Morning},
                          {{11, 59, 59}, TimeOfDay::Morning}, {{12, 0, 0}, TimeOfDay::Noon},
                          {{19, 0, 0}, TimeOfDay::Evening},   {{23, 59, 58}, TimeOfDay::Evening},
                          {{23, 59, 59}, TimeOfDay::Night},   {{0, 0, 0}, TimeOfDay::Night}};
    for (const auto& c : cases) {
        WorldClock::SetUp(false, 1500, c.t);
        EXPECT_EQ(WorldClock::CurrentTimeOfDay(), c.want)
            << c.t.hour << ":" << c.t.minute << ":" << c.t.second;
        // The call also stores its answer in the static field.
        EXPECT_EQ(WorldClock::timeOfDay, c.want);
    }
}

TEST_F(ClockTest, NotationHasNoLeadingZeros) {
    WorldClock::SetUp(false, 1500, {7, 5, 9});
    // Hour and minute only; the 9 seconds are left out.
    EXPECT_EQ(WorldClock::CurrentTimeNotation(), "7:5");
}

TEST_F(ClockTest, DeviceClockModeFollowsTheDevice) {
    WorldClock::SetUp(true, 1500, {3, 0, 0});
    Step(0.1f);
    // Device mode replaces the 1500 passed in with a full real day.
    EXPECT_EQ(WorldClock::secondsInDay, 86400);
    const TimeStamp t = WorldClock::CurrentTime();
    // The reading depends on when the test runs, so only its range can be checked.
    EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
    // Holds at whatever hour the test runs, so a device clock past 20:00 must not end the day.
    EXPECT_FALSE(WorldClock::endedDay);
}

}  // namespace
}  // namespace game
