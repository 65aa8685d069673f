// The hand game's close-up: a sales desk with the things on it, the showroom's wall behind, and
// hands and sleeves in a person's look (the customer's own, or a salesperson's uniform).
#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app::shapes {
namespace {

constexpr glm::vec3 kWood{0.55f, 0.38f, 0.24f};
constexpr glm::vec3 kWoodDark{0.4f, 0.27f, 0.17f};
constexpr glm::vec3 kPaper{0.96f, 0.95f, 0.91f};
constexpr glm::vec3 kPlastic{0.16f, 0.17f, 0.19f};
constexpr glm::vec3 kWall{0.9f, 0.88f, 0.84f};
constexpr glm::vec3 kBrandBlue{0.18f, 0.44f, 0.74f};

// A rounded ring of 8 points round `c`, across the direction `d`: half sizes `rx` along `side` and
// `ry` along `up`.
std::vector<glm::vec3> RingAcross(glm::vec3 c, glm::vec3 side, glm::vec3 up, float rx, float ry) {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 8.0f;
        // A squarish ellipse: corners pushed out a little.
        const float ca = std::cos(a), sa = std::sin(a);
        const float k = 1.0f + 0.12f * std::abs(ca * sa) * 4.0f;
        pts.push_back(c + side * (ca * rx * k) + up * (sa * ry * k));
    }
    return pts;
}

// A limb segment from `a` to `b`, `rx` by `ry` across, with closed ends.
void Segment(MeshBuilder& b, glm::vec3 a, glm::vec3 c, float rx, float ry, glm::vec3 colour) {
    const glm::vec3 d = glm::normalize(c - a);
    const glm::vec3 upHint = std::abs(d.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 side = glm::normalize(glm::cross(upHint, d)), up = glm::cross(d, side);
    // The ends drawn in, so the segment is rounded like a finger.
    const float in = std::min(rx, ry) * 0.55f;
    b.Loft({RingAcross(a - d * in * 0.6f, side, up, rx * 0.6f, ry * 0.6f), RingAcross(a, side, up, rx, ry),
            RingAcross(c, side, up, rx, ry), RingAcross(c + d * in, side, up, rx * 0.6f, ry * 0.6f)},
           [&](int, int) {
               return MeshBuilder::Paint{colour, 0.0f};
           });
}

}  // namespace

// A right hand held out to shake: fingers to +z, the palm to +x, the thumb up; about 1.3 units from
// the wrist to the fingertips (the scene scales it).
void BuildHand(MeshBuilder& b, int variant) {
    const PersonLook look = LookOfPerson(variant);
    const glm::vec3 skin = look.costume == PersonLook::Costume::None ? look.skin : look.top;
    // Drawn a third larger than life, so the hands read across the desk.
    constexpr float k = 1.3f;
    auto seg = [&](glm::vec3 a, glm::vec3 c, float rx, float ry) {
        Segment(b, a * k, c * k, rx * k, ry * k, skin);
    };
    seg({0.0f, 0.0f, -0.55f}, {0.0f, 0.0f, -0.3f}, 0.075f, 0.15f);   // wrist
    seg({0.0f, 0.01f, -0.32f}, {0.01f, 0.02f, 0.1f}, 0.085f, 0.2f);  // palm
    struct Finger {
        float y, length;
    };
    const Finger fingers[4] = {{0.145f, 0.25f}, {0.05f, 0.28f}, {-0.045f, 0.26f}, {-0.135f, 0.2f}};
    for (const Finger& f : fingers) {
        const glm::vec3 base{0.015f, f.y, 0.08f}, knuckle{0.03f, f.y - 0.01f, 0.08f + f.length};
        seg(base, knuckle, 0.048f, 0.042f);
        // The tips curl towards the palm, round the other hand.
        seg(knuckle, knuckle + glm::vec3(0.09f, -0.01f, f.length * 0.45f), 0.044f, 0.039f);
    }
    const glm::vec3 t0{0.05f, 0.16f, -0.22f}, t1{0.07f, 0.25f, -0.03f}, t2{0.08f, 0.27f, 0.12f};
    seg(t0, t1, 0.05f, 0.05f);
    seg(t1, t2, 0.045f, 0.045f);
}

// An arm in its sleeve, one unit long along z and one across (the scene scales it): a round tube,
// its front half the forearm (skin, or the sleeve's cuff for long sleeves).
void BuildSleeve(MeshBuilder& b, int variant) {
    const PersonLook look = LookOfPerson(variant);
    auto ring = [](float z, float r) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < 8; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
            pts.push_back({std::cos(a) * r, std::sin(a) * r, z});
        }
        return pts;
    };
    const glm::vec3 fore = look.longSleeves ? look.top * 0.85f : look.skin;
    b.Loft({ring(-0.5f, 0.5f), ring(-0.05f, 0.48f), ring(0.0f, 0.44f), ring(0.5f, 0.38f)}, [&](int i, int) {
        return MeshBuilder::Paint{i <= 0 ? look.top : fore, 0.0f};
    });
}

// The sales desk, 4 m wide and 2.4 deep, its top at 1.45 m (a counter a customer stands at): the
// salesperson's side is +z. On it a monitor, keyboard and mouse, the contract with a pen, the car's
// keys, a brochure, a coffee and a plant; a nameplate turned to the customer.
void BuildDesk(MeshBuilder& b) {
    using F = MeshBuilder::BoxFaces;
    const uint8_t open = F::kAll & ~F::kBottom;
    constexpr float top = 1.45f;
    b.Box({0, top - 0.03f, 0}, {4.0f, 0.06f, 2.4f}, kWood, 0.0f, 0.0f, F::kAll);
    b.Box({0, top - 0.08f, 0}, {3.9f, 0.04f, 2.3f}, kWoodDark, 0.0f, 0.0f, F::kAll & ~F::kTop);
    b.Box({0, (top - 0.1f) * 0.5f, 1.1f}, {3.8f, top - 0.1f, 0.06f}, kWoodDark, 0.0f, 0.0f,
          open);  // front panel
    b.Box({0, (top - 0.1f) * 0.5f, -1.1f}, {3.8f, top - 0.1f, 0.06f}, kWoodDark, 0.0f, 0.0f, open);
    for (float sx : {-1.0f, 1.0f})
        b.Box({sx * 1.9f, (top - 0.1f) * 0.5f, 0}, {0.06f, top - 0.1f, 2.2f}, kWoodDark, 0.0f, 0.0f, open);
    b.Box({0, 0.06f, 1.14f}, {3.8f, 0.12f, 0.02f}, kPlastic, 0.0f, 0.0f, F::kFront);  // kick plate
    // Monitor on a stand, its screen turned to the salesperson, a car on it.
    b.Box({-1.3f, top + 0.02f, -0.65f}, {0.36f, 0.04f, 0.26f}, kPlastic, 0.0f, 0.0f, open);
    b.Box({-1.3f, top + 0.22f, -0.68f}, {0.07f, 0.4f, 0.05f}, kPlastic, 0.0f, 0.0f, open);
    b.Box({-1.3f, top + 0.62f, -0.64f}, {1.0f, 0.62f, 0.06f}, kPlastic, 0.0f, 0.0f, F::kAll);
    b.Box({-1.3f, top + 0.62f, -0.605f}, {0.92f, 0.54f, 0.01f}, Hex(0x3f6e9c), 0.0f, 0.0f, F::kFront);
    b.Box({-1.3f, top + 0.56f, -0.6f}, {0.5f, 0.14f, 0.01f}, Hex(0xd8452e), 0.0f, 0.0f, F::kFront);
    b.Box({-1.3f, top + 0.66f, -0.6f}, {0.28f, 0.1f, 0.01f}, Hex(0xd8452e), 0.0f, 0.0f, F::kFront);
    for (float x : {-1.45f, -1.15f})
        b.Box({x, top + 0.49f, -0.598f}, {0.08f, 0.08f, 0.01f}, kPlastic, 0.0f, 0.0f, F::kFront);
    b.Box({-1.2f, top + 0.015f, 0.45f}, {0.72f, 0.03f, 0.24f}, kPlastic, 0.0f, 0.0f, open);  // keyboard
    b.FlatQuad({-1.54f, 0.36f}, {-0.86f, 0.54f}, top + 0.031f, Hex(0x4a4d52));
    b.Box({-0.62f, top + 0.015f, 0.5f}, {0.08f, 0.03f, 0.13f}, kPlastic, 0.0f, 0.0f, open);  // mouse
    // The contract, a second sheet under it, and a pen.
    b.Box({0.75f, top + 0.004f, 0.3f}, {0.34f, 0.008f, 0.46f}, kPaper * 0.94f, 0.0f, 12.0f, F::kTop);
    b.Box({0.7f, top + 0.01f, 0.32f}, {0.34f, 0.008f, 0.46f}, kPaper, 0.0f, -6.0f, F::kTop);
    for (int i = 0; i < 5; ++i)
        b.Box({0.69f + 0.005f * static_cast<float>(i), top + 0.016f, 0.2f + 0.06f * static_cast<float>(i)},
              {0.24f, 0.002f, 0.012f}, Hex(0x9aa0a8), 0.0f, -6.0f, F::kTop);
    b.Box({0.74f, top + 0.02f, 0.52f}, {0.2f, 0.012f, 0.08f}, kBrandBlue * 0.7f, 0.0f, -6.0f,
          F::kTop);                                                                               // signature
    b.Box({1.0f, top + 0.02f, 0.3f}, {0.025f, 0.025f, 0.32f}, Hex(0x1f3a6b), 0.0f, 25.0f, open);  // pen
    // The keys of the car on the table, a fob and a ring.
    b.Box({0.2f, top + 0.02f, 0.55f}, {0.07f, 0.03f, 0.12f}, kPlastic, 0.0f, 30.0f, open);
    b.FlatRing(0.03f, 0.045f, top + 0.012f, 8, Hex(0xc9ccd2));
    // A brochure with a car on its cover.
    b.Box({1.25f, top + 0.01f, -0.45f}, {0.42f, 0.02f, 0.3f}, Hex(0xf4f2ec), 0.0f, -18.0f, open);
    b.Box({1.25f, top + 0.021f, -0.45f}, {0.34f, 0.002f, 0.12f}, Hex(0x2f70bd), 0.0f, -18.0f, F::kTop);
    b.Box({1.25f, top + 0.024f, -0.45f}, {0.2f, 0.002f, 0.06f}, Hex(0xe0452c), 0.0f, -18.0f, F::kTop);
    // A coffee.
    b.Cylinder({1.6f, top, 0.55f}, 0.055f, 0.05f, 0.12f, 8, Hex(0xf58c26));
    b.FlatRing(0.0f, 0.045f, top + 0.115f, 8, Hex(0x4a2e1c));
    // A plant in a pot.
    b.Cylinder({1.7f, top, -0.9f}, 0.12f, 0.15f, 0.22f, 8, Hex(0xeeebe4));
    b.Ellipsoid({1.7f, top + 0.38f, -0.9f}, {0.22f, 0.22f, 0.22f}, 7, 4, Hex(0x4b8a3e));
    // A nameplate turned to the customer: a little tent, the brand's blue on its face, its pale back
    // to the salesperson with a strip where the name goes.
    b.Face(Outward({{-0.3f, top, -1.0f},
                    {0.3f, top, -1.0f},
                    {0.3f, top + 0.12f, -0.96f},
                    {-0.3f, top + 0.12f, -0.96f}},
                   {0, top, 0}),
           kBrandBlue, 0.0f);
    b.Face(Outward({{-0.3f, top + 0.12f, -0.96f},
                    {0.3f, top + 0.12f, -0.96f},
                    {0.3f, top, -0.92f},
                    {-0.3f, top, -0.92f}},
                   {0, top, -2.0f}),
           kPaper * 0.92f, 0.0f);
    b.Face(Outward({{-0.22f, top + 0.085f, -0.944f},
                    {0.22f, top + 0.085f, -0.944f},
                    {0.22f, top + 0.045f, -0.931f},
                    {-0.22f, top + 0.045f, -0.931f}},
                   {0, top, -2.0f}),
           kPlastic, 0.0f);
}

// The showroom's wall behind the customer, facing +z: 32 m wide, 5 m high, on a tiled floor that runs
// 9 m towards the desk. A window onto the lot (sky, grass, a car), a poster of a car, the brand's
// band, a skirting.
void BuildDeskWall(MeshBuilder& b) {
    using F = MeshBuilder::BoxFaces;
    b.Box({0, 2.5f, -0.1f}, {32.0f, 5.0f, 0.2f}, kWall, 0.0f, 0.0f, F::kFront | F::kTop);
    b.Box({0, 0.06f, 0.01f}, {32.0f, 0.12f, 0.02f}, Hex(0x8a8378), 0.0f, 0.0f, F::kFront | F::kTop);
    // The window: sky over grass and the lot's asphalt, a car parked outside, in a frame.
    const float wx0 = -6.0f, wx1 = 1.5f, wy0 = 1.0f, wy1 = 3.6f, z = 0.02f;
    auto pane = [&](float x0, float x1, float y0, float y1, float zz, glm::vec3 c0, glm::vec3 c1) {
        b.Face({{x0, y0, zz}, {x1, y0, zz}, {x1, y1, zz}, {x0, y1, zz}}, {c0, c0, c1, c1}, 0.0f);
    };
    pane(wx0, wx1, wy0 + 1.1f, wy1, z, Hex(0xcfe6f5), Hex(0x8fc3ea));                      // sky
    pane(wx0, wx1, wy0 + 0.6f, wy0 + 1.1f, z, Hex(0x6f9e4c), Hex(0x86b35a));               // grass
    pane(wx0, wx1, wy0, wy0 + 0.6f, z, Hex(0x6b6f76), Hex(0x7d828a));                      // asphalt
    pane(-3.4f, -1.8f, wy0 + 0.25f, wy0 + 0.6f, z + 0.01f, Hex(0xc8302b), Hex(0xd8452e));  // a car
    pane(-3.0f, -2.2f, wy0 + 0.6f, wy0 + 0.85f, z + 0.01f, Hex(0x2a3a4a), Hex(0x3a5068));
    for (float x : {-3.15f, -2.05f})
        pane(x - 0.12f, x + 0.12f, wy0 + 0.13f, wy0 + 0.37f, z + 0.02f, kPlastic, kPlastic);
    for (float x = wx0; x <= wx1 + 0.01f; x += (wx1 - wx0) / 3.0f)
        b.Box({x, (wy0 + wy1) * 0.5f, 0.06f}, {0.1f, wy1 - wy0 + 0.1f, 0.08f}, Hex(0x5b6068), 0.0f, 0.0f,
              F::kFront | F::kLeft | F::kRight);
    for (float y : {wy0, wy1})
        b.Box({(wx0 + wx1) * 0.5f, y, 0.06f}, {wx1 - wx0 + 0.1f, 0.1f, 0.08f}, Hex(0x5b6068), 0.0f, 0.0f,
              F::kFront | F::kTop | F::kBottom);
    // A poster of a sports car in a frame.
    b.Box({4.6f, 2.4f, 0.03f}, {2.4f, 1.6f, 0.04f}, kPlastic, 0.0f, 0.0f,
          F::kFront | F::kLeft | F::kRight | F::kTop);
    pane(3.5f, 5.7f, 1.7f, 3.1f, 0.055f, Hex(0xf2c230), Hex(0xf58c26));
    pane(3.9f, 5.3f, 2.05f, 2.4f, 0.06f, Hex(0x2f70bd), Hex(0x2f70bd));
    pane(4.2f, 5.0f, 2.4f, 2.6f, 0.06f, Hex(0x22486f), Hex(0x22486f));
    // The brand's band along the top.
    b.Box({0, 4.4f, 0.04f}, {32.0f, 0.5f, 0.06f}, kBrandBlue, 0.0f, 0.0f, F::kFront | F::kBottom);
    b.Box({-4.0f, 4.4f, 0.08f}, {1.2f, 0.22f, 0.02f}, Hex(0xe0452c), 0.0f, 0.0f, F::kFront);
    // The floor, in big tiles.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 5; ++j) {
            const float shade = (i + j) % 2 ? 0.94f : 1.0f;
            b.FlatQuad({-16.0f + 2.0f * static_cast<float>(i), 0.0f + 1.8f * static_cast<float>(j)},
                       {-14.0f + 2.0f * static_cast<float>(i), 1.8f + 1.8f * static_cast<float>(j)}, 0.0f,
                       Hex(0xbdb6aa) * shade);
        }
}

}  // namespace app::shapes
