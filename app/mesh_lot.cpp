// The lot and what stands on it: ground, road and bay markings, buildings, lamps, trees, the sign
// and the props a player places.
#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app::shapes {

void BuildGround(MeshBuilder& b, int variant) {
    switch (Wrap(variant, 3)) {
        case 1:
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kGrass, 1.0f);
            break;
        case 2:
            b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kAsphalt, 1.0f);
            break;
        default: {
            // Rings of grass and kerb around the asphalt, side by side (no overdraw: the ground fills
            // most of the screen and every layer of it costs a full-screen pass on software GL).
            constexpr float in = 0.42f, kerb = 0.43f, out = 0.5f;
            auto frame = [&](float r0, float r1, glm::vec3 c) {
                b.FlatGrid({-r1, -r1}, {r1, -r0}, 0.0f, c, 0.0f);
                b.FlatGrid({-r1, r0}, {r1, r1}, 0.0f, c, 0.0f);
                b.FlatGrid({-r1, -r0}, {-r0, r0}, 0.0f, c, 0.0f);
                b.FlatGrid({r0, -r0}, {r1, r0}, 0.0f, c, 0.0f);
            };
            frame(kerb, out, kGrass);
            frame(in, kerb, kConcrete);
            b.FlatGrid({-in, -in}, {in, in}, 0.0f, kAsphalt, 1.0f);
        }
    }
}

void BuildRoad(MeshBuilder& b) {
    // Roads are scaled long along z: cut into lengths there (fog is worked out per vertex).
    b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kAsphalt, 1.0f, {1.0f, 1.0f / 8.0f});
    b.FlatGrid({-0.47f, -0.5f}, {-0.45f, 0.5f}, 0.005f, kLine, 0.0f, {1.0f, 1.0f / 8.0f});
    b.FlatGrid({0.45f, -0.5f}, {0.47f, 0.5f}, 0.005f, kLine, 0.0f, {1.0f, 1.0f / 8.0f});
    for (int i = 0; i < 8; ++i) {
        const float z0 = -0.5f + i / 8.0f + 0.02f;
        b.FlatQuad({-0.012f, z0}, {0.012f, z0 + 0.07f}, 0.005f, kYellow, 0.0f);
    }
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
    PaneZ(b, -gx, gx, gy0, gy1, gz, 1.0f, kPaneFoot, kPaneTop);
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
    switch (Wrap(variant, 4)) {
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
        case 2: {  // car wash: an open bay under a roof with brushes
            b.Box({0, 4.3f, 0}, {7.0f, 0.5f, 10.0f}, Hex(0x3f8fd2), 1.0f);
            for (float x : {-3.3f, 3.3f}) b.Box({x, 2.1f, 0}, {0.4f, 4.2f, 10.0f}, Hex(0xe8eef2), 0.0f);
            for (float z : {-2.5f, 0.0f, 2.5f}) {
                b.Cylinder({-2.4f, 0.2f, z}, 0.45f, 0.45f, 3.4f, 8, Hex(0x45c4e0), 0.0f);
                b.Cylinder({2.4f, 0.2f, z}, 0.45f, 0.45f, 3.4f, 8, Hex(0x45c4e0), 0.0f);
            }
            b.FlatQuad({-3.1f, -5.0f}, {3.1f, 5.0f}, 0.01f, Hex(0x5b6a78), 0.0f);
            break;
        }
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
    b.Cylinder({0, 0, 0}, 0.25f, 0.2f, 0.3f, 8, kDark, 0.0f);
    b.Cylinder({0, 0.3f, 0}, 0.08f, 0.07f, 5.7f, 6, Hex(0x5b6068), 1.0f);
    b.Box({0, 5.95f, 0.5f}, {0.12f, 0.12f, 1.1f}, Hex(0x5b6068), 1.0f);
    b.Box({0, 5.85f, 1.0f}, {0.5f, 0.16f, 0.7f}, Hex(0x3a3e44), 0.0f);
    b.Box({0, 5.76f, 1.0f}, {0.4f, 0.03f, 0.55f}, Hex(0xfff2b0), 0.0f);
}

void BuildTree(MeshBuilder& b) {
    b.Cylinder({0, 0, 0}, 0.25f, 0.18f, 1.6f, 6, Hex(0x6b4a2e), 0.0f);
    b.Cylinder({0, 1.2f, 0}, 1.7f, 0.0f, 2.6f, 7, Hex(0x3f7f3a), 1.0f);
    b.Cylinder({0, 2.6f, 0}, 1.3f, 0.0f, 2.2f, 7, Hex(0x4b9444), 1.0f);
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
