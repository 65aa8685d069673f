// The time scale follows the game's state: the pause menu and the day summary each hold play, and
// closing one never starts play behind the other.
#include "tests/support/town_fixture.h"

#include "engine/kits/game_speed.h"
#include "game/time/time_scale.h"

namespace game::testing {
namespace {

TEST_F(TownTest, PauseMenuStopsAndResumesPlay) {
    StartTown();
    TapButton("HUD/ClockPanel/Pause");
    EXPECT_TRUE(Cycle()->paused);
    EXPECT_TRUE(Cycle()->pauseMenu->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    // Read after the tap, so clock time that passes while the button is being pressed cannot fail
    // the comparison.
    const TimeStamp held = WorldClock::CurrentTime();
    Frames(200);
    EXPECT_EQ(WorldClock::CurrentTime(), held);
    TapButton("WindowCanvas/pauseMenu/Resume");
    EXPECT_FALSE(Cycle()->paused);
    EXPECT_FALSE(Cycle()->pauseMenu->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
}

// Two holds overlap here, and ending one leaves the scale at 0 until the other ends too.
TEST_F(TownTest, UnpausingUnderTheSummaryKeepsPlayStopped) {
    StartTown();
    TapButton("HUD/ClockPanel/Pause");
    TimeScale::SetSummaryOpen(true);  // the day summary comes up while paused
    // This call is a toggle: the game is already paused, so it lifts the pause, and only the
    // summary still holds play.
    Cycle()->PauseUnPause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    TimeScale::SetSummaryOpen(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
}

// The same overlap in the opposite order: here the first toggle pauses and the second resumes.
TEST_F(TownTest, ClosingTheSummaryUnderThePauseMenuKeepsPlayStopped) {
    StartTown();
    TimeScale::SetSummaryOpen(true);
    Cycle()->PauseUnPause();
    TimeScale::SetSummaryOpen(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    Cycle()->PauseUnPause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
}

// The button's number is not its multiplier: Speed2 gives 4 and Speed0 gives 1.
TEST_F(TownTest, SpeedStepsMultiplyTheGamesOwnScale) {
    StartTown();
    TapButton("HUD/ClockPanel/Speed2");
    EXPECT_FLOAT_EQ(engine::GameSpeed::multiplier, 4.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);  // the game's own scale is untouched
    TapButton("HUD/ClockPanel/Speed0");
    EXPECT_FLOAT_EQ(engine::GameSpeed::multiplier, 1.0f);
}

TEST_F(TownTest, HeldTimeAndSlowMotion) {
    StartTown();
    Cycle()->PauseTime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    Cycle()->RegularTime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
    // Slow motion replaces the normal 1.2 with 0.4 rather than scaling it.
    TimeScale::SetSlowMotion(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.4f);
    // A pause outranks slow motion, so the scale drops from 0.4 to 0.
    Cycle()->PauseUnPause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    Cycle()->PauseUnPause();
    // The scale is checked only once both the pause and slow motion are off.
    TimeScale::SetSlowMotion(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
}

}  // namespace
}  // namespace game::testing
