// People: a figure 1.8 m tall with a head a seventh of its height. The look (skin, hair, clothes)
// comes from LookOfPerson, which the interface's faces use too, so a customer's face on a card is the
// customer on the lot. Colours are baked into the mesh (one mesh per look), so a see-through
// customer keeps its clothes.
#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app {
using namespace shapes;

PersonLook LookOfPerson(int variant) {
    static const uint32_t skins[] = {0xf2d0b4, 0xe0ac84, 0xc68a5e, 0x9a6440, 0x6e4630};
    static const uint32_t hairs[] = {0x2a1d15, 0x141213, 0xa8652e, 0xd9b35a, 0x8e8a86, 0x5a3a22};
    PersonLook l;
    if (variant >= kMascotLooks) {
        static const PersonLook::Costume costumes[] = {PersonLook::Costume::Bear, PersonLook::Costume::Fox,
                                                       PersonLook::Costume::Robot, PersonLook::Costume::Car};
        static const uint32_t furs[] = {0x8a5a3a, 0xe0722a, 0xb8c0c8, 0xd8342c};
        const int k = Wrap(variant - kMascotLooks, 4);
        l.costume = costumes[k];
        l.skin = l.hair = l.top = l.bottoms = Hex(furs[k]);
        l.shoes = Hex(k == 2 ? 0x5b6068 : 0x3a2a20);
        l.longSleeves = true;
        l.hairStyle = PersonLook::Hair::Cropped;
        return l;
    }
    if (variant >= kSalesLooks) {
        // The uniform: the interface's orange polo, navy trousers, dark shoes; faces differ.
        const int k = variant - kSalesLooks;
        l.uniform = true;
        l.skin = Hex(skins[Wrap(k * 3 + 1, 5)]);
        l.hair = Hex(hairs[Wrap(k * 2 + 1, 6)]);
        l.hairStyle = static_cast<PersonLook::Hair>(Wrap(k, 4));
        l.top = Hex(0xf58c26);
        l.bottoms = Hex(0x27324a);
        l.shoes = Hex(0x1e1c1c);
        return l;
    }
    // Customers: every look its own mix of skin, hair and clothes; none wears the uniform's orange.
    struct Customer {
        uint8_t skin, hair;
        PersonLook::Hair style;
        uint32_t top, bottoms, shoes;
        bool longSleeves, skirt;
    };
    using H = PersonLook::Hair;
    static const Customer looks[kCustomerLooks] = {
        {0, 0, H::Short, 0x3f7fd0, 0x3b5a86, 0x2a2522, false, false},
        {2, 1, H::Long, 0xd8456a, 0x2a2d34, 0xe8e6e2, false, false},
        {1, 3, H::Bun, 0x4aa36a, 0xb89e72, 0x6b4a2e, true, false},
        {4, 1, H::Cropped, 0x8fd19e, 0x3b5a86, 0xe8e6e2, false, false},
        {3, 5, H::Long, 0x8a5cc2, 0x2a2d34, 0x2a2522, true, true},
        {0, 4, H::Short, 0xe8e4da, 0x6d7278, 0x6b4a2e, true, false},
        {2, 2, H::Bun, 0x2aa3a0, 0x3b5a86, 0x2a2522, false, true},
        {1, 0, H::Cropped, 0x9c2f3a, 0xb89e72, 0x2a2522, true, false},
        {4, 1, H::Long, 0xf0e14a, 0x2a2d34, 0xe8e6e2, false, false},
        {3, 0, H::Short, 0x5b7f3a, 0x2a2d34, 0x6b4a2e, false, false},
        {0, 3, H::Long, 0x6fa8dc, 0xe8e4da, 0xe8e6e2, true, true},
        {2, 4, H::Cropped, 0x3b4252, 0x6d7278, 0x2a2522, true, false},
    };
    const Customer& c = looks[Wrap(variant, kCustomerLooks)];
    l.skin = Hex(skins[c.skin]);
    l.hair = Hex(hairs[c.hair]);
    l.hairStyle = c.style;
    l.top = Hex(c.top);
    l.bottoms = Hex(c.bottoms);
    l.shoes = Hex(c.shoes);
    l.longSleeves = c.longSleeves;
    l.skirt = c.skirt;
    return l;
}

namespace shapes {
namespace {

constexpr float kHeight = 1.8f;
constexpr float kHeadHeight = kHeight / 7.0f;
constexpr float kHip = 0.93f, kShoulder = 1.43f;
constexpr glm::vec3 kHeadCentre{0.0f, kHeight - kHeadHeight * 0.5f, 0.006f};
constexpr glm::vec3 kHeadRadii{0.098f, kHeadHeight * 0.5f, 0.108f};
constexpr glm::vec3 kInk{0.12f, 0.1f, 0.1f};

// A rounded outline of half sizes (hx, hz) round `c` on the x-z plane: 8 points, or 6 for a thin limb.
std::vector<glm::vec3> Slice(glm::vec3 c, float hx, float hz, int points = 8) {
    std::vector<glm::vec3> pts;
    if (points == 6) {
        for (int i = 0; i < 6; ++i) {
            const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 6.0f;
            pts.push_back({c.x + std::cos(a) * hx, c.y, c.z + std::sin(a) * hz});
        }
        return pts;
    }
    const float r = std::min(hx, hz) * 0.55f;
    const glm::vec2 corners[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 2; ++s) {
            const float a = glm::half_pi<float>() * static_cast<float>(k + s);
            pts.push_back({c.x + corners[k].x * (hx - r) + std::cos(a) * r, c.y,
                           c.z + corners[k].y * (hz - r) + std::sin(a) * r});
        }
    return pts;
}

// A limb or body through slices down its length; `paint(i)` colours the stretch below slice i.
// Ends hidden inside another part are left open.
void Column(MeshBuilder& b, const std::vector<std::vector<glm::vec3>>& slices,
            const std::function<glm::vec3(int)>& colour, bool capTop, bool capBottom) {
    b.Loft(
        slices,
        [&](int i, int) {
            const int k = std::clamp(i, 0, static_cast<int>(slices.size()) - 2);
            return MeshBuilder::Paint{colour(k), 0.0f};
        },
        capTop, capBottom);
}

// A cap of hair over the head, tilted back so it comes low at the back and clears the forehead.
void HairCap(MeshBuilder& b, glm::vec3 c, glm::vec3 r, float toTop, float tiltDeg, glm::vec3 colour) {
    constexpr int seg = 7, bands = 2;
    const float t = glm::radians(tiltDeg), ct = std::cos(t), st = std::sin(t);
    std::vector<std::vector<glm::vec3>> rings;
    for (int k = 0; k <= bands; ++k) {
        const float phi = glm::pi<float>() * toTop * static_cast<float>(k) / bands;
        std::vector<glm::vec3> ring;
        for (int i = 0; i < seg; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / seg;
            const glm::vec3 p{std::cos(a) * std::sin(phi) * r.x, std::cos(phi) * r.y,
                              std::sin(a) * std::sin(phi) * r.z};
            // Turned about x: the cap's rim rises at the front (+z) and drops at the back.
            ring.push_back(c + glm::vec3(p.x, p.y * ct + p.z * st, -p.y * st + p.z * ct));
        }
        rings.push_back(std::move(ring));
    }
    b.Loft(
        rings,
        [&](int, int) {
            return MeshBuilder::Paint{colour, 0.0f};
        },
        false, false);
}

void Head(MeshBuilder& b, const PersonLook& l) {
    const glm::vec3 c = kHeadCentre, r = kHeadRadii;
    const float front = c.z + r.z;
    using C = PersonLook::Costume;
    if (l.costume == C::Robot) {
        b.RoundedBox(c, {r.x * 2.2f, r.y * 2.0f, r.z * 2.1f}, 0.04f, l.skin);
        b.Box({0, c.y + r.y + 0.08f, c.z}, {0.02f, 0.16f, 0.02f}, kDark);
        b.Ellipsoid({0, c.y + r.y + 0.17f, c.z}, glm::vec3(0.035f), 6, 4, Hex(0xe0452c));
        for (float sx : {-1.0f, 1.0f})
            b.Box({sx * 0.045f, c.y + 0.01f, front + 0.012f}, {0.05f, 0.035f, 0.01f}, Hex(0x6fe0ff));
        b.Box({0, c.y - 0.06f, front + 0.012f}, {0.09f, 0.015f, 0.01f}, kDark);
        return;
    }
    const float grow = l.costume == C::None ? 1.0f : 1.25f;  // costume heads are big
    const glm::vec3 hc = c + glm::vec3(0, (grow - 1.0f) * r.y * 0.6f, 0), hr = r * grow;
    const float hf = hc.z + hr.z;
    b.Ellipsoid(hc, hr, 7, 4, l.skin);
    // The face: eyes, brows and a mouth, a touch proud of the head so they read from far off.
    const float eyeY = hc.y + hr.y * 0.05f;
    for (float sx : {-1.0f, 1.0f}) {
        const float x = sx * hr.x * 0.4f;
        const float zAt = hc.z + hr.z * std::sqrt(std::max(0.0f, 1.0f - (x * x) / (hr.x * hr.x)));
        b.Box({x, eyeY, zAt - 0.004f}, {0.032f, 0.038f, 0.016f}, kInk, 0.0f, 0.0f, MeshBuilder::kFront);
        if (l.costume == C::None)
            b.Box({x, eyeY + 0.045f, zAt - 0.01f}, {0.042f, 0.01f, 0.016f}, l.hair * 0.8f, 0.0f, 0.0f,
                  MeshBuilder::kFront);
    }
    b.Box({0, hc.y - hr.y * 0.45f, hf - 0.018f}, {0.05f, 0.012f, 0.014f}, Hex(0x8a3a34), 0.0f, 0.0f,
          MeshBuilder::kFront);
    switch (l.costume) {
        case C::None:
            break;
        case C::Bear:
            for (float sx : {-1.0f, 1.0f})
                b.Ellipsoid({sx * hr.x * 0.75f, hc.y + hr.y * 0.85f, hc.z}, {0.05f, 0.05f, 0.03f}, 6, 3,
                            l.skin * 0.8f);
            b.Ellipsoid({0, hc.y - hr.y * 0.25f, hf - 0.01f}, {0.055f, 0.04f, 0.03f}, 6, 3, Hex(0xd9b08a));
            b.Box({0, hc.y - hr.y * 0.15f, hf + 0.018f}, {0.03f, 0.02f, 0.01f}, kInk);
            return;
        case C::Fox:
            for (float sx : {-1.0f, 1.0f})
                b.Cylinder({sx * hr.x * 0.6f, hc.y + hr.y * 0.7f, hc.z}, 0.05f, 0.0f, 0.12f, 4, l.skin);
            b.Ellipsoid({0, hc.y - hr.y * 0.3f, hf - 0.01f}, {0.06f, 0.045f, 0.04f}, 6, 3, Hex(0xf4efe6));
            b.Box({0, hc.y - hr.y * 0.15f, hf + 0.028f}, {0.03f, 0.02f, 0.01f}, kInk);
            return;
        case C::Car:
            for (float sx : {-1.0f, 1.0f})
                b.Box({sx * hr.x * 0.55f, hc.y + hr.y * 0.9f, hc.z}, {0.03f, 0.08f, 0.03f}, kDark);
            b.Box({0, hc.y + hr.y * 0.55f, hc.z}, {hr.x * 1.9f, 0.03f, hr.z * 1.6f}, kWhite);
            return;
        case C::Robot:
            return;
    }
    using H = PersonLook::Hair;
    // The cap is tilted back, so it is a little taller than the head to still cover the crown.
    const glm::vec3 capR = r * glm::vec3(1.1f, 1.17f, 1.1f);
    switch (l.hairStyle) {
        case H::Short:
            HairCap(b, c + glm::vec3(0, 0.004f, -0.004f), capR, 0.5f, 24.0f, l.hair);
            break;
        case H::Cropped:
            HairCap(b, c + glm::vec3(0, 0.006f, -0.002f), r * glm::vec3(1.05f, 1.1f, 1.05f), 0.4f, 18.0f,
                    l.hair);
            break;
        case H::Long:
            HairCap(b, c + glm::vec3(0, 0.004f, -0.004f), capR, 0.52f, 26.0f, l.hair);
            // Down the back to the shoulders.
            b.Box({0, c.y - 0.09f, c.z - r.z * 0.72f}, {r.x * 2.15f, 0.22f, 0.07f}, l.hair, 0.0f, 0.0f,
                  MeshBuilder::kAll & ~MeshBuilder::kFront);
            break;
        case H::Bun:
            HairCap(b, c + glm::vec3(0, 0.004f, -0.004f), capR, 0.5f, 24.0f, l.hair);
            b.Ellipsoid({0, c.y + r.y * 0.7f, c.z - r.z * 0.85f}, glm::vec3(0.055f), 5, 3, l.hair);
            break;
    }
}

void Body(MeshBuilder& b, const PersonLook& l) {
    // Hips in the trousers' colour, the top above; a skirt flares from the waist to the knee.
    const glm::vec3 top = l.top, bottoms = l.bottoms;
    Column(
        b,
        {Slice({0, kHip - 0.08f, 0}, 0.16f, 0.095f), Slice({0, kHip + 0.06f, 0}, 0.165f, 0.1f),
         Slice({0, 1.3f, 0.01f}, 0.185f, 0.108f), Slice({0, kShoulder + 0.03f, 0}, 0.2f, 0.1f),
         Slice({0, kShoulder + 0.075f, 0}, 0.12f, 0.075f)},
        [&](int i) { return i == 0 ? bottoms : top; }, false, true);
    if (l.skirt)
        Column(
            b, {Slice({0, kHip + 0.06f, 0}, 0.17f, 0.105f), Slice({0, 0.56f, 0}, 0.22f, 0.15f)},
            [&](int) { return bottoms; }, false, false);
    if (l.uniform) b.Box({0.09f, 1.33f, 0.112f}, {0.07f, 0.035f, 0.01f}, kWhite);  // name badge
    if (l.costume == PersonLook::Costume::Fox || l.costume == PersonLook::Costume::Bear)
        b.Ellipsoid({0, 1.2f, 0.06f}, {0.12f, 0.16f, 0.06f}, 8, 4,
                    l.costume == PersonLook::Costume::Fox ? Hex(0xf4efe6) : Hex(0xb88a62));
    if (l.costume == PersonLook::Costume::Car)
        b.Box({0, 1.22f, 0.108f}, {0.07f, 0.3f, 0.01f}, kWhite);  // a racing stripe
    // The neck: an open tube from the shoulders into the head.
    auto ring = [&](float y, float r) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < 5; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
            pts.push_back({std::cos(a) * r, y, 0.005f + std::sin(a) * r});
        }
        return pts;
    };
    b.Loft(
        {ring(kShoulder + 0.05f, 0.048f), ring(kShoulder + 0.17f, 0.045f)},
        [&](int, int) {
            return MeshBuilder::Paint{l.skin, 0.0f};
        },
        false, false);
}

}  // namespace

void BuildPerson(MeshBuilder& b, int variant) {
    const bool reaching = variant >= kReachingLooks;
    const PersonLook l = LookOfPerson(reaching ? variant - kReachingLooks : variant);
    b.BeginPart(Swing::None, {});
    Body(b, l);
    // The head turns about the top of the neck.
    b.BeginPart(Swing::Head, {0.0f, kShoulder + 0.12f, 0.0f});
    Head(b, l);
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? 1.0f : -1.0f, x = sx * 0.095f;
        b.BeginPart(side == 0 ? Swing::LeftLeg : Swing::RightLeg, {x, kHip, 0});
        Column(
            b, {Slice({x, kHip, 0}, 0.08f, 0.09f, 6), Slice({x, 0.09f, 0}, 0.055f, 0.06f, 6)},
            [&](int) { return l.bottoms; }, false, false);
        b.Box({x, 0.045f, 0.035f}, {0.11f, 0.09f, 0.26f}, l.shoes, 0.0f, 0.0f,
              MeshBuilder::kAll & ~MeshBuilder::kBottom);
    }
    for (int side = 0; side < (reaching ? 1 : 2); ++side) {
        const float sx = side == 0 ? 1.0f : -1.0f;
        b.BeginPart(side == 0 ? Swing::LeftArm : Swing::RightArm, {sx * 0.215f, kShoulder, 0});
        const glm::vec3 sleeve = l.top, fore = l.longSleeves ? l.top : l.skin;
        // Short sleeves end above the elbow.
        Column(
            b,
            {Slice({sx * 0.222f, kShoulder + 0.04f, 0}, 0.055f, 0.06f, 6),
             Slice({sx * 0.238f, 1.17f, 0.005f}, 0.046f, 0.05f, 6),
             Slice({sx * 0.25f, 0.86f, 0.02f}, 0.035f, 0.038f, 6)},
            [&](int i) { return i == 0 ? sleeve : fore; }, true, false);
        const glm::vec3 hand = l.costume == PersonLook::Costume::None ? l.skin : l.top * 0.85f;
        b.Ellipsoid({sx * 0.252f, 0.8f, 0.025f}, {0.038f, 0.065f, 0.028f}, 4, 3, hand);
    }
    b.Finish();
}

}  // namespace shapes
}  // namespace app
