// The lot's day as the game drives it, drawn offscreen: a saved game opened at 19:45 shows the
// night (darker than at 12:30 at the same spot, the lamps lit), and rain draws its drops.
#include "app/game_app.h"
#include "app/options.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class LotDayRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("forecourt_day_" + std::to_string(::getpid()))).string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The busy lot saved at hour:minute, drawn after a second of play; false when this machine has
    // no offscreen GL (the test is skipped).
    bool Draw(int hour, int minute, const std::string& look, app::Picture& pic) {
        fs::remove_all(dir_);
        fs::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", dir_);
        const std::string save = dir_ + "/QuorbaneGame_GameSave.json";
        nlohmann::json j;
        std::ifstream(save) >> j;
        j["curDayTime"] = {{"hour", hour}, {"minute", minute}, {"second", 0}};
        std::ofstream(save) << j.dump();
        app::Options o;
        o.dataDir = dir_;
        o.scene = "Town";
        o.frames = 60;
        o.seed = 4;
        o.look = look;
        std::string error;
        EXPECT_TRUE(app::PrepareGame(o, error)) << error;
        const bool ok = app::RenderPicture(o, pic, error, true);
        if (!ok && error.find("cannot draw offscreen") != std::string::npos &&
            !std::getenv("FORECOURT_REQUIRE_GL")) {
            skipped_ = true;
            return false;
        }
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Mean brightness (0 … 765) of the parking rows in the world-only picture.
    static double Rows(const app::Picture& p) {
        double sum = 0;
        int n = 0;
        for (int y = 330; y < 620; y += 2)
            for (int x = 300; x < 1000; x += 2, ++n) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
                sum += p.worldOnly[i] + p.worldOnly[i + 1] + p.worldOnly[i + 2];
            }
        return sum / n;
    }
    std::string dir_;
    bool skipped_ = false;
};

TEST_F(LotDayRenderTest, TheNightIsDarkerThanMiddayAndLitByTheLamps) {
    app::Picture noon, night;
    if (!Draw(12, 30, "", noon)) {
        if (skipped_) GTEST_SKIP() << "no offscreen OpenGL here";
        return;
    }
    ASSERT_TRUE(Draw(19, 45, "", night));
    EXPECT_LT(Rows(night), Rows(noon) * 0.6) << "night " << Rows(night) << ", noon " << Rows(noon);
    EXPECT_GT(Rows(night), 15.0) << "still a lot to play on, not black";
    EXPECT_GE(night.lightsUsed, 4) << "the lamps are on";
    EXPECT_EQ(noon.lightsUsed, 0) << "and off at noon";
}

TEST_F(LotDayRenderTest, RainDrawsItsDrops) {
    app::Picture clear, rain;
    if (!Draw(12, 30, "", clear)) {
        if (skipped_) GTEST_SKIP() << "no offscreen OpenGL here";
        return;
    }
    // The weather put to rain as a draw of rain does (the lot's own drops, sound and tint).
    ASSERT_TRUE(Draw(12, 30, "rain", rain));
    EXPECT_GT(rain.particlesDrawn, clear.particlesDrawn + 1000);
    EXPECT_LT(Rows(rain), Rows(clear)) << "overcast";
}

}  // namespace
