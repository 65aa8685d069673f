// The lot's timed changes of look: the blend factor, the blend itself, the sky faces, the fade of
// the sounds, and the handler over whole days: exact-time starts, the day end that ends what still
// runs, and nothing piling up from one day to the next.
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "engine/render/sky.h"
#include "game/environment/environment_event_handler.h"
#include "game/environment/transition.h"
#include "game/time/world_clock.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::RenderSettings;

// Leaves the sky faces, sound sources and fade speed at their defaults, so a test that needs them
// sets them on the returned value. Fog colour is the same for every change built here, which is
// why the tests tell changes apart by density and ambient intensity.
Transition Change(TimeStamp start, TimeStamp stop, float fog = 0.01f, float ambient = 0.5f) {
    Transition t;
    t.startTime = start;
    t.stopTime = stop;
    t.fogDensity = fog;
    t.fogColor = {0.1f, 0.2f, 0.3f};
    t.ambientIntensity = ambient;
    return t;
}

// The sky test compares face textures by pointer, so a change has to hold on to one painted set;
// painting the same look a second time would give different textures.
std::shared_ptr<const engine::SkyFaces> Faces(const engine::SkyLook& look) {
    return std::make_shared<engine::SkyFaces>(engine::PaintSky(look, 8));
}

TEST(TransitionFactor, IsTheShareOfTheWayFromStartToStop) {
    struct Case {
        const char* what;
        TimeStamp start, stop, now;
        float factor;
    };
    // Expected values are the elapsed time over the whole length: 7:30:01 in a change from 7:30:00
    // to 7:30:10 gives 1/10 = 0.1, and 13:00 in one from 10:00 to 12:00 gives 3/2 = 1.5. Nothing
    // is cut off at 1 here; holding the look past the stop is left to the blend.
    const Case cases[] = {
        {"at the start", {10, 0, 0}, {12, 0, 0}, {10, 0, 0}, 0.0f},
        {"half way", {10, 0, 0}, {12, 0, 0}, {11, 0, 0}, 0.5f},
        {"at the stop", {10, 0, 0}, {12, 0, 0}, {12, 0, 0}, 1.0f},
        {"past the stop: not clamped", {10, 0, 0}, {12, 0, 0}, {13, 0, 0}, 1.5f},
        {"a second in", {7, 30, 0}, {7, 30, 10}, {7, 30, 1}, 0.1f},
        {"start equals stop: complete, no division by zero", {7, 30, 0}, {7, 30, 0}, {7, 30, 0}, 1.0f},
        {"start equals stop, later", {7, 30, 0}, {7, 30, 0}, {9, 0, 0}, 1.0f},
        {"stop before start", {20, 0, 0}, {6, 0, 0}, {20, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        const Transition t = Change(c.start, c.stop);
        const float f = t.FactorAt(c.now);
        EXPECT_TRUE(std::isfinite(f)) << c.what;
        EXPECT_NEAR(f, c.factor, 1e-5f) << c.what;
    }
}

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        // Render settings are static, so without this a test would start from the fog, ambient
        // light and sky the one before it left.
        RenderSettings::Reset();
    }
    void TearDown() override { engine::SceneManager::Shutdown(false); }
};

TEST_F(TransitionTest, BlendsFromWhatWasCapturedToItsTargetsAndTheSkyTakesTheFactorAsItIs) {
    // These have to be set before Subscribe(), which captures them as the start of the blend.
    RenderSettings::fogDensity = 0.002f;
    RenderSettings::fogColor = {1.0f, 1.0f, 1.0f};
    RenderSettings::ambientIntensity = 1.0f;
    Transition t = Change({10, 0, 0}, {12, 0, 0}, 0.01f, 0.5f);
    t.skyBox = Faces(engine::SkyLook::Evening());
    t.Subscribe();
    struct Case {
        float factor, fog, ambient, blend;
    };
    const Case cases[] = {
        {0.0f, 0.002f, 1.0f, 0.0f},    // the start shows what was captured
        {0.5f, 0.006f, 0.75f, 0.5f},   //
        {1.0f, 0.01f, 0.5f, 1.0f},     // the stop shows the targets
        {1.5f, 0.01f, 0.5f, 1.5f},     // past it the look holds; the sky's value does not
        {-0.5f, 0.002f, 1.0f, -0.5f},  //
    };
    // The rows share one subscribed change and run in order, each overwriting the live settings.
    // The row for -0.5 still expects fog 0.002 after earlier rows have left it at 0.01, which
    // holds only if the blend works from the captured start and not from the current value. At 0.5
    // that gives 0.002 + 0.008 * 0.5 = 0.006.
    for (const Case& c : cases) {
        t.TransitAt(c.factor);
        EXPECT_NEAR(RenderSettings::fogDensity, c.fog, 1e-6f) << c.factor;
        EXPECT_NEAR(RenderSettings::ambientIntensity, c.ambient, 1e-6f) << c.factor;
        EXPECT_FLOAT_EQ(RenderSettings::skybox.GetFloat(engine::sky::kBlend), c.blend) << c.factor;
    }
    // The listener list is static and outlives the local change subscribed above, so it is emptied
    // before that change goes out of scope.
    EnvironmentEventHandler::runChanges.RemoveAllListeners();
}

TEST_F(TransitionTest, TheFirstBlendedSkyStartsFromBlackAndLaterOnesFromTheLastSky) {
    Transition evening = Change({16, 0, 0}, {18, 0, 0});
    evening.skyBox = Faces(engine::SkyLook::Evening());
    Transition night = Change({18, 30, 0}, {19, 30, 0});
    night.skyBox = Faces(engine::SkyLook::Night());
    // Precondition for the black start: with a blended sky already in place, the evening change
    // would count as a later one and take over the faces it found.
    ASSERT_NE(RenderSettings::skybox.shader, engine::sky::kBlendedShader);

    evening.Subscribe();
    // A reference, not a copy, so the checks after night.Subscribe() read the sky as it is by
    // then.
    const engine::Material& sky = RenderSettings::skybox;
    EXPECT_EQ(sky.shader, engine::sky::kBlendedShader);
    for (int i = 0; i < 6; ++i) {
        auto first = sky.GetTexture(engine::sky::kFaceSlots[i]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->rgba[0], 0);    // black
        EXPECT_EQ(first->rgba[3], 255);  // opaque
        EXPECT_EQ(sky.GetTexture(engine::sky::kSecondFaceSlots[i]),
                  evening.skyBox->faces[static_cast<size_t>(i)]);
    }
    // The first slots hold the sky being left and the second slots the one being approached.
    // Subscribing moves the evening faces from second to first, although the evening change was
    // never stepped to its end.
    night.Subscribe();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sky.GetTexture(engine::sky::kFaceSlots[i]), evening.skyBox->faces[static_cast<size_t>(i)]);
        EXPECT_EQ(sky.GetTexture(engine::sky::kSecondFaceSlots[i]),
                  night.skyBox->faces[static_cast<size_t>(i)]);
    }
    // A change without faces keeps a procedural sky.
    Transition plain = Change({8, 0, 0}, {9, 0, 0});
    plain.Subscribe();
    EXPECT_EQ(RenderSettings::skybox.shader, engine::sky::kProceduralShader);
    EnvironmentEventHandler::runChanges.RemoveAllListeners();
}

// A scene whose clock runs one game second a frame (or `step` seconds), ending the day at 20:00 by
// setting it up for 7:30 as the lot's day end does.
class DayFixture : public ::testing::Test {
  protected:
    // Real seconds per frame. Both the frame step and the day length in Start() are derived from
    // it, and they must agree for the clock to land on whole game seconds.
    static constexpr float kFrame = 0.25f;
    // Optional hook that the scene builder calls last. Tests store lambdas in it that capture
    // their locals by reference, so TearDown() clears it.
    static inline std::function<void(engine::Scene&)> extra;
    static inline int dayEnds = 0;

    struct Driver : engine::Component {
        void Update() override { WorldClock::Run(); }
    };
    // Passing secondsInDay back in keeps the clock speed that Start() chose; only the time of day
    // jumps back to the morning.
    static void DayEnd() {
        ++dayEnds;
        WorldClock::SetUp(false, WorldClock::secondsInDay, {7, 30, 0});
    }

    void SetUp() override {
        testsupport::ResetEngine();
        dayEnds = 0;
    }
    void TearDown() override {
        engine::SceneManager::Shutdown(false);
        engine::SceneManager::ClearRegistry();
        extra = nullptr;
    }
    // Builds the scene with the clock at `start`, `gameSecondsPerFrame` a frame, and these changes.
    EnvironmentEventHandler* Start(TimeStamp start, std::vector<Transition> changes, bool loop = false,
                                   int gameSecondsPerFrame = 1) {
        // Day length in real seconds that yields the wanted step: 86400 * 0.25 / 10 = 2160 for 10
        // game seconds a frame, since a 0.25 s frame is then 0.25 / 2160 of a day, or 10 s.
        WorldClock::SetUp(
            false, static_cast<int>(86400.0f * kFrame / static_cast<float>(gameSecondsPerFrame)), start);
        WorldClock::seconds = 0.0f;
        WorldClock::dayEndHandler = &DayFixture::DayEnd;
        // Kept in members because the builder lambda reads them when the scene loads. The handler
        // gets its own copy, so tests must look at and alter h->transitionsQeueu, not the change
        // they passed in.
        changes_ = std::move(changes);
        loop_ = loop;
        // Some tests call Start() several times, and each call registers "Day" again with a new
        // builder.
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("Day", [this](engine::Scene& s) {
            WorldClock::dayEndHandler = &DayFixture::DayEnd;
            s.CreateGameObject("Clock")->AddComponent<Driver>();
            engine::GameObject* go = s.CreateGameObject("Environment");
            auto* h = go->AddComponent<EnvironmentEventHandler>();
            h->transitionsQeueu = changes_;
            h->loop = loop_;
            if (extra) extra(s);
        });
        // The scene build puts the clock's statics back: set it up again after.
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("Day"));
        WorldClock::SetUp(
            false, static_cast<int>(86400.0f * kFrame / static_cast<float>(gameSecondsPerFrame)), start);
        WorldClock::seconds = 0.0f;
        WorldClock::dayEndHandler = &DayFixture::DayEnd;
        return EnvironmentEventHandler::instance;
    }
    static void Frame() { engine::SceneManager::Frame(kFrame); }
    // Frames until the clock shows `t` (at most a day and a half of them).
    static bool RunTo(TimeStamp t) {
        // A frame runs before the first comparison, so asking for the time already shown waits for
        // its next arrival. The match is exact: a time the clock steps over is never found, and
        // the call then returns false.
        for (int i = 0; i < 200000; ++i) {
            Frame();
            if (WorldClock::CurrentTime() == t) return true;
        }
        return false;
    }
    std::vector<Transition> changes_;
    bool loop_ = false;
};

TEST_F(DayFixture, StartsOnlyWhenTheClockArrivesExactlyAtItsStart) {
    // At 10 game seconds a frame the clock shows :00, :10, … and never :05.
    EnvironmentEventHandler* h =
        Start({9, 0, 0}, {Change({9, 1, 0}, {9, 5, 0}), Change({9, 1, 5}, {9, 5, 0})}, false, 10);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(RunTo({9, 1, 0}));
    EXPECT_TRUE(h->transitionsQeueu[0].running());
    // 9:02 is still well before the 9:05 stop, so a change that had started late would show up as
    // running.
    ASSERT_TRUE(RunTo({9, 2, 0}));
    EXPECT_FALSE(h->transitionsQeueu[1].running()) << "its start on second 5 was passed over";
}

TEST_F(DayFixture, AClockStandingAtTheStartStartsTheChangeOnce) {
    // A change that takes no time ends as soon as the clock moves on; while the clock stands still at
    // its start (the summary at 7:30:00, a negotiation) it is not started again.
    EnvironmentEventHandler* h = Start({7, 29, 58}, {Change({7, 30, 0}, {7, 30, 0})});
    ASSERT_TRUE(RunTo({7, 30, 0}));
    EXPECT_TRUE(h->transitionsQeueu[0].running());
    EXPECT_NEAR(RenderSettings::fogDensity, 0.01f, 1e-6f) << "complete at once (factor 1)";
    // The clock now shows the start time for 30 frames in a row. A start test that looked only at
    // the time would add another listener in each of them.
    engine::Time::timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 30, 0));
    EXPECT_EQ(EnvironmentEventHandler::runChanges.listenerCount(), 1u);
    EXPECT_EQ(h->RunningCount(), 1);
    engine::Time::timeScale = 1.0f;
    Frame();
    Frame();
    EXPECT_EQ(h->RunningCount(), 0) << "ended in the first frame past its stop";
    EXPECT_EQ(EnvironmentEventHandler::runChanges.listenerCount(), 0u);
}

TEST_F(DayFixture, NothingPilesUpOverTwoDayEnds) {
    // Pairs of start and stop; those that stop at or after the day's end (20:00, when the clock goes
    // back to 7:30) end at the day end, complete.
    struct Case {
        const char* what;
        TimeStamp start, stop;
        bool completeAtDayEnd;
    };
    // The flag false merely skips the fog check at the day end. For the change from 19:30 to 21:00
    // that check matters: at 20:00 it is only 30/90, a third of the way, so the target fog is
    // reached only if the day end completes it.
    const Case cases[] = {
        {"within the day", {12, 0, 0}, {13, 0, 0}, false},
        {"stops at the day's end", {19, 0, 0}, {20, 0, 0}, true},
        {"stops after the day's end", {19, 30, 0}, {21, 0, 0}, true},
        {"stops before it starts", {18, 0, 0}, {6, 0, 0}, false},
        {"starts at the morning set-up", {7, 30, 0}, {8, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transition t = Change(c.start, c.stop, 0.02f, 0.3f);
        engine::GameObject* src = nullptr;
        extra = [&src](engine::Scene& s) {
            src = s.CreateGameObject("Sound");
            auto* a = src->AddComponent<engine::AudioSource>();
            a->clip = engine::sound::kDayAmbience;
            a->loop = true;
        };
        // A fade speed of 0 would never bring the sound down: it stops at once.
        t.fadeSpeed = 0.0f;
        EnvironmentEventHandler* h = Start({11, 0, 0}, {t}, false, 15);
        ASSERT_NE(h, nullptr);
        auto* sound = src->GetComponent<engine::AudioSource>();
        // The source exists only once Start() has built the scene, so it is attached to the
        // handler's copy here.
        h->transitionsQeueu[0].sources = {sound};
        int most = 0, mostRoutines = 0;
        size_t mostListeners = 0;
        const int endsBefore = dayEnds;
        while (dayEnds < endsBefore + 2) {
            // An ended change stops the sound, so it is started again to give the next day's
            // change something to stop.
            if (!sound->isPlaying()) sound->Play();
            Frame();
            most = std::max(most, h->RunningCount());
            mostRoutines = std::max(mostRoutines, h->RoutineCount());
            mostListeners = std::max(mostListeners, EnvironmentEventHandler::runChanges.listenerCount());
            if (dayEnds == endsBefore + 1 && WorldClock::CurrentTime() == TimeStamp(7, 30, 0) &&
                c.completeAtDayEnd) {
                EXPECT_NEAR(RenderSettings::fogDensity, 0.02f, 1e-6f) << "complete at the day end";
            }
        }
        EXPECT_LE(most, 1);
        EXPECT_LE(mostRoutines, 1);
        EXPECT_LE(mostListeners, 1u) << "one blend step at most";
        // Run on to the afternoon: whatever ran has ended, its sound stopped.
        ASSERT_TRUE(RunTo({14, 0, 0}));
        EXPECT_EQ(h->RunningCount(), 0);
        EXPECT_EQ(EnvironmentEventHandler::runChanges.listenerCount(), 0u);
        engine::SceneManager::Shutdown(false);
    }
}

TEST_F(DayFixture, EndedChangesFadeTheirSoundsOnGameTime) {
    Transition t = Change({9, 0, 0}, {9, 1, 0});
    t.fadeSpeed = 0.5f;  // a volume of 1 in two seconds
    engine::GameObject* src = nullptr;
    extra = [&src](engine::Scene& s) {
        src = s.CreateGameObject("Sound");
        auto* a = src->AddComponent<engine::AudioSource>();
        a->clip = engine::sound::kNightAmbience;
        a->loop = true;
        a->playOnAwake = true;
    };
    EnvironmentEventHandler* h = Start({8, 59, 0}, {t});
    auto* sound = src->GetComponent<engine::AudioSource>();
    h->transitionsQeueu[0].sources = {sound};
    ASSERT_TRUE(RunTo({9, 1, 1}));
    EXPECT_TRUE(h->transitionsQeueu[0].fading());
    EXPECT_TRUE(sound->isPlaying());
    engine::Time::timeScale = 0.0f;  // the fade waits while the game stands still
    const float held = sound->volume;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(sound->volume, held);
    engine::Time::timeScale = 1.0f;
    // At 0.5 a second a 0.25 s frame takes off 0.125, so full volume is gone in 8 frames; 12
    // leaves some room. The fade follows the scaled frame time, not the clock, which moves a whole
    // game second in each of these frames.
    for (int i = 0; i < 12 && sound->isPlaying(); ++i) Frame();  // 3 s
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(sound->volume, 0.0f) << "left at 0";
    EXPECT_FALSE(h->transitionsQeueu[0].fading());
}

TEST_F(DayFixture, AtStartTheLotTakesTheLookOfTheHour) {
    auto morning = Change({7, 30, 0}, {8, 0, 0}, 0.003f, 0.8f);
    auto midday = Change({10, 0, 0}, {12, 0, 0}, 0.002f, 1.0f);
    auto night = Change({18, 30, 0}, {19, 30, 0}, 0.006f, 0.4f);
    struct Case {
        const char* what;
        TimeStamp at;
        float fog, ambient;
        int running;
    };
    // The 11:00 row blends from the morning look, not from the defaults: fog half way from 0.003
    // to 0.002 is 0.0025, ambient half way from 0.8 to 1.0 is 0.9. So the last finished change has
    // to be applied before the running one captures its start.
    const Case cases[] = {
        {"a save of the afternoon", {14, 23, 0}, 0.002f, 1.0f, 0},
        {"before the first stop: yesterday's last look", {7, 0, 0}, 0.006f, 0.4f, 0},
        {"the evening", {19, 45, 0}, 0.006f, 0.4f, 0},
        {"half way through the midday change, taken up", {11, 0, 0}, 0.0025f, 0.9f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two neighbouring rows expect the same look, so without the reset the second could pass
        // on what the first left behind.
        RenderSettings::Reset();
        EnvironmentEventHandler* h = Start(c.at, {morning, midday, night}, true);
        Frame();
        EXPECT_NEAR(RenderSettings::fogDensity, c.fog, 1e-5f);
        EXPECT_NEAR(RenderSettings::ambientIntensity, c.ambient, 1e-4f);
        EXPECT_EQ(h->RunningCount(), c.running);
        engine::SceneManager::Shutdown(false);
    }
}

TEST_F(DayFixture, WithoutLoopOrWithAnEmptyListNothingIsApplied) {
    for (bool loop : {true, false}) {
        RenderSettings::Reset();
        const float fog = RenderSettings::fogDensity, ambient = RenderSettings::ambientIntensity;
        std::vector<Transition> list;
        // This change ended at 8:00, before the 12:00 start, so with the loop on its look would be
        // applied. The other pass has the loop on and no change to pick from.
        if (!loop) list.push_back(Change({7, 0, 0}, {8, 0, 0}));  // applied only with the loop
        EnvironmentEventHandler* h = Start({12, 0, 0}, list, loop);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(RenderSettings::fogDensity, fog) << loop;
        EXPECT_EQ(RenderSettings::ambientIntensity, ambient) << loop;
        EXPECT_EQ(h->RunningCount(), 0);
        engine::SceneManager::Shutdown(false);
    }
}

}  // namespace
}  // namespace game
