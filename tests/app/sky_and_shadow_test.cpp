// The renderer skips work a player cannot see: the sky is not drawn over screen rows the lot's
// ground fills edge to edge, and the sun's shadow box is fitted to the view. These check that the
// rows are worked out right for the cameras the game uses, and that the shadows still fall.
#include "app/game_app.h"
#include "app/options.h"
#include "app/renderer.h"
#include "engine/core/scene_manager.h"
#include "engine/render/render.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

glm::mat4 ViewProj(glm::vec3 eye, glm::vec3 at) {
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    return proj * glm::lookAt(eye, at, glm::vec3(0, 1, 0));
}

glm::mat4 Ground(float sx, float sz) {
    return glm::scale(glm::mat4(1.0f), glm::vec3(sx, 1.0f, sz));
}

TEST(GroundRowsTest, RowsTheGroundFillsAcrossTheScreen) {
    struct Case {
        const char* what;
        glm::vec3 eye, at;
        glm::mat4 ground;
        bool covers;
        float low, high;  // the covered band must reach at least this far (NDC y)
    };
    const Case cases[] = {
        {"looking straight down on a wide ground",
         {0, 30, 0.01f},
         {0, 0, 0},
         Ground(500, 500),
         true,
         -1.0f,
         1.0f},
        {"a strategy view that sees past the lot's far edge",
         {0, 35, 40},
         {0, 0, 0},
         Ground(140, 110),
         true,
         -1.0f,
         0.0f},
        {"a ground far off to one side",
         {0, 30, 0.01f},
         {0, 0, 0},
         glm::translate(glm::mat4(1.0f), glm::vec3(400, 0, 0)) * Ground(10, 10),
         false,
         0,
         0},
        {"a ground reaching behind the camera", {0, 2, 0}, {0, 1.5f, -10}, Ground(500, 500), false, 0, 0},
    };
    for (const Case& c : cases) {
        float lo = 0, hi = 0;
        const bool covers = app::GroundRows(ViewProj(c.eye, c.at), c.ground, lo, hi);
        ASSERT_EQ(covers, c.covers) << c.what;
        if (!covers) continue;
        EXPECT_LE(lo, c.low + 1e-3f) << c.what;
        EXPECT_GE(hi, c.high - 1e-3f) << c.what;
        EXPECT_LT(lo, hi) << c.what;
    }
}

// What the main pass leaves out: a box wholly past one plane of the view. A box the view grazes, or
// one the camera stands in (its corners on both sides of every plane), is drawn.
TEST(OutsideViewTest, OnlyBoxesWhollyPastOnePlaneAreLeftOut) {
    // The lot's camera: 35 m up, 40 m back, looking at the middle of the lot.
    const glm::mat4 vp = ViewProj({0, 35, 40}, {0, 0, 0});
    struct Case {
        const char* what;
        glm::vec3 mn, mx;
        bool outside;
    };
    const Case cases[] = {
        {"a car in the middle of the view", {-1, 0, -2}, {1, 1.5f, 2}, false},
        {"a tree far off to the left", {-200, 0, -1}, {-198, 8, 1}, true},
        {"a tree far off to the right", {198, 0, -1}, {200, 8, 1}, true},
        {"a fence behind the camera", {-50, 0, 60}, {50, 1, 61}, true},
        {"a field past the far plane", {-10, 0, -1500}, {10, 0, -1400}, true},
        {"a long fence across the view, its ends out on both sides", {-300, 0, 0}, {300, 1, 0.2f}, false},
        {"a box round the camera", {-5, 30, 35}, {5, 40, 45}, false},
        {"a row of scenery the left edge cuts", {-60, 0, -5}, {-20, 6, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(app::OutsideView(vp, c.mn, c.mx), c.outside) << c.what;
}

// Lamps left on in the morning: their light fades as the sun grows, from all of it in the dark to
// about a fifth at the noon sun, never brighter under a brighter sun, in steps of a sixteenth.
TEST(LampDaylightTest, TheLampsFadeAsTheSunGrows) {
    EXPECT_FLOAT_EQ(app::LampDaylightScale(glm::vec3(0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(app::LampDaylightScale(glm::vec3(1.1f)), 0.1875f) << "the noon sun: three sixteenths";
    float last = 2.0f;
    for (float sun = 0.0f; sun <= 2.0f; sun += 0.05f) {
        const float k = app::LampDaylightScale(glm::vec3(sun));
        EXPECT_LE(k, last) << "sun " << sun;
        EXPECT_GE(k, 0.1875f) << "sun " << sun;
        EXPECT_FLOAT_EQ(k * 16.0f, std::round(k * 16.0f)) << "sun " << sun;
        last = k;
    }
    EXPECT_FLOAT_EQ(app::LampDaylightScale(glm::vec3(-3.0f)), 1.0f) << "no negative sun brightens them";
}

TEST(GroundRowsTest, TheBandStopsWhereTheFarEdgeCrossesTheScreen) {
    // The far edge of the ground is a line across the screen; the band stops below it, at the
    // lower of its two ends at the screen's sides, so the sky above it is still drawn.
    const glm::mat4 vp = ViewProj({0, 35, 40}, {0, 0, 0});
    const glm::mat4 ground = Ground(140, 110);
    float lo = 0, hi = 0;
    ASSERT_TRUE(app::GroundRows(vp, ground, lo, hi));
    EXPECT_LT(hi, 1.0f) << "the view sees past the far edge at the top";
    for (const float x : {-1.0f, 0.0f, 1.0f}) {
        // Just above the band on this column the ray misses the ground (or hits beyond its edge).
        const glm::mat4 inv = glm::inverse(vp);
        auto groundHit = [&](float y) {
            const glm::vec4 n = inv * glm::vec4(x, y, -1, 1), f = inv * glm::vec4(x, y, 1, 1);
            const glm::vec3 a = glm::vec3(n) / n.w, d = glm::vec3(f) / f.w - a;
            if (d.y >= 0) return false;
            const glm::vec3 p = a + d * (-a.y / d.y);
            return std::abs(p.x) <= 70.0f && std::abs(p.z) <= 55.0f;
        };
        EXPECT_TRUE(groundHit(hi - 0.01f)) << "x " << x;
    }
}

// The busy lot drawn with the sun's shadows and without: the shadows darken the ground by the
// cars, and the picture is otherwise the same (no pixel is brighter with shadows, none is left
// unpainted where the sky is not drawn).
TEST(ShadowRenderTest, ShadowsDarkenTheLotAndChangeNothingElse) {
    std::string error;
    app::Options o;
    o.dataDir = (std::filesystem::temp_directory_path() / ("forecourt_shadow_" + std::to_string(::getpid())))
                    .string();
    auto fresh = [&] {
        std::filesystem::remove_all(o.dataDir);
        std::filesystem::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", o.dataDir);
        return app::PrepareGame(o, error);
    };
    ASSERT_TRUE(fresh()) << error;
    if (!engine::SceneManager::IsRegistered("Town"))
        GTEST_SKIP() << "the saved lot belongs to the Town scene";
    o.scene = "Town";
    o.frames = 30;
    o.seed = 7;
    app::Picture lit, flat;
    const bool ok = app::RenderPicture(o, lit, error, true);
    if (!ok && error.find("cannot draw offscreen") != std::string::npos &&
        !std::getenv("FORECOURT_REQUIRE_GL"))
        GTEST_SKIP() << error;
    ASSERT_TRUE(ok) << error;
    ASSERT_TRUE(fresh()) << error;
    const float distance = engine::QualitySettings::shadowDistance;
    engine::QualitySettings::shadowDistance = 0.0f;  // no shadows
    const bool ok2 = app::RenderPicture(o, flat, error, true);
    engine::QualitySettings::shadowDistance = distance;
    std::filesystem::remove_all(o.dataDir);
    ASSERT_TRUE(ok2) << error;
    ASSERT_EQ(lit.worldOnly.size(), flat.worldOnly.size());

    int darker = 0, brighter = 0;
    for (size_t i = 0; i + 3 < lit.worldOnly.size(); i += 4) {
        const int a = lit.worldOnly[i] + lit.worldOnly[i + 1] + lit.worldOnly[i + 2];
        const int b = flat.worldOnly[i] + flat.worldOnly[i + 1] + flat.worldOnly[i + 2];
        darker += a + 30 < b;
        brighter += a > b + 6;
    }
    EXPECT_GT(darker, 3000) << "shadow pixels beside the cars, lamps and showroom";
    // People walk a little differently in the two runs; a region left unpainted would be far more.
    EXPECT_LT(brighter, 1500) << "a shadow only darkens";
    // The far fields beyond the lot, top left, are painted the same in both.
    int painted = 0, n = 0;
    for (int y = 2; y < 40; y += 3)
        for (int x = 2; x < 120; x += 3, ++n) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(lit.width) + static_cast<size_t>(x)) * 4;
            int d = 0;
            for (int k = 0; k < 3; ++k) d += std::abs(lit.worldOnly[i + k] - flat.worldOnly[i + k]);
            painted += d < 6 && lit.worldOnly[i + 1] > 60;
        }
    EXPECT_EQ(painted, n) << "the fields beyond the lot";
}

// The ground is drawn without the shadow test wherever no caster's outline, seen from the sun, can
// reach: a wrong answer there loses a shadow, so the cover must hold every place a shadow falls.
TEST(ShadowCoverTest, HoldsWhereCastersCanShadeAndNothingFar) {
    // A sun low in the west: its light travels east and down, so a pole's shadow lies east of it.
    const glm::vec3 sunDir = glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f));
    const glm::mat4 lv = glm::lookAtLH(-sunDir, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    app::ShadowCover cover;
    cover.Reset(lv, glm::vec2(-20.0f), glm::vec2(20.0f), 40, 0.1f);
    glm::vec2 lmin, lmax;
    cover.Outline({-0.1f, 0.0f, -0.1f}, {0.1f, 5.0f, 0.1f}, lmin, lmax);  // a pole 5 m tall at the origin
    cover.AddCaster(lmin, lmax);
    struct Case {
        const char* what;
        glm::vec3 min, max;
        bool shade;
    };
    const Case cases[] = {
        {"the ground at the pole's foot", {-0.2f, 0.0f, -0.2f}, {0.2f, 0.0f, 0.2f}, true},
        {"the ground the pole's shadow lies on, east of it", {3.0f, 0.0f, -0.2f}, {3.5f, 0.0f, 0.2f}, true},
        {"the ground west of the pole, towards the sun", {-4.0f, 0.0f, -0.2f}, {-3.0f, 0.0f, 0.2f}, false},
        {"the ground past the shadow's end", {7.5f, 0.0f, -0.2f}, {8.0f, 0.0f, 0.2f}, false},
        {"the ground beside the shadow", {3.0f, 0.0f, 4.0f}, {3.5f, 0.0f, 4.5f}, false},
        {"a long strip crossing the shadow", {-10.0f, 0.0f, -0.05f}, {10.0f, 0.0f, 0.05f}, true},
        {"ground outside the shadow box", {40.0f, 0.0f, 40.0f}, {41.0f, 0.0f, 41.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(cover.MayShade(c.min, c.max), c.shade) << c.what;

    // Just past the outline, within the filter's margin, still counts; a cell further does not.
    app::ShadowCover flat;
    flat.Reset(glm::mat4(1.0f), glm::vec2(0.0f), glm::vec2(64.0f), 64, 0.5f);
    flat.AddCaster({10.0f, 10.0f}, {12.0f, 12.0f});
    EXPECT_TRUE(flat.MayShade({12.3f, 11.0f, 0.0f}, {12.4f, 11.0f, 0.0f}));
    EXPECT_FALSE(flat.MayShade({14.2f, 11.0f, 0.0f}, {14.4f, 11.0f, 0.0f}));
    // A caster reaching past the box marks its edge; one wholly outside marks nothing.
    flat.AddCaster({60.0f, 30.0f}, {90.0f, 31.0f});
    flat.AddCaster({-9.0f, -9.0f}, {-5.0f, -5.0f});
    EXPECT_TRUE(flat.MayShade({63.2f, 30.5f, 0.0f}, {63.5f, 30.5f, 0.0f}));
    EXPECT_FALSE(flat.MayShade({0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}));

    // No cover (no shadows this frame): nothing is shaded.
    app::ShadowCover none;
    none.Reset(glm::mat4(1.0f), glm::vec2(0.0f), glm::vec2(1.0f), 0, 0.0f);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.MayShade({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}));
}

}  // namespace
