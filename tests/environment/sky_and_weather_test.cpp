// Sky objects (clouds and stars kept at a density, drifting) and the weather (rain at one draw in
// ten, its sound and particles, the tint and its end).
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "game/environment/sky_manager.h"
#include "game/environment/weather_manager.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>

namespace game {
namespace {

// The scene registers its template under this name and Sky lists the same name, so the two have to
// stay equal for items to be made.
constexpr const char* kPuff = "Puff";

// A test passes a builder to Start, which loads the scene at once, so the pointers the builder
// fills in are ready when Start returns. Frames then moves time on.
class SkyWeatherTest : public ::testing::Test {
  protected:
    // Static because the registered scene function captures nothing and looks the builder up here
    // while the scene loads.
    static inline std::function<void(engine::Scene&)> build;
    void SetUp() override {
        testsupport::ResetEngine();
        // The fixed seed gives the same draws on each run.
        engine::Random::Seed(5);
    }
    void TearDown() override {
        engine::SceneManager::Shutdown(false);
        engine::SceneManager::ClearRegistry();
        // The builders hold references to locals of the test body, which are gone by now.
        build = nullptr;
    }
    // Returns void because ASSERT_TRUE needs that. A test may call it again: clearing the registry
    // lets "Sky" be registered afresh with the new builder.
    static void Start(std::function<void(engine::Scene&)> b) {
        build = std::move(b);
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("Sky", [](engine::Scene& s) {
            // A puff that lives 2 s a cycle: an item let go dies within that.
            s.RegisterTemplate(kPuff, [](engine::Scene& sc) {
                engine::GameObject* go = sc.CreateGameObject("Puff");
                auto* p = go->AddComponent<engine::ParticleSystem>();
                // One particle a burst and none in between: once looping is off, the item has
                // nothing left to show after 2 s.
                p->burstCount = 1;
                p->emissionRate = 0.0f;
                p->duration = 2.0f;
                p->startLifetime = 2.0f;
                return go;
            });
            // Runs after the template is registered, so whatever it builds can already refer to
            // the puff.
            build(s);
        });
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Sky"));
    }
    // At the default step ten frames make one second.
    static void Frames(int n, float s = 0.1f) {
        for (int i = 0; i < n; ++i) engine::SceneManager::Frame(s);
    }
    // The centre is its own parent and is never moved, which the drift test relies on when it
    // measures angles about the origin. Passing false leaves out one of the things items need.
    static SkyManager* Sky(engine::Scene& s, int density, bool templates = true, bool parent = true) {
        engine::GameObject* go = s.CreateGameObject("Sky Centre");
        auto* m = go->AddComponent<SkyManager>();
        if (templates) m->objectParticles = {kPuff};
        if (parent) m->parent = go->transform();
        m->density = density;
        return m;
    }
};

TEST_F(SkyWeatherTest, TheSkyKeepsTenItemsADensityAboveTheHorizon) {
    SkyManager* m = nullptr;
    Start([&m](engine::Scene& s) { m = Sky(s, 2); });
    Frames(1);
    ASSERT_EQ(m->skyItems.size(), 20u);
    for (const SkyItem& it : m->skyItems) {
        ASSERT_NE(it.item, nullptr);
        EXPECT_GE(it.item->transform()->position().y, 1000.0f) << "raised above the horizon";
        EXPECT_GE(it.height, m->minHeight);
        // The range is half open: the lowest height may be drawn, the highest may not.
        EXPECT_LT(it.height, m->maxHeight);
        EXPECT_TRUE(it.itemParticles->looping);
        EXPECT_EQ(it.itemParticles->startSize, static_cast<float>(it.size));
    }
    // Lowering the density lets the ten highest-indexed items go once their particles died out.
    engine::GameObject* kept = m->skyItems[9].item;
    // Density 1 keeps ten items, so index 9 is the last to stay and index 10 the first to go.
    engine::GameObject* let = m->skyItems[10].item;
    m->density = 1;
    Frames(1);
    EXPECT_EQ(m->skyItems.size(), 20u) << "still alive: left for a later frame";
    // A surplus item first stops looping and is removed only when its last particle has died, so
    // no puff vanishes in mid-air.
    EXPECT_FALSE(m->skyItems[15].itemParticles->looping);
    // Four seconds, twice the life of a puff.
    Frames(40);
    ASSERT_EQ(m->skyItems.size(), 10u);
    // Removal must leave the order of the remaining items alone.
    EXPECT_EQ(m->skyItems[9].item, kept);
    // Gone from the scene (and freed: it is only compared, never read).
    const auto& objects = engine::SceneManager::ActiveScene()->objects();
    EXPECT_TRUE(std::none_of(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == let; }));
}

TEST_F(SkyWeatherTest, ItemsDriftAboutTheAxisThroughTheCentre) {
    SkyManager* m = nullptr;
    Start([&m](engine::Scene& s) {
        m = Sky(s, 1);
        m->moveSpeed = 10.0f;  // degrees a second
    });
    Frames(1);
    // Read after a first frame, since the items do not exist before it.
    const glm::vec3 before = m->skyItems[0].item->transform()->position();
    Frames(10);  // one second
    const glm::vec3 after = m->skyItems[0].item->transform()->position();
    const float a = std::atan2(before.z, before.x), b = std::atan2(after.z, after.x);
    float turned = std::abs(glm::degrees(b - a));
    // atan2 jumps at 180 degrees: going from 175 to -175 reads as 350, which is really a turn of
    // 10.
    if (turned > 180.0f) turned = 360.0f - turned;
    EXPECT_NEAR(turned, 10.0f, 0.5f);
    EXPECT_NEAR(after.y, before.y, 1e-2f) << "about the upright axis";
}

TEST_F(SkyWeatherTest, SkiesThatCannotHoldItemsMakeNone) {
    struct Case {
        const char* what;
        int density;
        bool templates, parent;
    };
    const Case cases[] = {
        {"no templates", 2, false, true},
        {"a negative density", -3, true, true},
        {"no parent to hang them under", 1, true, false},
    };
    for (const Case& c : cases) {
        SkyManager* m = nullptr;
        Start([&](engine::Scene& s) { m = Sky(s, c.density, c.templates, c.parent); });
        // Called directly and then followed by frames: neither way may make an item or trip over
        // what is left out.
        m->SetUp();
        Frames(3);
        EXPECT_TRUE(m->skyItems.empty()) << c.what;
        // A density of -3 must not carry through as a negative count.
        EXPECT_GE(m->amount, 0) << c.what;
        engine::SceneManager::Shutdown(false);
    }
}

TEST_F(SkyWeatherTest, ParallaxSpeedsStayFinite) {
    // Needs no scene, as the speed is worked out from the fields alone.
    SkyManager m;
    m.parallax = true;
    m.moveSpeed = 1.2f;
    m.maxHeight = 2400;
    // 2400 / 2000 = 1.2, less 1.2 / 2400 * 2000 = 1.0, gives 0.2. At height 1600 it is 1.5 - 0.8 =
    // 0.7.
    EXPECT_NEAR(m.ItemSpeed(2000), std::abs(2400.0f / 2000.0f - 1.2f / 2400.0f * 2000.0f), 1e-5f);
    EXPECT_GT(m.ItemSpeed(1600), m.ItemSpeed(2000)) << "the nearer turn faster";
    EXPECT_EQ(m.ItemSpeed(0), 0.0f) << "height 0: no rotation, no NaN";
    m.maxHeight = 0;
    // Here the second quotient would divide by zero, where height 0 does so in the first.
    EXPECT_EQ(m.ItemSpeed(1500), 0.0f) << "highest height 0";
    m.parallax = false;
    // Without parallax the height plays no part, so even 0 gets the plain moveSpeed.
    EXPECT_EQ(m.ItemSpeed(0), 1.2f);
}

// ---- weather ----

struct Rain {
    WeatherManager* weather = nullptr;
    engine::ParticleSystem* drops = nullptr;
    engine::AudioSource* sound = nullptr;
};

// Without effects, drops and sound stay null and the manager is given neither.
Rain MakeWeather(engine::Scene& s, bool withEffects) {
    Rain r;
    engine::GameObject* go = s.CreateGameObject("Weather");
    r.weather = go->AddComponent<WeatherManager>();
    if (!withEffects) return r;
    engine::GameObject* drops = s.CreateGameObject("Rain");
    r.drops = drops->AddComponent<engine::ParticleSystem>();
    // Keeps the rain off until SetWeather starts it, so the emitting check proves the switch.
    r.drops->playOnAwake = false;
    r.drops->emissionRate = 500.0f;
    r.drops->startLifetime = 1.0f;
    r.sound = drops->AddComponent<engine::AudioSource>();
    r.sound->clip = engine::sound::kRain;
    // A looping sound does not end by itself, so finding it silent later means the weather stopped
    // it.
    r.sound->loop = true;
    r.weather->rainObj = r.drops;
    r.weather->rainAud = r.sound;
    return r;
}

TEST_F(SkyWeatherTest, RainComesAtOneDrawInTen) {
    Rain r;
    Start([&r](engine::Scene& s) { r = MakeWeather(s, false); });
    Frames(1);
    for (uint64_t seed : {1u, 2u, 3u}) {
        engine::Random::Seed(seed);
        int rain = 0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            r.weather->ChangeWeather();
            rain += WeatherManager::isRain;
            // The shared flag and the manager's own must agree after every draw.
            EXPECT_EQ(r.weather->isRaining, WeatherManager::isRain);
        }
        // 0.1 with a standard error of 0.0021: five of them either way.
        EXPECT_NEAR(static_cast<double>(rain) / draws, 0.1, 0.011) << "seed " << seed;
    }
}

TEST_F(SkyWeatherTest, DrawsComeEverySixtyToAHundredAndFortyNineSeconds) {
    Rain r;
    Start([&r](engine::Scene& s) { r = MakeWeather(s, false); });
    Frames(1);
    // The first wait has a higher floor than the later ones, 79 against 60.
    EXPECT_GE(r.weather->currentTimerCheck, 79.0f);
    EXPECT_LE(r.weather->currentTimerCheck, 149.0f);
    for (int i = 0; i < 200; ++i) {
        // Winds the timer down so that the next 0.1 s frame runs it out and sets a new wait.
        // Waiting for real would take at least 200 * 60 s of game time.
        r.weather->currentTimerCheck = 0.01f;
        Frames(1);
        EXPECT_GE(r.weather->currentTimerCheck, 60.0f);
        EXPECT_LE(r.weather->currentTimerCheck, 149.0f);
    }
    engine::Time::timeScale = 0.0f;  // none at time scale 0
    const float left = r.weather->currentTimerCheck;
    Frames(50);
    EXPECT_EQ(r.weather->currentTimerCheck, left);
}

TEST_F(SkyWeatherTest, RainTintsTheLightAndClearWeatherTintsItBack) {
    Rain r;
    Start([&r](engine::Scene& s) { r = MakeWeather(s, true); });
    Frames(1);
    WeatherManager* w = r.weather;
    // Starts the tint from a known colour.
    engine::RenderSettings::ambientLight = w->regularColor;
    w->SetWeather(true);
    EXPECT_TRUE(r.drops->isEmitting());
    EXPECT_TRUE(r.sound->isPlaying());
    EXPECT_TRUE(w->lerpColorToRain);
    Frames(5);  // half a second: part way
    EXPECT_NE(engine::RenderSettings::ambientLight, w->rainyColor);
    Frames(8);
    // Compared exactly: the blend has to land on the target, not just come near it.
    EXPECT_EQ(engine::RenderSettings::ambientLight, w->rainyColor) << "the tint ends on the colour";
    EXPECT_FALSE(w->lerpColorToRain);

    // Rain again: the sound starts over, the light stays.
    const uint64_t plays = r.sound->playCount();
    w->SetWeather(true);
    EXPECT_GT(r.sound->playCount(), plays);
    // The light already has the rain colour, so no second blend may start.
    EXPECT_FALSE(w->lerpColorToRain);
    Frames(3);
    EXPECT_EQ(engine::RenderSettings::ambientLight, w->rainyColor);

    w->SetWeather(false);
    EXPECT_FALSE(r.drops->isEmitting());
    EXPECT_TRUE(w->lerpColorToClear);
    Frames(13);
    EXPECT_EQ(engine::RenderSettings::ambientLight, w->regularColor);
    EXPECT_FALSE(w->lerpColorToClear);
    // With the 13 frames before, 3.3 s since the rain ended: enough for the fade and for drops
    // that live 1 s.
    Frames(20);
    EXPECT_FALSE(r.sound->isPlaying()) << "faded out";
    EXPECT_FALSE(r.drops->IsAlive()) << "the last drops landed";

    // Clear after clear: nothing visible changes.
    w->SetWeather(false);
    EXPECT_FALSE(w->lerpColorToClear);
    EXPECT_FALSE(w->lerpColorToRain);
}

TEST_F(SkyWeatherTest, WeatherWithoutEffectsStillDrawsAndTheLastDrawIsPutBackAtABuild) {
    Rain r;
    Start([&r](engine::Scene& s) { r = MakeWeather(s, false); });
    Frames(1);
    r.weather->SetWeather(true);  // no particles, no sound: nothing to switch
    EXPECT_TRUE(WeatherManager::isRain);
    // The tint does not depend on the effects, so it still runs to its end.
    Frames(15);
    EXPECT_EQ(engine::RenderSettings::ambientLight, r.weather->rainyColor);
    // isRain is static and outlives the scene, so loading the new one has to clear it. No frame
    // runs before the check.
    Start([&r](engine::Scene& s) { r = MakeWeather(s, false); });
    EXPECT_FALSE(WeatherManager::isRain) << "a new scene starts clear";
}

}  // namespace
}  // namespace game
