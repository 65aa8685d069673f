/*
 * Checks delayed calls and coroutines against game time by ticking a small scene by hand. The
 * fixture resets the engine and puts one Clocked component in the scene; a test then starts calls
 * or routines on it, lets Run pass real seconds in fixed steps, and reads the counters that
 * Clocked kept. Time is static, so a scale set by a test acts on each later tick until it is
 * changed back.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class Clocked : public Component {
  public:
    std::vector<double> fired;  // game time of each call
    int selfRepeats = 0;
    void Ping() { fired.push_back(Time::time()); }
    void Other() { ++others; }
    void Repeat() {
        fired.push_back(Time::time());
        // Runs three times in all: the first and second call book the next one, the third does
        // not.
        if (++selfRepeats < 3) Invoke(&Clocked::Repeat, 1.0f);
    }
    int others = 0;

    // The stage tells how far the routine got: 1 once started, 2 after the timed wait, 3 after one
    // more frame.
    engine::Routine Waiter(float s) {
        ++stage;
        co_await WaitForSeconds(s);
        ++stage;
        resumedAt = Time::time();
        co_await NextFrame();
        ++stage;
    }
    engine::Routine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    engine::Routine StopsItself() {
        ++stage;
        // The routine stops itself while it is still running, so its code goes on to the next
        // co_await and is not resumed from there.
        StopAllCoroutines();
        co_await NextFrame();
        ++stage;  // never reached
    }
    int stage = 0;
    int ticks = 0;
    double resumedAt = -1;
};

class TimersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        c = scene.CreateGameObject("Clock")->AddComponent<Clocked>();
        scene.Tick(0.0f);
    }
    // The scale is static and would slow or speed up the tests that follow.
    void TearDown() override { Time::timeScale = 1.0f; }
    // Seconds are real, before scaling, and round up to whole steps: 2.05 at a step of 0.1 makes
    // 21 ticks, so 2.1 s. The small margin keeps the rounding of the summed floats from adding a
    // tick. A step above Time::maximumDeltaTime would be capped and pass less time than asked for.
    void Run(float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += step) scene.Tick(step);
    }
    Scene scene{"Test"};
    Clocked* c = nullptr;
};

struct ScaleCase {
    float scale;
    float realSeconds;
    size_t expectFired;
};

class DelayedCallScale : public TimersTest, public ::testing::WithParamInterface<ScaleCase> {};

// A 2-second delayed call runs on scaled time: at 1.2 it fires after 1.67 real seconds; at 0 never.
TEST_P(DelayedCallScale, FiresOnScaledTime) {
    const ScaleCase p = GetParam();
    Time::timeScale = p.scale;
    c->Invoke(&Clocked::Ping, 2.0f);
    Run(p.realSeconds);
    EXPECT_EQ(c->fired.size(), p.expectFired) << "scale " << p.scale << " after " << p.realSeconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedCallScale,
                         ::testing::Values(ScaleCase{1.0f, 1.9f, 0}, ScaleCase{1.0f, 2.05f, 1},
                                           ScaleCase{1.2f, 1.6f, 0}, ScaleCase{1.2f, 1.75f, 1},
                                           ScaleCase{0.0f, 100.0f, 0}));

TEST_F(TimersTest, CancelAllAndCancelOne) {
    c->Invoke(&Clocked::Ping, 1.0f);
    c->Invoke(&Clocked::Other, 1.0f);
    EXPECT_TRUE(c->IsInvoking(&Clocked::Ping));
    c->CancelInvoke(&Clocked::Ping);
    EXPECT_FALSE(c->IsInvoking(&Clocked::Ping));
    EXPECT_TRUE(c->IsInvoking(&Clocked::Other));
    Run(1.5f);
    EXPECT_TRUE(c->fired.empty());
    EXPECT_EQ(c->others, 1);
    c->Invoke(&Clocked::Ping, 1.0f);
    c->Invoke(&Clocked::Other, 1.0f);
    c->CancelInvoke();
    Run(1.5f);
    EXPECT_TRUE(c->fired.empty());
    // Still the one call from the first half: the cancel without an argument dropped both new
    // calls.
    EXPECT_EQ(c->others, 1);
}

TEST_F(TimersTest, CallReschedulesItself) {
    c->Invoke(&Clocked::Repeat, 1.0f);
    Run(5.0f);
    ASSERT_EQ(c->fired.size(), 3u);
    // A call fires on the first tick at or after its due time, so a gap can be off by one step of
    // 0.1 s.
    EXPECT_NEAR(c->fired[1] - c->fired[0], 1.0, 0.11);
    EXPECT_NEAR(c->fired[2] - c->fired[1], 1.0, 0.11);
}

TEST_F(TimersTest, CallsRunOnHiddenObjectsButDieWithTheComponent) {
    c->Invoke(&Clocked::Ping, 0.5f);
    c->gameObject()->SetActive(false);
    Run(1.0f);
    EXPECT_EQ(c->fired.size(), 1u) << "a hidden object's delayed call still runs";
    c->Invoke(&Clocked::Ping, 0.5f);
    scene.Destroy(c->gameObject());
    Run(1.0f);  // must not touch the freed component
    EXPECT_EQ(scene.pendingCallCount(), 0u);
}

TEST_F(TimersTest, RoutineWaitsOnScaledTimeAndStandsStillAtScaleZero) {
    Time::timeScale = 1.2f;
    c->StartCoroutine(c->Waiter(3.0f));
    EXPECT_EQ(c->stage, 1) << "runs at once up to its first wait";
    // 24 ticks of 0.12 s make 2.88 s of game time, just short of the 3 s wait.
    Run(2.4f);
    EXPECT_EQ(c->stage, 1);
    Time::timeScale = 0.0f;
    Run(10.0f);
    EXPECT_EQ(c->stage, 1);
    Time::timeScale = 1.2f;
    int frames = 0;
    // One tick brings game time to about 3.00 s, and rounding may leave it a hair short, hence up
    // to two frames below. The limit of 100 turns a routine that never wakes into a failure
    // instead of a hang.
    while (c->stage == 1 && frames < 100) {
        scene.Tick(0.1f);
        ++frames;
    }
    EXPECT_EQ(c->stage, 2);
    EXPECT_LE(frames, 2);
    EXPECT_GE(c->resumedAt, 3.0 - 1e-6);
    scene.Tick(0.016f);
    EXPECT_EQ(c->stage, 3);
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(TimersTest, RoutinesStopOnDeactivationAndOnRequest) {
    c->StartCoroutine(c->Forever());
    Run(0.5f);
    const int ticks = c->ticks;
    EXPECT_GT(ticks, 3);
    // No tick passes between the two calls, so the stop cannot depend on a frame that finds the
    // object inactive.
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    Run(0.5f);
    EXPECT_EQ(c->ticks, ticks) << "deactivating the object stops its routines for good";

    RoutineHandle h = c->StartCoroutine(c->Forever());
    Run(0.3f);
    c->StopCoroutine(h);
    const int after = c->ticks;
    Run(0.3f);
    EXPECT_EQ(c->ticks, after);

    c->StartCoroutine(c->StopsItself());
    Run(0.3f);
    EXPECT_EQ(c->stage, 1);
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(TimersTest, InactiveObjectCannotStartRoutine) {
    c->gameObject()->SetActive(false);
    RoutineHandle h = c->StartCoroutine(c->Forever());
    // The handle is empty and the body has not run even up to its first wait, so ticks stays 0.
    EXPECT_FALSE(h);
    EXPECT_EQ(c->ticks, 0);
}

TEST_F(TimersTest, FrameTimeIsCappedAndScaled) {
    Time::timeScale = 1.2f;
    scene.Tick(5.0f);  // a long hitch
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime);
    // The cap applies to the real step and the scale comes after it, so the scaled step can be
    // larger than the maximum.
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime * 1.2f);
}

}  // namespace
