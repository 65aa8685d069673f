#pragma once
// The interface painted once into a texture and laid over the world while it does not change.
// The screen is cut into squares; every frame the interface's triangles are fingerprinted per square
// (where they are, their colours, texture and clip), the covered squares whose fingerprint changed
// are painted again into the texture, and every covered square is copied over the world in one
// draw. The clock ticking or a name tag walking repaints only its own squares; a still interface
// costs one copy of what it covers instead of its layers of cards, fringes and letters.
#include "app/gl.h"

#include <imgui.h>

#include <cstdint>
#include <vector>

namespace app {

// A rectangle of squares: columns x0..x1 and rows y0..y1, ends excluded, rows from the top.
struct TileRect {
    int x0, y0, x1, y1;
};

// The fingerprint of each square of a `width` x `height` screen for a frame's draw data; 0 where
// nothing is drawn. Open to tests.
struct UiTiles {
    static constexpr int kTile = 32;  // pixels a side
    int cols = 0, rows = 0;
    std::vector<uint64_t> hash;
    void Build(const ImDrawData& dd, int width, int height);
};

// The squares flagged in `want` (cols x rows, row by row from the top) as rectangles: runs along
// each row, a run the same as the one above it joined to it. Open to tests.
std::vector<TileRect> TileRuns(int cols, int rows, const std::vector<uint8_t>& want);

// At most `most` rectangles covering every square of `rects`: touching ones joined into their box,
// then the pairs whose box adds the least joined while there are too many. Open to tests.
std::vector<TileRect> RepaintBands(const std::vector<TileRect>& rects, int most);

class UiCache {
  public:
    // Paints `dd` into the bound framebuffer, `width` x `height` pixels, through the cache.
    void Draw(ImDrawData* dd, int width, int height);
    void Shutdown();
    ~UiCache() { Shutdown(); }

    bool enabled = true;  // off: ImGui paints every layer every frame
    struct Stats {
        int covered = 0;    // squares the interface covers
        int repainted = 0;  // covered squares that changed, painted again this frame
    } stats;

  private:
    bool Ensure(int width, int height);

    GLuint fbo_ = 0, tex_ = 0, program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uTex_ = -1;
    int w_ = 0, h_ = 0;
    bool failed_ = false;
    UiTiles now_, last_;
    bool valid_ = false;  // the texture holds last_'s squares
    std::vector<float> quads_;
};

}  // namespace app
