// Draws the lot offscreen (SDL's offscreen driver, llvmpipe) and checks the picture for what a
// player must see: a picture at all, the lot's ground in the middle, the bottom bar's UI.
#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/scene_manager.h"
#include "tests/support/finished_tutorial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dataDir_ =
            (std::filesystem::temp_directory_path() / ("forecourt_render_test_" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dataDir_);
        options_.dataDir = dataDir_;
        options_.seed = 7;
        options_.frames = 90;
        std::string error;
        ASSERT_TRUE(app::PrepareGame(options_, error)) << error;
        testsupport::WriteFinishedTutorialSave();  // the lot a returning player sees, no intro over it
        options_.scene = "Town";
        ok_ = app::RenderPicture(options_, pic_, error_, true);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dataDir_); }
    void SetUp() override {
        if (!ok_ && std::string(error_).find("cannot draw offscreen") != std::string::npos &&
            !std::getenv("FORECOURT_REQUIRE_GL"))
            GTEST_SKIP() << "no offscreen OpenGL here: " << error_;
        ASSERT_TRUE(ok_) << error_;
    }

    static Rgb At(const std::vector<unsigned char>& px, int x, int y) {  // y from the top
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(pic_.width) + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    static int Diff(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

    static inline app::Options options_;
    static inline app::Picture pic_;
    static inline std::string error_;
    static inline std::string dataDir_;
    static inline bool ok_ = false;
};

TEST_F(RenderTest, ThePictureIsNotBlank) {
    ASSERT_EQ(pic_.width, 1280);
    ASSERT_EQ(pic_.height, 720);
    ASSERT_EQ(pic_.rgba.size(), 1280u * 720u * 4u);
    std::set<int> colours;
    for (int y = 0; y < pic_.height; y += 7)
        for (int x = 0; x < pic_.width; x += 7) {
            const Rgb c = At(pic_.rgba, x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    EXPECT_GT(colours.size(), 60u) << "a lot, its cars and the interface have many colours";
    EXPECT_GT(pic_.objectsDrawn, 10);
    EXPECT_GT(pic_.uiItems, 10);
}

TEST_F(RenderTest, TheLotsGroundIsInTheMiddle) {
    // Most of the centre of the world picture is asphalt: a dark, nearly colourless grey.
    int asphalt = 0, n = 0;
    for (int y = 300; y < 420; y += 4)
        for (int x = 520; x < 760; x += 4, ++n) {
            const Rgb c = At(pic_.worldOnly, x, y);
            const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            if (hi - lo < 24 && hi > 25 && hi < 170) ++asphalt;
        }
    EXPECT_GT(asphalt, n / 2) << asphalt << " of " << n << " centre samples are lot ground";
}

TEST_F(RenderTest, TheBottomBarIsPaintedOverTheLot) {
    // Along the bottom of the screen the picture differs from the world alone (the bar covers the
    // lot), and the bar carries light captions that the lot there does not have.
    int changed = 0, n = 0, captions = 0;
    for (int y = 640; y < 712; y += 6)
        for (int x = 40; x < 1240; x += 6, ++n) {
            const Rgb ui = At(pic_.rgba, x, y), world = At(pic_.worldOnly, x, y);
            changed += Diff(ui, world) > 12;
            captions += ui.r + ui.g + ui.b > 600 && world.r + world.g + world.b < 450;
        }
    EXPECT_GT(changed, n * 3 / 4) << changed << " of " << n;
    EXPECT_GT(captions, 40) << "caption pixels";
    // The top of the screen has the HUD too.
    int hud = 0;
    for (int x = 0; x < 1280; x += 8) hud += Diff(At(pic_.rgba, x, 40), At(pic_.worldOnly, x, 40)) > 30;
    EXPECT_GT(hud, 10);
}

}  // namespace

namespace {

// The lot of a saved game with two rows of cars: the saved cars stand on the lot, in their paint.
TEST(BusyLotRenderTest, SavedCarsStandOnTheLot) {
    std::string error;
    app::Options probe;
    probe.dataDir =
        (std::filesystem::temp_directory_path() / ("forecourt_busy_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(probe.dataDir);
    std::filesystem::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", probe.dataDir);
    ASSERT_TRUE(app::PrepareGame(probe, error)) << error;
    probe.scene = "Town";
    probe.frames = 30;
    app::Picture busy, fresh;
    const bool ok = app::RenderPicture(probe, busy, error);
    if (!ok && error.find("cannot draw offscreen") != std::string::npos &&
        !std::getenv("FORECOURT_REQUIRE_GL"))
        GTEST_SKIP() << error;
    ASSERT_TRUE(ok) << error;
    // The same scene as a new game, for comparison.
    std::filesystem::remove_all(probe.dataDir);
    ASSERT_TRUE(app::PrepareGame(probe, error)) << error;
    ASSERT_TRUE(app::RenderPicture(probe, fresh, error)) << error;
    std::filesystem::remove_all(probe.dataDir);

    EXPECT_GE(busy.objectsDrawn, fresh.objectsDrawn + 20) << "twenty and more saved cars are drawn";
    // Strongly coloured paint in the middle of the screen, where the parking rows are.
    auto paintPixels = [](const app::Picture& p) {
        int n = 0;
        for (int y = 260; y < 480; y += 2)
            for (int x = 400; x < 880; x += 2) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
                const int r = p.rgba[i], g = p.rgba[i + 1], b = p.rgba[i + 2];
                n += std::max({r, g, b}) - std::min({r, g, b}) > 80;
            }
        return n;
    };
    EXPECT_GT(paintPixels(busy), paintPixels(fresh) + 300);
}

}  // namespace

namespace {

// The busy lot by day and by night: the showroom's glass is the sky's blue by day and glows warm at
// night, when its lights and the street lamps are on.
TEST(BusyLotRenderTest, TheShowroomsWindowsGlowAtNight) {
    std::string error;
    app::Options o;
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("forecourt_night_" + std::to_string(::getpid()))).string();
    auto draw = [&](const std::string& look, app::Picture& out) {
        std::filesystem::remove_all(o.dataDir);
        std::filesystem::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", o.dataDir);
        if (!app::PrepareGame(o, error)) return false;
        o.scene = "Town";
        o.frames = 30;
        o.look = look;
        return app::RenderPicture(o, out, error, true);
    };
    app::Picture day, night;
    const bool ok = draw("", day);
    if (!ok && error.find("cannot draw offscreen") != std::string::npos &&
        !std::getenv("FORECOURT_REQUIRE_GL"))
        GTEST_SKIP() << error;
    ASSERT_TRUE(ok) << error;
    ASSERT_TRUE(draw("night", night)) << error;
    std::filesystem::remove_all(o.dataDir);
    // The glass under the sign band, either side of the doors and their canopy.
    auto glass = [](const app::Picture& p) {
        long r = 0, b = 0, n = 0;
        for (int y = 150; y < 185; y += 2)
            for (int x : {500, 530, 560, 720, 750, 780}) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
                r += p.worldOnly[i];
                b += p.worldOnly[i + 2];
                ++n;
            }
        return std::pair<long, long>{r / n, b / n};
    };
    const auto [dayRed, dayBlue] = glass(day);
    const auto [nightRed, nightBlue] = glass(night);
    EXPECT_GT(dayBlue, dayRed + 25) << "glass by day";
    EXPECT_GT(nightRed, nightBlue + 25) << "lit windows at night";
}

}  // namespace
