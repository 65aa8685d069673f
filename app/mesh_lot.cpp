// The lot and what stands on it: ground, road and bay markings, buildings, lamps, trees, the sign
// and the props a player places.
#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app::shapes {

namespace {

constexpr glm::vec3 kPavement{0.45f, 0.44f, 0.42f};
constexpr glm::vec3 kKerbStone{0.55f, 0.54f, 0.52f};
constexpr glm::vec3 kLeaf{0.3f, 0.56f, 0.27f};
constexpr glm::vec3 kLeafDark{0.22f, 0.45f, 0.24f};
constexpr glm::vec3 kBark{0.42f, 0.29f, 0.18f};

// A cheap hash of a grid point to -1..1, for colour that varies gently over the ground.
float Jitter(int i, int j, int salt) {
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^
                 static_cast<uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 32767.5f - 1.0f;
}

// A flat square of `n` by `n` quads whose corners vary a little round `colour`.
void Meadow(MeshBuilder& b, int n, glm::vec3 colour, float spread, int salt) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto corner = [&](int ci, int cj) {
                const float k = 1.0f + spread * Jitter(ci, cj, salt);
                return glm::vec3(colour.r * k, colour.g * (k * 0.6f + 0.4f), colour.b * k);
            };
            const float x0 = -0.5f + static_cast<float>(i) / n, x1 = -0.5f + static_cast<float>(i + 1) / n;
            const float z0 = -0.5f + static_cast<float>(j) / n, z1 = -0.5f + static_cast<float>(j + 1) / n;
            b.Face({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}},
                   {corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j)}, 0.0f);
        }
}

// A field ploughed in strips along z, two crops in turn; each strip cut into `grid` lengths.
void Field(MeshBuilder& b, glm::vec3 a, glm::vec3 c, int grid) {
    const int strips = grid > 1 ? 8 : 2;
    for (int i = 0; i < strips; ++i) {
        const float x0 = -0.5f + static_cast<float>(i) / strips,
                    x1 = -0.5f + static_cast<float>(i + 1) / strips;
        const glm::vec3 col = (i % 2 ? a : c) * (1.0f + 0.05f * Jitter(i, 0, 7));
        b.FlatGrid({x0, -0.5f}, {x1, 0.5f}, 0.0f, col, 0.0f, {1.0f, 1.0f / static_cast<float>(grid)});
    }
}

// A post or pole: `sides` faces from radius r0 at its foot to r1 at its top, closed at the top only
// (its foot stands on the ground).
void Post(MeshBuilder& b, glm::vec3 at, float r0, float r1, float height, int sides, glm::vec3 colour) {
    auto ring = [&](float y, float r) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < sides; ++i) {
            const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
            pts.push_back(at + glm::vec3(std::cos(a) * r, y, std::sin(a) * r));
        }
        return pts;
    };
    b.Loft(
        {ring(0.0f, r0), ring(height, r1)},
        [&](int, int) {
            return MeshBuilder::Paint{colour, 0.0f};
        },
        false, true);
}

}  // namespace

namespace {

// One look of flat ground on the unit square: `grid` by `grid` quads (light and fog are worked out per
// vertex, so ground the scene scales up large is cut into cells).
void GroundLook(MeshBuilder& b, int variant, int grid) {
    const glm::vec2 cell(1.0f / static_cast<float>(grid));
    switch (Wrap(variant, 8)) {
        case 1:  // grass
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kGrass, 1.0f, cell);
            break;
        case 6:  // grass a shade lighter
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kGrass * glm::vec3(1.06f, 1.05f, 1.02f), 1.0f,
                       cell);
            break;
        case 7:  // and a shade darker
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kGrass * glm::vec3(0.95f, 0.96f, 0.94f), 1.0f,
                       cell);
            break;
        case 2:  // asphalt
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kAsphalt, 1.0f, cell);
            break;
        case 3:  // pavement
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kPavement, 1.0f, cell);
            break;
        case 4:  // a field of wheat and grass
            Field(b, Hex(0x7e6e3c), Hex(0x48632f), grid);
            break;
        case 5:  // a ploughed field and young crops
            Field(b, Hex(0x4f3d2c), Hex(0x436a2e), grid);
            break;
        default:  // the country round the lot: grass whose green varies gently across it
            Meadow(b, grid, kGrass, 0.08f, 1);
    }
}

}  // namespace

void BuildGround(MeshBuilder& b, int variant) {
    GroundLook(b, variant, 8);
}

void BuildPatch(MeshBuilder& b, int variant) {
    GroundLook(b, variant, 1);
}

void BuildRoad(MeshBuilder& b, int variant) {
    // Dashes every 6 m along a road `variant` metres long (0: eight along it, whatever its length),
    // cut into lengths of at most 32 m (fog is worked out per vertex; 0: eight lengths).
    const int dashes = variant > 0 ? std::clamp(variant / 6, 1, 400) : 8;
    const int lengths = variant > 0 ? std::clamp((variant + 31) / 32, 1, 64) : 8;
    const glm::vec2 cell{1.0f, 1.0f / static_cast<float>(lengths)};
    b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kAsphalt, 1.0f, cell);
    b.FlatGrid({-0.47f, -0.5f}, {-0.45f, 0.5f}, 0.005f, kLine, 0.0f, cell);
    b.FlatGrid({0.45f, -0.5f}, {0.47f, 0.5f}, 0.005f, kLine, 0.0f, cell);
    for (int i = 0; i < dashes; ++i) {
        const float step = 1.0f / static_cast<float>(dashes), z0 = -0.5f + static_cast<float>(i) * step;
        b.FlatQuad({-0.012f, z0 + step * 0.2f}, {0.012f, z0 + step * 0.7f}, 0.005f, kYellow, 0.0f);
    }
}

void BuildKerb(MeshBuilder& b, int variant) {
    // The kerbstones' edge seen from above: a pale strip `variant` decimetres long along z and 0.3 m
    // wide, lying on the ground (long thin shapes cost software GL dearly, so it stays flat and the
    // scene lays it in short lengths).
    const float len = std::max(1, variant) * 0.1f;
    b.FlatQuad({-0.15f, -len * 0.5f}, {0.15f, len * 0.5f}, 0.02f, kKerbStone);
}

void BuildFence(MeshBuilder& b, int variant) {
    // A white post-and-rail fence `variant` decimetres long along z: posts about every 8 m, two rails
    // between each two (long thin shapes cost software GL dearly: no rail runs past a post).
    const float len = std::max(1, variant) * 0.1f;
    using F = MeshBuilder::BoxFaces;
    const glm::vec3 white = Hex(0xeeebe4);
    const int posts = std::clamp(static_cast<int>(std::ceil(len / 8.0f)), 1, 400);
    const float gap = len / static_cast<float>(posts);
    for (int i = 0; i <= posts; ++i) {
        const float z = -len * 0.5f + gap * static_cast<float>(i);
        Post(b, {0, 0, z}, 0.08f, 0.08f, 1.1f, 4, white);
        if (i < posts)
            for (float y : {0.5f, 0.95f})
                b.Box({0, y, z + gap * 0.5f}, {0.05f, 0.1f, gap - 0.12f}, white, 0.0f, 0.0f,
                      F::kLeft | F::kRight | F::kTop);
    }
}

void BuildIsland(MeshBuilder& b, int variant) {
    // A raised bed of grass inside a kerb: variant = width (x) in dm * 1000 + depth (z) in dm. The
    // kerb is the bed's sides and a stone-coloured rim round its top.
    const float w = std::max(10, variant / 1000) * 0.1f, d = std::max(10, variant % 1000) * 0.1f;
    using F = MeshBuilder::BoxFaces;
    b.Box({0, 0.075f, 0}, {w, 0.15f, d}, kKerbStone, 0.0f, 0.0f, F::kLeft | F::kRight | F::kFront | F::kBack);
    const float hx = w * 0.5f, hz = d * 0.5f, k = 0.25f, y = 0.15f;
    b.FlatQuad({-hx, -hz}, {hx, -hz + k}, y, kKerbStone);
    b.FlatQuad({-hx, hz - k}, {hx, hz}, y, kKerbStone);
    b.FlatQuad({-hx, -hz + k}, {-hx + k, hz - k}, y, kKerbStone);
    b.FlatQuad({hx - k, -hz + k}, {hx, hz - k}, y, kKerbStone);
    b.FlatQuad({-hx + k, -hz + k}, {hx - k, hz - k}, y - 0.02f, kGrass);
}

void BuildMarking(MeshBuilder& b, int variant) {
    const glm::vec3 paint = kLine;
    constexpr float y = 0.012f;
    if (Wrap(variant, 2) == 1) {  // a zebra crossing 4 m long (along z) and 3 m wide
        for (int i = 0; i < 6; ++i) {
            const float z = -2.0f + 0.2f + static_cast<float>(i) * 0.68f;
            b.FlatQuad({-1.5f, z}, {1.5f, z + 0.4f}, y, paint);
        }
        return;
    }
    // An arrow pointing +z, 3 m long.
    b.FlatQuad({-0.15f, -1.5f}, {0.15f, 0.5f}, y, paint);
    b.Face({{-0.6f, y, 0.5f}, {0.0f, y, 1.5f}, {0.6f, y, 0.5f}}, paint, 0.0f);
}

void BuildBayLines(MeshBuilder& b) {
    constexpr float side = 0.035f, back = 0.025f, y = 0.01f;
    b.FlatQuad({-0.5f, -0.5f}, {-0.5f + side, 0.5f}, y, kLine, 0.0f);
    b.FlatQuad({0.5f - side, -0.5f}, {0.5f, 0.5f}, y, kLine, 0.0f);
    b.FlatQuad({-0.5f + side, 0.5f - back}, {0.5f - side, 0.5f}, y, kLine, 0.0f);
}

namespace {

constexpr glm::vec3 kFrame{0.24f, 0.27f, 0.31f};    // window frames, mullions
constexpr glm::vec3 kPaneFoot{0.2f, 0.32f, 0.42f};  // glass, darker at its foot
constexpr glm::vec3 kPaneTop{0.55f, 0.72f, 0.84f};  // and catching the sky at its top
constexpr glm::vec3 kBrand{0.18f, 0.44f, 0.74f};    // the dealership's blue
constexpr glm::vec3 kBrandRed{0.88f, 0.27f, 0.17f};

// A pane in the plane z = `z`, facing +z (`facing` 1) or -z (-1), fading from `foot` to `top`.
void PaneZ(MeshBuilder& b, float x0, float x1, float y0, float y1, float z, float facing, glm::vec3 foot,
           glm::vec3 top) {
    std::vector<glm::vec3> pts = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    std::vector<glm::vec3> cols = {foot, foot, top, top};
    if (facing < 0) {
        std::reverse(pts.begin(), pts.end());
        std::reverse(cols.begin(), cols.end());
    }
    b.Face(pts, cols, 0.0f);
}

// The same in the plane x = `x`, facing +x or -x.
void PaneX(MeshBuilder& b, float z0, float z1, float y0, float y1, float x, float facing, glm::vec3 foot,
           glm::vec3 top) {
    std::vector<glm::vec3> pts = {{x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}};
    std::vector<glm::vec3> cols = {foot, foot, top, top};
    if (facing < 0) {
        std::reverse(pts.begin(), pts.end());
        std::reverse(cols.begin(), cols.end());
    }
    b.Face(pts, cols, 0.0f);
}

// The showroom's curtain wall lit from inside at night: warm panes just before its glass, one per bay
// and storey (a scene shows them after dark, with lights before them).
void ShowroomLitWindows(MeshBuilder& b) {
    constexpr float hw = 15.0f, hd = 6.0f, gx = hw - 1.1f, gy0 = 0.3f, gy1 = 5.6f, gz = hd + 0.035f;
    const glm::vec3 foot = Hex(0xffdca0), top = Hex(0xf2c27a);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 2; ++j) {
            const float x0 = -gx + 2.0f * gx * static_cast<float>(i) / 10.0f, x1 = x0 + 2.0f * gx / 10.0f;
            const float y0 = j == 0 ? gy0 : 3.6f, y1 = j == 0 ? 3.6f : gy1;
            PaneZ(b, x0, x1, y0, y1, gz, 1.0f, j == 0 ? foot : glm::mix(foot, top, 0.5f),
                  j == 0 ? glm::mix(foot, top, 0.5f) : top);
        }
    // The doors stay darker: their panes stand before the curtain wall.
}

// The car wash, 7 m wide, 10 long (cars drive through along z) and 4.6 high: white side walls with
// a blue band and windows, a dark roof with a white edge and the wash's sign, two pairs of brushes
// and a roller across, a gantry at each end over a wet floor.
void CarWash(MeshBuilder& b) {
    using F = MeshBuilder::BoxFaces;
    const uint8_t open = F::kAll & ~F::kBottom;
    const glm::vec3 wall = Hex(0xe8eef2), band = Hex(0x2f70bd), roof = Hex(0x3c4a58), brush = Hex(0x5fb7d9);
    for (float sx : {-1.0f, 1.0f}) {
        b.Box({sx * 3.3f, 2.05f, 0}, {0.4f, 4.1f, 10.0f}, wall, 0.0f, 0.0f, open);
        b.Box({sx * 3.52f, 3.4f, 0}, {0.04f, 0.4f, 10.0f}, band, 0.0f, 0.0f, sx > 0 ? F::kRight : F::kLeft);
        PaneX(b, -3.8f, 3.8f, 1.2f, 2.7f, sx * 3.53f, sx, kPaneFoot, kPaneTop);
    }
    b.Box({0, 4.3f, 0}, {7.4f, 0.4f, 10.4f}, roof, 0.0f, 0.0f, F::kAll);
    for (float sz : {-1.0f, 1.0f})
        b.Box({0, 4.3f, sz * 5.21f}, {7.45f, 0.42f, 0.04f}, wall, 0.0f, 0.0f, sz > 0 ? F::kFront : F::kBack);
    // The sign on the roof: a panel with the word's letters as blocks and a drop of water.
    b.Box({0, 4.95f, 4.6f}, {4.2f, 0.9f, 0.2f}, Hex(0xf58c26), 0.0f, 0.0f, F::kAll & ~F::kBottom);
    for (int i = 0; i < 4; ++i)
        b.Box({-1.2f + 0.8f * static_cast<float>(i), 4.95f, 4.71f}, {0.5f, 0.5f, 0.02f}, Hex(0xffffff), 0.0f,
              0.0f, F::kFront);
    // Brushes: two pairs standing, a roller across overhead.
    for (float z : {-2.2f, 2.2f})
        for (float sx : {-1.0f, 1.0f}) b.Cylinder({sx * 2.3f, 0.1f, z}, 0.5f, 0.5f, 3.0f, 7, brush);
    auto ring = [](float x, float r) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < 7; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 7.0f;
            pts.push_back({x, 3.3f + std::cos(a) * r, std::sin(a) * r});
        }
        return pts;
    };
    b.Loft({ring(-2.9f, 0.45f), ring(2.9f, 0.45f)}, [&](int, int) {
        return MeshBuilder::Paint{brush * 0.9f, 0.0f};
    });
    // Gantries at both ends, and the wet floor between the walls.
    for (float sz : {-1.0f, 1.0f}) {
        b.Box({0, 3.95f, sz * 4.7f}, {6.2f, 0.2f, 0.2f}, kFrame, 0.0f, 0.0f, F::kAll);
        b.Box({0, 3.82f, sz * 4.82f}, {5.0f, 0.06f, 0.02f}, Hex(0x8fe08a), 0.0f, 0.0f,
              sz > 0 ? F::kFront : F::kBack);
    }
    b.FlatQuad({-3.1f, -5.0f}, {3.1f, 5.0f}, 0.01f, Hex(0x59636e), 0.0f);
    for (int i = 0; i < 5; ++i)  // the drain's grate
        b.FlatQuad({-1.2f, -3.0f + 1.5f * static_cast<float>(i)},
                   {1.2f, -2.85f + 1.5f * static_cast<float>(i)}, 0.015f, Hex(0x3a4048));
}

// The showroom, 30 m wide, 12 deep and 8 high, its glass front to +z: a plinth, white walls
// (the material tints them), a curtain wall of glass in frames with the entrance under a canopy,
// the dealership's sign band, a cornice with a parapet round the roof and the roof's plant on it.
void Showroom(MeshBuilder& b) {
    using F = MeshBuilder::BoxFaces;
    const uint8_t open = F::kAll & ~F::kBottom;
    constexpr float hw = 15.0f, hd = 6.0f, wall = 6.9f, roof = 7.2f;
    b.Box({0, 0.125f, 0}, {2 * hw + 0.4f, 0.25f, 2 * hd + 0.4f}, Hex(0xc9c6be), 0.0f, 0.0f, open);
    b.Box({0, 0.25f + (wall - 0.25f) * 0.5f, 0}, {2 * hw, wall - 0.25f, 2 * hd}, kWhite, 1.0f, 0.0f, open);
    // Corner pilasters.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            b.Box({sx * (hw - 0.25f), wall * 0.5f, sz * (hd - 0.25f)}, {0.7f, wall, 0.7f}, Hex(0xd3d1cb),
                  0.0f, 0.0f, open);
    // The curtain wall: glass from the plinth to under the sign band, framed every 2.6 m, a
    // transom across, the doors in the middle.
    const float gx = hw - 1.1f, gy0 = 0.3f, gy1 = 5.6f, gz = hd + 0.02f;
    // One pane per bay and storey: lamps' light is worked out at the corners, so the lit showroom
    // at night needs corners along the glass.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 2; ++j) {
            const float x0 = -gx + 2.0f * gx * static_cast<float>(i) / 10.0f, x1 = x0 + 2.0f * gx / 10.0f;
            const float y0 = j == 0 ? gy0 : 3.6f, y1 = j == 0 ? 3.6f : gy1;
            const float k0 = (y0 - gy0) / (gy1 - gy0), k1 = (y1 - gy0) / (gy1 - gy0);
            PaneZ(b, x0, x1, y0, y1, gz, 1.0f, glm::mix(kPaneFoot, kPaneTop, k0),
                  glm::mix(kPaneFoot, kPaneTop, k1));
        }
    constexpr int bays = 10;
    for (int i = 0; i <= bays; ++i) {
        const float x = -gx + 2.0f * gx * static_cast<float>(i) / bays;
        b.Box({x, (gy0 + gy1) * 0.5f, gz + 0.05f}, {0.16f, gy1 - gy0, 0.12f}, kFrame, 0.0f, 0.0f,
              F::kFront | F::kLeft | F::kRight);
    }
    b.Box({0, gy1, gz + 0.05f}, {2 * gx + 0.16f, 0.18f, 0.14f}, kFrame, 0.0f, 0.0f,
          F::kFront | F::kTop | F::kBottom);
    b.Box({0, 3.6f, gz + 0.05f}, {2 * gx, 0.1f, 0.12f}, kFrame, 0.0f, 0.0f, F::kFront | F::kTop);
    // Doors: two darker panes in a heavier frame, with handles.
    b.Box({0, 1.6f, gz + 0.06f}, {3.0f, 3.0f, 0.1f}, kFrame, 0.0f, 0.0f,
          F::kFront | F::kLeft | F::kRight | F::kTop);
    for (float sx : {-1.0f, 1.0f}) {
        PaneZ(b, sx > 0 ? 0.06f : -1.36f, sx > 0 ? 1.36f : -0.06f, 0.3f, 2.95f, gz + 0.12f, 1.0f,
              kPaneFoot * 0.7f, kPaneTop * 0.8f);
        b.Box({sx * 0.22f, 1.3f, gz + 0.16f}, {0.06f, 0.7f, 0.06f}, Hex(0xc9ccd2), 0.0f, 0.0f,
              F::kFront | F::kLeft | F::kRight);
    }
    // A canopy over the doors on two posts.
    b.Box({0, 3.8f, hd + 1.2f}, {6.4f, 0.16f, 2.4f}, Hex(0xb9bcc0), 0.0f, 0.0f, F::kAll);
    b.Box({0, 3.8f, hd + 2.42f}, {6.45f, 0.26f, 0.06f}, kBrand, 0.0f, 0.0f,
          F::kFront | F::kTop | F::kLeft | F::kRight);
    for (float sx : {-1.0f, 1.0f})
        b.Box({sx * 3.0f, 1.85f, hd + 2.2f}, {0.14f, 3.7f, 0.14f}, kFrame, 0.0f, 0.0f, open);
    // The sign band: the brand's blue, a white panel with a red swoosh of a car and lettering.
    b.Box({0, 6.35f, hd + 0.12f}, {2 * hw + 0.1f, 1.1f, 0.24f}, kBrand, 0.0f, 0.0f,
          F::kFront | F::kTop | F::kBottom | F::kLeft | F::kRight);
    b.Box({0, 6.35f, hd + 0.25f}, {11.0f, 0.8f, 0.04f}, Hex(0xf6f3ea), 0.0f, 0.0f, F::kFront);
    b.Box({-4.2f, 6.42f, hd + 0.28f}, {1.6f, 0.26f, 0.03f}, kBrandRed, 0.0f, 0.0f, F::kFront);
    b.Box({-4.35f, 6.62f, hd + 0.28f}, {0.9f, 0.18f, 0.03f}, kBrandRed, 0.0f, 0.0f, F::kFront);
    for (int i = 0; i < 7; ++i)  // the name, as blocks of letters
        b.Box({-2.6f + 1.0f * static_cast<float>(i), 6.35f, hd + 0.28f}, {0.7f, 0.36f, 0.03f}, kBrand, 0.0f,
              0.0f, F::kFront);
    // Side windows, and a service door at the back.
    for (float sx : {-1.0f, 1.0f}) {
        PaneX(b, -hd + 1.5f, hd - 1.5f, 2.4f, 4.6f, sx * (hw + 0.02f), sx, kPaneFoot, kPaneTop);
        for (int i = 0; i <= 4; ++i)
            b.Box({sx * (hw + 0.06f), 3.5f, -hd + 1.5f + (2 * hd - 3.0f) * static_cast<float>(i) / 4},
                  {0.1f, 2.3f, 0.14f}, kFrame, 0.0f, 0.0f, F::kLeft | F::kRight | F::kFront | F::kBack);
    }
    b.Box({4.0f, 1.5f, -hd - 0.03f}, {3.6f, 3.0f, 0.06f}, Hex(0x9aa0a6), 0.0f, 0.0f, F::kBack);
    b.Box({-4.0f, 1.2f, -hd - 0.03f}, {1.1f, 2.2f, 0.06f}, Hex(0x5b6068), 0.0f, 0.0f, F::kBack);
    // The roof edge: a cornice standing out from the walls, a parapet round a gravel roof, the
    // roof's plant and a skylight.
    const glm::vec3 cornice = Hex(0x8d9096), coping = Hex(0xb4b7bb);
    for (float sz : {-1.0f, 1.0f}) {
        b.Box({0, wall + 0.15f, sz * (hd + 0.05f)}, {2 * hw + 0.5f, 0.3f, 0.6f}, cornice, 0.0f, 0.0f,
              F::kAll);
        b.Box({0, roof + 0.2f, sz * (hd + 0.05f)}, {2 * hw + 0.5f, 0.4f, 0.35f}, coping, 0.0f, 0.0f, open);
    }
    for (float sx : {-1.0f, 1.0f}) {
        b.Box({sx * (hw + 0.05f), wall + 0.15f, 0}, {0.6f, 0.3f, 2 * hd - 0.5f}, cornice, 0.0f, 0.0f,
              F::kAll);
        b.Box({sx * (hw + 0.05f), roof + 0.2f, 0}, {0.35f, 0.4f, 2 * hd - 0.1f}, coping, 0.0f, 0.0f, open);
    }
    b.FlatQuad({-hw, -hd}, {hw, hd}, wall + 0.2f, Hex(0x6e7276));           // gravel
    b.FlatQuad({-6.0f, -1.0f}, {6.0f, 1.0f}, wall + 0.25f, Hex(0x35536a));  // skylight
    for (float x : {-9.5f, 9.0f}) {
        b.Box({x, wall + 0.65f, -2.6f}, {2.4f, 0.9f, 1.7f}, Hex(0xc4c8cc), 0.0f, 0.0f, open);
        std::vector<glm::vec3> fan;
        for (int i = 0; i < 8; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
            fan.push_back({x + std::cos(a) * 0.5f, wall + 1.11f, -2.6f - std::sin(a) * 0.5f});
        }
        b.Face(Outward(fan, {x, wall, -2.6f}), Hex(0x4a4f55), 0.0f);
    }
}

}  // namespace

void BuildBuilding(MeshBuilder& b, int variant) {
    switch (Wrap(variant, 5)) {
        case 4:
            ShowroomLitWindows(b);
            break;
        case 0:
            Showroom(b);
            break;
        case 1: {  // mechanic shop: two roll-up doors
            b.Box({0, 2.75f, 0}, {12.0f, 5.5f, 9.0f}, Hex(0xd8d2c4), 1.0f);
            for (float x : {-3.0f, 3.0f}) {
                b.Box({x, 1.9f, 4.52f}, {4.0f, 3.8f, 0.1f}, Hex(0x9aa0a6), 0.0f);
                for (float y = 0.5f; y < 3.8f; y += 0.5f)
                    b.Box({x, y, 4.58f}, {4.0f, 0.05f, 0.04f}, Hex(0x6d7278), 0.0f);
            }
            b.Box({0, 4.8f, 4.6f}, {10.0f, 0.9f, 0.2f}, Hex(0xe07b2a), 0.0f);
            b.Box({0, 5.6f, 0}, {12.4f, 0.2f, 9.4f}, Hex(0x6f737a), 0.0f);
            break;
        }
        case 2:
            CarWash(b);
            break;
        default: {  // house with a gable roof
            b.Box({0, 1.6f, 0}, {7.0f, 3.2f, 6.0f}, Hex(0xf1e2c6), 1.0f);
            b.Face({{-3.8f, 3.2f, -3.3f}, {-3.8f, 3.2f, 3.3f}, {0, 5.2f, 3.3f}, {0, 5.2f, -3.3f}},
                   Hex(0xa5492f), 0.0f);
            b.Face({{3.8f, 3.2f, 3.3f}, {3.8f, 3.2f, -3.3f}, {0, 5.2f, -3.3f}, {0, 5.2f, 3.3f}},
                   Hex(0xa5492f), 0.0f);
            b.Face({{-3.5f, 3.2f, 3.0f}, {3.5f, 3.2f, 3.0f}, {0, 5.0f, 3.0f}}, Hex(0xf1e2c6), 1.0f);
            b.Face({{3.5f, 3.2f, -3.0f}, {-3.5f, 3.2f, -3.0f}, {0, 5.0f, -3.0f}}, Hex(0xf1e2c6), 1.0f);
            b.Box({0, 1.0f, 3.02f}, {1.1f, 2.0f, 0.1f}, Hex(0x7a4b2a), 0.0f);
            b.Box({-2.2f, 1.9f, 3.02f}, {1.2f, 1.0f, 0.1f}, Hex(0x8fc3e0), 0.0f);
            b.Box({2.2f, 1.9f, 3.02f}, {1.2f, 1.0f, 0.1f}, Hex(0x8fc3e0), 0.0f);
        }
    }
}

void BuildLamp(MeshBuilder& b) {
    using F = MeshBuilder::BoxFaces;
    auto ring = [](float y, float r, int n) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < n; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({std::cos(a) * r, y, std::sin(a) * r});
        }
        return pts;
    };
    auto paint = [](glm::vec3 c, float tint) {
        return [c, tint](int, int) { return MeshBuilder::Paint{c, tint}; };
    };
    b.Loft({ring(0.0f, 0.25f, 6), ring(0.3f, 0.2f, 6)}, paint(kDark, 0.0f), false, true);            // foot
    b.Loft({ring(0.3f, 0.08f, 5), ring(6.0f, 0.07f, 5)}, paint(Hex(0x5b6068), 1.0f), false, false);  // pole
    b.Box({0, 5.95f, 0.5f}, {0.12f, 0.12f, 1.1f}, Hex(0x5b6068), 1.0f, 0.0f, F::kAll & ~F::kBack);
    b.Box({0, 5.85f, 1.0f}, {0.5f, 0.16f, 0.7f}, Hex(0x3a3e44), 0.0f, 0.0f, F::kAll & ~F::kBottom);
    b.FlatQuad({-0.2f, 0.725f}, {0.2f, 1.275f}, 5.765f, Hex(0xfff2b0));
    b.Face({{-0.2f, 5.765f, 0.725f}, {0.2f, 5.765f, 0.725f}, {0.2f, 5.765f, 1.275f}, {-0.2f, 5.765f, 1.275f}},
           Hex(0xfff2b0), 0.0f);  // the lens, seen from below
}

namespace {
// A trunk: four open sides, its ends hidden in the ground and the crown.
void Trunk(MeshBuilder& b, glm::vec3 at, float r, float height) {
    auto ring = [&](float y, float radius) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < 4; ++i) {
            const float a = glm::half_pi<float>() * (static_cast<float>(i) + 0.5f);
            pts.push_back(at + glm::vec3(std::cos(a) * radius, y, std::sin(a) * radius));
        }
        return pts;
    };
    b.Loft(
        {ring(0.0f, r), ring(height, r * 0.7f)},
        [](int, int) {
            return MeshBuilder::Paint{kBark, 0.0f};
        },
        false, false);
}

void Conifer(MeshBuilder& b, glm::vec3 at, float scale) {
    Trunk(b, at, 0.25f * scale, 1.6f * scale);
    b.Cylinder(at + glm::vec3(0, 1.2f, 0) * scale, 1.7f * scale, 0.0f, 2.6f * scale, 7, Hex(0x3f7f3a), 1.0f);
    b.Cylinder(at + glm::vec3(0, 2.6f, 0) * scale, 1.3f * scale, 0.0f, 2.2f * scale, 7, Hex(0x4b9444), 1.0f);
}

void RoundTree(MeshBuilder& b, glm::vec3 at, float scale, glm::vec3 leaf) {
    Trunk(b, at, 0.22f * scale, 2.2f * scale);
    b.Ellipsoid(at + glm::vec3(0, 3.2f, 0) * scale, glm::vec3(1.9f, 1.7f, 1.9f) * scale, 6, 3, leaf, 1.0f);
}
}  // namespace

void BuildTree(MeshBuilder& b, int variant) {
    switch (Wrap(variant, 5)) {
        case 1:  // a round leafy tree
            RoundTree(b, {0, 0, 0}, 1.0f, kLeaf);
            break;
        case 2:  // a grove: a leafy tree and a fir
            RoundTree(b, {-1.4f, 0, 0.4f}, 1.1f, kLeaf);
            Conifer(b, {1.6f, 0, -0.6f}, 0.95f);
            break;
        case 3:  // a tall poplar
            Trunk(b, {0, 0, 0}, 0.18f, 1.8f);
            b.Ellipsoid({0, 4.2f, 0}, {0.95f, 3.2f, 0.95f}, 6, 3, kLeafDark, 1.0f);
            break;
        case 4:  // a young tree for an island in the lot
            RoundTree(b, {0, 0, 0}, 0.6f, kLeaf);
            break;
        default:
            Conifer(b, {0, 0, 0}, 1.0f);
    }
}

void BuildPlanter(MeshBuilder& b, int variant) {
    using F = MeshBuilder::BoxFaces;
    const glm::vec3 stone = Hex(0xc9c3b6);
    switch (Wrap(variant, 3)) {
        case 1:  // a long trough with a clipped hedge
            b.Box({0, 0.3f, 0}, {3.0f, 0.6f, 0.9f}, stone, 0.0f, 0.0f, F::kAll & ~F::kBottom);
            b.Box({0, 0.85f, 0}, {2.8f, 0.5f, 0.75f}, kLeafDark, 1.0f, 0.0f, F::kAll & ~F::kBottom);
            break;
        case 2:  // a square box with a small tree
            b.Box({0, 0.35f, 0}, {1.3f, 0.7f, 1.3f}, stone, 0.0f, 0.0f, F::kAll & ~F::kBottom);
            b.FlatQuad({-0.55f, -0.55f}, {0.55f, 0.55f}, 0.66f, Hex(0x5a4030));
            Trunk(b, {0, 0.66f, 0}, 0.09f, 1.3f);
            b.Ellipsoid({0, 2.3f, 0}, {0.85f, 0.8f, 0.85f}, 6, 3, kLeaf, 1.0f);
            break;
        default:  // a round bowl of flowers: a mound of green, red flowers at its top
            Post(b, {0, 0, 0}, 0.75f, 0.6f, 0.55f, 7, stone);
            b.Ellipsoid({0, 0.55f, 0}, {0.62f, 0.3f, 0.62f}, 7, 2, kLeaf, 0.0f, 0.0f, 0.5f);
            b.Ellipsoid({0, 0.78f, 0}, {0.3f, 0.12f, 0.3f}, 5, 2, Hex(0xe0452c), 0.0f, 0.0f, 0.5f);
    }
}

void BuildFlags(MeshBuilder& b) {
    // Three flag poles in a row along x, 2 m apart, the flags waving towards +x.
    static const uint32_t colours[3] = {0x2f70bd, 0xf58c26, 0xf4f2ec};
    for (int i = 0; i < 3; ++i) {
        const float x = -2.0f + 2.0f * static_cast<float>(i);
        Post(b, {x, 0, 0}, 0.07f, 0.05f, 7.05f, 4, Hex(0xc8ccd2));
        // A flag in three panels, bent a little so it reads as cloth.
        const glm::vec3 c = Hex(colours[i]);
        const float zs[4] = {0.0f, 0.18f, -0.06f, 0.12f};
        for (int k = 0; k < 3; ++k) {
            const float x0 = x + 0.05f + 0.5f * static_cast<float>(k), x1 = x0 + 0.5f;
            const std::vector<glm::vec3> quad = {
                {x0, 5.9f, zs[k]}, {x1, 5.9f, zs[k + 1]}, {x1, 6.9f, zs[k + 1]}, {x0, 6.9f, zs[k]}};
            b.Face(quad, c * (k == 1 ? 0.9f : 1.0f), 0.0f);
        }
    }
}

void BuildSign(MeshBuilder& b) {
    for (float x : {-1.6f, 1.6f}) b.Cylinder({x, 0, 0}, 0.12f, 0.12f, 3.2f, 6, Hex(0x5b6068), 0.0f);
    b.Box({0, 3.4f, 0}, {4.2f, 1.6f, 0.25f}, Hex(0x2f6fb3), 1.0f);
    b.Box({0, 3.4f, 0.14f}, {3.8f, 1.25f, 0.04f}, Hex(0xf6f3ea), 0.0f);
    b.Box({0, 3.55f, 0.17f}, {3.0f, 0.3f, 0.03f}, Hex(0xe0452c), 0.0f);
    b.Box({0, 3.1f, 0.17f}, {2.2f, 0.18f, 0.03f}, Hex(0x2f6fb3), 0.0f);
}

void BuildProp(MeshBuilder& b, int variant) {
    switch (Wrap(variant, 8)) {
        case 2:  // bench
            b.Box({0, 0.45f, 0}, {1.8f, 0.08f, 0.5f}, Hex(0xa8743f), 1.0f);
            b.Box({0, 0.8f, -0.22f}, {1.8f, 0.35f, 0.06f}, Hex(0xa8743f), 1.0f);
            for (float x : {-0.8f, 0.8f}) b.Box({x, 0.22f, 0}, {0.08f, 0.44f, 0.45f}, kDark, 0.0f);
            break;
        case 1:  // flower bed: a planter with a bush
            b.Box({0, 0.3f, 0}, {1.2f, 0.6f, 1.2f}, Hex(0xb9b2a6), 1.0f);
            b.Cylinder({0, 0.6f, 0}, 0.55f, 0.2f, 0.9f, 7, Hex(0x4c9a48), 0.0f);
            break;
        case 3:  // flag pole
            b.Cylinder({0, 0, 0}, 0.06f, 0.05f, 6.0f, 6, Hex(0xc8ccd2), 0.0f);
            b.Box({0.7f, 5.4f, 0}, {1.4f, 0.9f, 0.03f}, Hex(0xe0452c), 1.0f);
            break;
        case 0:  // fountain
            b.Cylinder({0, 0, 0}, 1.6f, 1.6f, 0.5f, 12, Hex(0xbdb7ab), 1.0f);
            b.FlatRing(0.0f, 1.45f, 0.52f, 12, Hex(0x5fb4e0), 0.0f);
            b.Cylinder({0, 0.5f, 0}, 0.2f, 0.12f, 1.2f, 8, Hex(0xbdb7ab), 0.0f);
            b.Cylinder({0, 1.7f, 0}, 0.5f, 0.0f, 0.3f, 8, Hex(0x9fd6f2), 0.0f);
            break;
        case 4:  // balloon arch
            for (int i = 0; i < 9; ++i) {
                const float a = glm::pi<float>() * i / 8.0f;
                static const uint32_t cols[3] = {0xe0452c, 0xf2c230, 0x2f8fd8};
                b.Box({std::cos(a) * 2.0f, std::sin(a) * 2.6f + 0.3f, 0}, glm::vec3(0.55f), Hex(cols[i % 3]),
                      0.0f, 45.0f);
            }
            break;
        case 5:  // vending machine
            b.Box({0, 1.0f, 0}, {1.0f, 2.0f, 0.8f}, Hex(0xd23a3a), 1.0f);
            b.Box({-0.12f, 1.2f, 0.41f}, {0.6f, 1.2f, 0.03f}, Hex(0x9fc8e0), 0.0f);
            break;
        case 6:  // statue on a plinth
            b.Box({0, 0.5f, 0}, {1.2f, 1.0f, 1.2f}, Hex(0xcfc9bd), 1.0f);
            b.Cylinder({0, 1.0f, 0}, 0.35f, 0.2f, 1.6f, 7, Hex(0xc2a24c), 0.0f);
            b.Box({0, 2.75f, 0}, glm::vec3(0.35f), Hex(0xc2a24c), 0.0f, 45.0f);
            break;
        default:  // table with an umbrella
            b.Cylinder({0, 0, 0}, 0.5f, 0.5f, 0.75f, 10, Hex(0xf1ede4), 1.0f);
            b.Cylinder({0, 0.75f, 0}, 0.03f, 0.03f, 1.5f, 5, kDark, 0.0f);
            b.Cylinder({0, 2.0f, 0}, 1.3f, 0.0f, 0.5f, 8, Hex(0x2f8fd8), 0.0f);
    }
}

}  // namespace app::shapes
