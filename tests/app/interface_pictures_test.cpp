// Pictures of the interface drawn offscreen from a saved lot and an input script, checked for what a
// player sees: the bottom bar back in its own colours after a placement (dark buttons, light
// captions), and actions the cash does not cover drawn grey.
#include "app/game_app.h"
#include "app/options.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {
namespace fs = std::filesystem;

struct Shot {
    app::Picture pic;
    bool ok = false;
    std::string error;
    // The pixel at x, y (y from the top): r, g, b.
    std::array<int, 3> At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)) * 4;
        return {pic.rgba[i], pic.rgba[i + 1], pic.rgba[i + 2]};
    }
};

// The busy lot of tests/app (no tutorial over it), changed by `edit`, played with `script` for
// `frames` frames and drawn.
Shot Render(const std::string& script, int frames, const std::function<void(const fs::path&)>& edit = {}) {
    Shot s;
    const fs::path dir = fs::temp_directory_path() / ("forecourt_pictures_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", dir);
    if (edit) edit(dir);
    const fs::path input = dir / "script.txt";
    std::ofstream(input) << script;
    app::Options o;
    o.dataDir = dir.string();
    o.inputFile = input.string();
    o.frames = frames;
    o.seed = 3;
    o.scene = "Town";
    if (!app::PrepareGame(o, s.error)) return s;
    s.ok = app::RenderPicture(o, s.pic, s.error);
    fs::remove_all(dir);
    return s;
}

bool NoGl(const Shot& s) {
    return !s.ok && s.error.find("cannot draw offscreen") != std::string::npos &&
           !std::getenv("FORECOURT_REQUIRE_GL");
}

int Sum(const std::array<int, 3>& c) {
    return c[0] + c[1] + c[2];
}
int Spread(const std::array<int, 3>& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// Build, the Flower Bed, a tap on a free spot, Finish: a prop placed the way a player places one.
constexpr const char* kPlaceAProp = "tap 30 89 52\ntap 60 428 348\ntap 90 677 455\ntap 120 798 246\n";

TEST(InterfacePictures, AfterAPlacementTheBottomBarKeepsDarkButtonsAndLightCaptions) {
    const Shot during = Render(kPlaceAProp, 100);
    if (NoGl(during)) GTEST_SKIP() << during.error;
    ASSERT_TRUE(during.ok) << during.error;
    const Shot after = Render(kPlaceAProp, 200);
    ASSERT_TRUE(after.ok) << after.error;
    // Each of the nine tabs: its face (dark) and its caption (light), in a band across its middle.
    for (int tab = 0; tab < 9; ++tab) {
        const int x0 = 30 + tab * 137, x1 = x0 + 120;
        int dark = 0, light = 0, lightDuring = 0, n = 0;
        for (int y = 650; y < 690; y += 2)
            for (int x = x0; x < x1; x += 2, ++n) {
                dark += Sum(after.At(x, y)) < 210;
                light += Sum(after.At(x, y)) > 600;
                lightDuring += Sum(during.At(x, y)) > 600;
            }
        EXPECT_GT(dark, n / 2) << "tab " << tab << ": the button is dark again, not white";
        EXPECT_GT(light, 20) << "tab " << tab << ": its caption reads light on it";
        EXPECT_EQ(lightDuring, 0) << "tab " << tab << ": greyed while the prop was being placed";
    }
}

TEST(InterfacePictures, ActionsTheCashDoesNotCoverAreGrey) {
    const std::string openMarketing = "tap 30 502 52\n";
    const Shot rich = Render(openMarketing, 90);
    if (NoGl(rich)) GTEST_SKIP() << rich.error;
    ASSERT_TRUE(rich.ok) << rich.error;
    const Shot poor = Render(openMarketing, 90, [](const fs::path& dir) {
        const fs::path save = dir / "QuorbaneGame_GameSave.json";
        std::ifstream in(save);
        nlohmann::json j = nlohmann::json::parse(in);
        in.close();
        j["curCash"] = 50;
        std::ofstream(save) << j.dump();
    });
    ASSERT_TRUE(poor.ok) << poor.error;
    // The three Upgrade buttons' faces, left of their captions: orange with the cash, grey without.
    for (const int y : {256, 388, 520}) {
        int orange = 0, grey = 0, n = 0;
        for (int x = 812; x < 840; x += 2)
            for (int dy = -18; dy <= 18; dy += 6, ++n) {
                orange += Spread(rich.At(x, y + dy)) > 120;
                grey += Spread(poor.At(x, y + dy)) < 40;
            }
        EXPECT_GT(orange, n * 3 / 4) << "row at " << y << ": affordable, in the accent colour";
        EXPECT_GT(grey, n * 3 / 4) << "row at " << y << ": too dear, grey";
    }
}

}  // namespace
