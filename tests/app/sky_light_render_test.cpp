// The look of the world drawn offscreen: the painted sky box and its blend, the ambient light and
// the sun, a street lamp's pool of light at night, exponential fog and particles. A small scene of
// its own (asphalt, a lamp, a few boxes, the sky above the far edge) is drawn in each setting and
// the pictures are compared where a player would look. With FORECOURT_PICTURES_DIR set the
// pictures are also written there as PNGs.
#include "app/frontend.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "engine/render/sky.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Look {
    bool night = false;
    bool lamp = false;
    bool rain = false;
    bool clouds = false;
    float blend = 0.0f;  // from the midday faces (0) to the night ones (1)
    bool fog = false;
    engine::FogMode fogMode = engine::FogMode::Exponential;
    float fogDensity = 0.0f;
};
Look gLook;

// The painted faces are the same for every picture: painted once.
const engine::SkyFaces& Faces(bool night) {
    static const engine::SkyFaces day = engine::PaintSky(engine::SkyLook::Midday());
    static const engine::SkyFaces dark = engine::PaintSky(engine::SkyLook::Night());
    return night ? dark : day;
}

void BuildLightScene(engine::Scene& s) {
    using engine::GameObject;
    const Look& k = gLook;
    engine::RenderSettings::skybox = engine::BlendedSky(Faces(false), Faces(true), k.night ? 1.0f : k.blend);
    engine::RenderSettings::ambientIntensity = k.night ? 0.3f : 1.0f;
    engine::RenderSettings::ambientLight =
        k.night ? glm::vec3(0.45f, 0.5f, 0.75f) : glm::vec3(0.56f, 0.58f, 0.62f);
    engine::RenderSettings::fog = k.fog;
    engine::RenderSettings::fogMode = k.fogMode;
    engine::RenderSettings::fogDensity = k.fogDensity;
    engine::RenderSettings::fogColor = {0.7f, 0.75f, 0.8f};

    GameObject* sun = s.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = k.night ? 0.05f : 0.9f;
    light->shadows = true;
    engine::RenderSettings::sun = light;

    GameObject* ground = s.CreateGameObject("Ground");
    ground->transform()->SetLocalScale({60, 1, 300});
    ground->AddComponent<engine::MeshRenderer>()->mesh = "Ground";
    ground->GetComponent<engine::MeshRenderer>()->variant = 2;
    for (int i = 0; i < 4; ++i) {
        GameObject* box = s.CreateGameObject("Box");
        box->transform()->SetPosition(
            {-12.0f + 8.0f * static_cast<float>(i), 1.0f, 6.0f + 30.0f * static_cast<float>(i)});
        box->transform()->SetLocalScale({3, 2, 3});
        box->AddComponent<engine::MeshRenderer>()->material.color = {0.8f, 0.3f, 0.25f, 1.0f};
    }
    GameObject* lamp = s.CreateGameObject("Lamp");
    lamp->transform()->SetPosition({6, 0, 0});
    lamp->AddComponent<engine::MeshRenderer>()->mesh = "Lamp";
    GameObject* beam = s.CreateGameObject("Beam", lamp->transform());
    beam->transform()->SetLocalPosition({0, 6, 0});
    auto* bulb = beam->AddComponent<engine::Light>();
    bulb->type = engine::Light::Type::Point;
    bulb->color = {1.0f, 0.9f, 0.7f};
    bulb->range = 14.0f;
    bulb->intensity = 1.6f;
    beam->SetActive(k.lamp);

    if (k.rain) {
        GameObject* r = s.CreateGameObject("Rain");
        r->transform()->SetPosition({0, 18, 5});
        auto* p = r->AddComponent<engine::ParticleSystem>();
        p->shape = engine::ParticleSystem::Shape::Box;
        p->shapeSize = {40, 0, 30};
        p->emissionRate = 2500;
        p->maxParticles = 5000;
        p->startLifetime = 1.2f;
        p->velocity = {1, -22, 0};
        p->spread = 2;
        p->startSize = 0.05f;
        p->startColor = {0.8f, 0.85f, 0.95f, 0.55f};
        p->renderMode = engine::ParticleSystem::RenderMode::Streak;
        p->worldSpace = true;
        p->killBelowY = 0.0f;
    }
    if (k.clouds) {
        GameObject* c = s.CreateGameObject("Cloud");
        c->transform()->SetPosition({0, 420, 1800});  // far up and away, past the camera's far plane
        auto* p = c->AddComponent<engine::ParticleSystem>();
        p->shape = engine::ParticleSystem::Shape::Sphere;
        p->shapeSize = {160, 0, 0};
        p->burstCount = 14;
        p->emissionRate = 0;
        p->startLifetime = 30;
        p->duration = 30;
        p->startSize = 260;
        p->velocity = {0, 0, 0};
        p->fadeIn = 0;
        p->startColor = {1, 1, 1, 0.9f};
    }

    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 9, -16});
    cam->transform()->LookAt({0, 4, 20});
    cam->AddComponent<engine::Camera>()->fieldOfView = 50.0f;
}

class SkyLightRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / ("forecourt_sky_" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        gLook = Look{};
    }
    // Draws the scene in a look; false (the test skipped) when there is no offscreen GL here.
    bool Draw(const Look& look, app::Picture& pic, const char* name, int frames = 40) {
        gLook = look;
        app::Options o;
        o.dataDir = dir_;
        o.seed = 3;
        o.frames = frames;
        o.scene = "SkyLightTest";
        engine::SceneManager::Register(o.scene, BuildLightScene);
        std::string error;
        EXPECT_TRUE(app::PrepareGame(o, error)) << error;
        const bool ok = app::RenderPicture(o, pic, error, true);
        if (!ok && error.find("cannot draw offscreen") != std::string::npos &&
            !std::getenv("FORECOURT_REQUIRE_GL")) {
            skipped_ = true;
            return false;
        }
        EXPECT_TRUE(ok) << error;
        if (const char* out = std::getenv("FORECOURT_PICTURES_DIR"); ok && out && *out) {
            std::string e;
            app::WritePng(std::string(out) + "/" + name + ".png", pic.width, pic.height, pic.worldOnly, e);
        }
        return ok;
    }
    // Mean brightness (0 … 765) of a box of the world-only picture; y from the top.
    static double Mean(const app::Picture& p, int x0, int y0, int x1, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
                sum += p.worldOnly[i] + p.worldOnly[i + 1] + p.worldOnly[i + 2];
            }
        return n ? sum / n : 0.0;
    }
    static glm::vec3 Colour(const app::Picture& p, int x0, int y0, int x1, int y1) {
        glm::dvec3 sum(0.0);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
                sum += glm::dvec3(p.worldOnly[i], p.worldOnly[i + 1], p.worldOnly[i + 2]);
            }
        return glm::vec3(sum / static_cast<double>(std::max(n, 1)));
    }
    static int Changed(const app::Picture& a, const app::Picture& b, int threshold) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.worldOnly.size(); i += 4) {
            int d = 0;
            for (int k = 0; k < 3; ++k) d += std::abs(a.worldOnly[i + k] - b.worldOnly[i + k]);
            n += d > threshold;
        }
        return n;
    }
    std::string dir_;
    bool skipped_ = false;
};

#define DRAW_OR_SKIP(look, pic, name)                                 \
    do {                                                              \
        if (!Draw(look, pic, name)) {                                 \
            if (skipped_) GTEST_SKIP() << "no offscreen OpenGL here"; \
            return;                                                   \
        }                                                             \
    } while (0)

TEST_F(SkyLightRenderTest, NightIsDarkerThanMiddayAndTheLampLightsAPool) {
    app::Picture noon, night, lamp;
    DRAW_OR_SKIP(Look{}, noon, "midday");
    DRAW_OR_SKIP((Look{.night = true}), night, "night");
    DRAW_OR_SKIP((Look{.night = true, .lamp = true}), lamp, "night_lamp");
    // Everywhere: the sky above, the asphalt below.
    EXPECT_LT(Mean(night, 0, 0, 1280, 720), 0.5 * Mean(noon, 0, 0, 1280, 720));
    EXPECT_LT(Mean(night, 0, 0, 1280, 120), 0.4 * Mean(noon, 0, 0, 1280, 120)) << "the sky";
    EXPECT_LT(Mean(night, 300, 600, 980, 720), 0.5 * Mean(noon, 300, 600, 980, 720)) << "the ground";
    EXPECT_EQ(noon.lightsUsed, 0);
    EXPECT_EQ(lamp.lightsUsed, 1);
    // Under the lamp (to the right of the view's middle, near the camera) the asphalt is lit; far
    // from it, nothing changed.
    EXPECT_GT(Mean(lamp, 760, 560, 900, 660), Mean(night, 760, 560, 900, 660) + 60.0) << "the pool of light";
    EXPECT_NEAR(Mean(lamp, 0, 0, 1280, 60), Mean(night, 0, 0, 1280, 60), 1.0) << "the sky is not lit";
}

TEST_F(SkyLightRenderTest, TheSkyShowsItsFaceSetsByTheBlend) {
    app::Picture day, half, dark;
    DRAW_OR_SKIP((Look{.blend = 0.0f}), day, "sky_blend_0");
    DRAW_OR_SKIP((Look{.blend = 0.5f}), half, "sky_blend_half");
    DRAW_OR_SKIP((Look{.blend = 1.0f}), dark, "sky_blend_1");
    const double a = Mean(day, 0, 0, 1280, 80), b = Mean(half, 0, 0, 1280, 80),
                 c = Mean(dark, 0, 0, 1280, 80);
    EXPECT_GT(a, c + 200.0);
    EXPECT_NEAR(b, (a + c) / 2.0, 15.0) << "half way between the two skies";
    // The midday sky is blue above: more blue than red.
    const glm::vec3 top = Colour(day, 0, 0, 1280, 60);
    EXPECT_GT(top.b, top.r + 40.0f);
    // The ground is drawn the same whatever the sky (the sun and ambient stay at midday here).
    EXPECT_NEAR(Mean(day, 300, 620, 980, 720), Mean(dark, 300, 620, 980, 720), 2.0);
}

TEST_F(SkyLightRenderTest, ExponentialFogHidesTheFarAndGrowsWithDensity) {
    app::Picture clear, thin, thick;
    DRAW_OR_SKIP(Look{}, clear, "fog_none");
    DRAW_OR_SKIP((Look{.fog = true, .fogDensity = 0.01f}), thin, "fog_thin");
    DRAW_OR_SKIP((Look{.fog = true, .fogDensity = 0.06f}), thick, "fog_thick");
    // The far asphalt, near the horizon, turns towards the fog's colour (a light grey) the more
    // the denser the fog; the near asphalt keeps more of its own.
    const glm::vec3 fog(0.7f * 255, 0.75f * 255, 0.8f * 255);
    auto towards = [&](const app::Picture& p, int y0, int y1) {
        return glm::distance(Colour(p, 400, y0, 880, y1), fog);
    };
    EXPECT_LT(towards(thin, 300, 330), towards(clear, 300, 330));
    EXPECT_LT(towards(thick, 300, 330), towards(thin, 300, 330));
    EXPECT_LT(towards(thick, 300, 330), 12.0f) << "thick fog: the far ground is the fog";
    EXPECT_GT(towards(thin, 690, 720), towards(thin, 300, 330) + 20.0f) << "the near ground less so";
}

TEST_F(SkyLightRenderTest, RainAndCloudsDrawTheirParticles) {
    app::Picture dry, rain, clouds;
    DRAW_OR_SKIP(Look{}, dry, "dry");
    DRAW_OR_SKIP((Look{.rain = true}), rain, "rain");
    DRAW_OR_SKIP((Look{.clouds = true}), clouds, "clouds");
    EXPECT_EQ(dry.particlesDrawn, 0);
    EXPECT_GT(rain.particlesDrawn, 1000);
    EXPECT_GT(Changed(dry, rain, 12), 5000) << "streaks of rain over the view";
    // A cloud far beyond the far plane still shows, over the sky, and whiter than it.
    EXPECT_EQ(clouds.particlesDrawn, 14);
    EXPECT_GT(Changed(dry, clouds, 20), 2000);
    EXPECT_GT(Mean(clouds, 0, 0, 1280, 90), Mean(dry, 0, 0, 1280, 90));
}

}  // namespace
