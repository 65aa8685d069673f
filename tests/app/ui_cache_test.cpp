// The interface is painted into a texture and only the squares whose triangles changed are painted
// again. A square left stale shows an old clock, a closed window or a toast that has moved on, so
// the fingerprints must change with anything drawn, and a frame through the cache must look like
// one painted straight.
#include "app/ui_cache.h"
#include "app/game_app.h"
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// A draw list of triangles given by their corners, one command with `clip`.
struct Frame {
    ImDrawList list{nullptr};
    ImDrawData data;
    explicit Frame(ImVec4 clip = {0, 0, 256, 128}) {
        ImDrawCmd cmd;
        cmd.ClipRect = clip;
        list.CmdBuffer.push_back(cmd);
    }
    void Triangle(ImVec2 a, ImVec2 b, ImVec2 c, ImU32 col = 0xffffffff) {
        for (ImVec2 p : {a, b, c}) {
            ImDrawVert v;
            v.pos = p;
            v.uv = ImVec2(0, 0);
            v.col = col;
            list.IdxBuffer.push_back(static_cast<ImDrawIdx>(list.VtxBuffer.Size));
            list.VtxBuffer.push_back(v);
        }
        list.CmdBuffer.back().ElemCount += 3;
    }
    app::UiTiles Tiles() {
        ImDrawList* lists[1] = {&list};
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.DisplayPos = ImVec2(0, 0);
        data.DisplaySize = ImVec2(256, 128);
        app::UiTiles t;
        t.Build(data, 256, 128);
        data.CmdLists = nullptr;
        return t;
    }
};

// The squares (8 x 4 of 32 px on a 256 x 128 screen) whose fingerprints differ.
std::vector<int> Changed(const app::UiTiles& a, const app::UiTiles& b) {
    std::vector<int> out;
    for (size_t i = 0; i < a.hash.size(); ++i)
        if (a.hash[i] != b.hash[i]) out.push_back(static_cast<int>(i));
    return out;
}

TEST(UiTilesTest, FingerprintsChangeWhereTheDrawingChanges) {
    auto base = [](Frame& f) {
        f.Triangle({4, 4}, {28, 4}, {4, 28});         // in square 0
        f.Triangle({100, 70}, {120, 70}, {100, 90});  // in square 8 + 3 = 19
    };
    Frame a, same;
    base(a);
    base(same);
    const app::UiTiles ta = a.Tiles();
    EXPECT_TRUE(Changed(ta, same.Tiles()).empty()) << "the same drawing, the same fingerprints";
    EXPECT_NE(ta.hash[0], 0u);
    EXPECT_NE(ta.hash[19], 0u);
    EXPECT_EQ(std::count(ta.hash.begin(), ta.hash.end(), 0u), 30) << "nothing drawn elsewhere";

    struct Case {
        const char* what;
        std::function<void(Frame&)> draw;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"a triangle moved by a pixel within its square",
         [](Frame& f) {
             f.Triangle({5, 4}, {29, 4}, {5, 28});
             f.Triangle({100, 70}, {120, 70}, {100, 90});
         },
         {0}},
        {"a colour changed",
         [](Frame& f) {
             f.Triangle({4, 4}, {28, 4}, {4, 28});
             f.Triangle({100, 70}, {120, 70}, {100, 90}, 0xff00ff00);
         },
         {19}},
        {"a triangle gone",
         [](Frame& f) {
             f.Triangle({4, 4}, {28, 4}, {4, 28});
         },
         {19}},
        {"a triangle moved into the next square",
         [](Frame& f) {
             f.Triangle({36, 4}, {60, 4}, {36, 28});
             f.Triangle({100, 70}, {120, 70}, {100, 90});
         },
         {0, 1}},
        {"a big card over several squares",
         [](Frame& f) {
             f.Triangle({4, 4}, {28, 4}, {4, 28});
             f.Triangle({100, 70}, {120, 70}, {100, 90});
             f.Triangle({40, 40}, {90, 40}, {40, 60});
         },
         {9, 10}},
    };
    for (const Case& c : cases) {
        Frame f;
        c.draw(f);
        EXPECT_EQ(Changed(ta, f.Tiles()), c.changed) << c.what;
    }

    // The clip is part of what is drawn: a triangle clipped away marks no square, and a changed
    // clip changes the squares it cuts.
    Frame clipped(ImVec4(0, 0, 32, 32));
    clipped.Triangle({4, 4}, {60, 4}, {4, 28});
    clipped.Triangle({100, 70}, {120, 70}, {100, 90});
    const app::UiTiles tc = clipped.Tiles();
    EXPECT_NE(tc.hash[0], 0u);
    EXPECT_EQ(tc.hash[1], 0u) << "the part past the clip is not drawn";
    EXPECT_EQ(tc.hash[19], 0u) << "wholly outside the clip";
}

TEST(UiTilesTest, RunsAndBandsCoverEverySquareAsked) {
    // 6 x 5 squares: a bar along the top, a block below it, a lone square at the bottom right.
    const int cols = 6, rows = 5;
    std::vector<uint8_t> want(cols * rows, 0);
    for (int x = 0; x < 6; ++x) want[x] = 1;
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) want[y * cols + x] = 1;
    want[4 * cols + 5] = 1;
    const auto runs = app::TileRuns(cols, rows, want);
    std::vector<uint8_t> got(want.size(), 0);
    for (const app::TileRect& r : runs)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                EXPECT_EQ(got[y * cols + x], 0) << "squares are not painted twice";
                got[y * cols + x] = 1;
            }
    EXPECT_EQ(got, want);
    EXPECT_EQ(runs.size(), 3u) << "the block's two rows are one rectangle";

    // Bands: every asked square inside one; at most as many as allowed.
    for (int most : {1, 2, 4}) {
        const auto bands = app::RepaintBands(runs, most);
        EXPECT_LE(static_cast<int>(bands.size()), most);
        for (int i = 0; i < cols * rows; ++i) {
            if (!want[i]) continue;
            const int x = i % cols, y = i / cols;
            EXPECT_TRUE(std::any_of(
                bands.begin(), bands.end(),
                [&](const app::TileRect& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }))
                << "square " << i << " with at most " << most << " bands";
        }
    }
    EXPECT_EQ(app::RepaintBands(runs, 4).size(), 2u) << "the bar and block touch; the lone square is apart";
    // Two squares far apart on the same rows stay two repaints, not one box across the screen.
    std::vector<uint8_t> apart(cols * rows, 0);
    apart[1 * cols + 0] = apart[1 * cols + 5] = 1;
    EXPECT_EQ(app::RepaintBands(app::TileRuns(cols, rows, apart), 4).size(), 2u);
    EXPECT_TRUE(app::RepaintBands({}, 4).empty());
}

// The busy lot played for `frames` frames with `script`, the last `drawn` of them drawn.
struct Shot {
    app::Picture pic;
    bool ok = false;
    std::string error;
};
Shot Render(const std::string& script, int frames, int drawn) {
    Shot s;
    const fs::path dir = fs::temp_directory_path() / ("forecourt_ui_cache_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", dir);
    const fs::path input = dir / "script.txt";
    std::ofstream(input) << script;
    app::Options o;
    o.dataDir = dir.string();
    o.inputFile = input.string();
    o.frames = frames;
    o.seed = 3;
    o.scene = "Town";
    if (!app::PrepareGame(o, s.error)) return s;
    s.ok = app::RenderPicture(o, s.pic, s.error, false, drawn);
    fs::remove_all(dir);
    return s;
}

TEST(UiCacheRenderTest, AFrameThroughTheCacheLooksAsIfPaintedStraight) {
    struct Case {
        const char* what;
        std::string script;
        int frames, drawn;
        bool mostKept;  // most covered squares kept from the frame before
    };
    const Case cases[] = {
        {"the lot going about its day", "", 90, 30, true},
        {"the Build window opening while drawn", "tap 70 89 52\n", 90, 30, false},
        {"a window opened and closed again while drawn", "tap 62 89 52\nkey 75 escape\n", 90, 30, false},
    };
    for (const Case& c : cases) {
        const Shot s = Render(c.script, c.frames, c.drawn);
        if (!s.ok && s.error.find("cannot draw offscreen") != std::string::npos &&
            !std::getenv("FORECOURT_REQUIRE_GL"))
            GTEST_SKIP() << s.error;
        ASSERT_TRUE(s.ok) << c.what << ": " << s.error;
        ASSERT_EQ(s.pic.rgba.size(), s.pic.uncached.size());
        int off = 0, worst = 0;
        for (size_t i = 0; i < s.pic.rgba.size(); ++i) {
            const int d = std::abs(s.pic.rgba[i] - s.pic.uncached[i]);
            worst = std::max(worst, d);
            off += d > 2;
        }
        // Blending the layers in the texture first rounds a level or two differently, no more.
        EXPECT_EQ(off, 0) << c.what << " (worst " << worst << ")";
        EXPECT_GT(s.pic.uiCovered, 0) << c.what;
        if (c.mostKept) {
            EXPECT_LT(s.pic.uiRepainted * 2, s.pic.uiCovered) << c.what;
        }
    }
}

}  // namespace
