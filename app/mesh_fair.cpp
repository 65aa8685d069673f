// The meshes of life around the lot: the guide's flag and the lead light, and the fair behind the
// showroom (its meadow and gate, the ferris wheel, the carousel, the stage, the stalls, the bins and
// the garbage truck, the campground, balloons, balls and a star).
#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app::shapes {
namespace {

// PaletteColour wraps its index to 8, so that number and the count of entries here must change
// together.
constexpr uint32_t kPalette[] = {0xe0452c, 0x2f8fd8, 0xf2c230, 0x3fae5a,
                                 0xf07f2a, 0x8a55c9, 0x22a6a1, 0xe7609b};
glm::vec3 PaletteColour(int i) {
    return Hex(kPalette[Wrap(i, 8)]);
}

// Two unit vectors across a direction.
void Across(glm::vec3 dir, glm::vec3& u, glm::vec3& v) {
    // A direction within about 26 degrees of vertical takes the x axis as its reference instead.
    // Crossing it with a parallel y axis would give a zero vector, and normalizing that gives NaN.
    const glm::vec3 ref = std::fabs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(ref, dir));
    // This needs no normalizing as long as dir is a unit vector, which is why Beam and Tube
    // normalize before they call.
    v = glm::cross(dir, u);
}

// A square beam from p0 to p1, `w` across.
void Beam(MeshBuilder& b, glm::vec3 p0, glm::vec3 p1, float w, glm::vec3 colour) {
    const glm::vec3 d = p1 - p0;
    // Ends that coincide have no direction to normalize, so such a beam adds nothing to the mesh.
    if (glm::length(d) < 1e-5f) return;
    glm::vec3 u, v;
    Across(glm::normalize(d), u, v);
    u *= w * 0.5f;
    v *= w * 0.5f;
    // Both ends list their corners in the same order, so c0[k] and c1[k] are the two ends of one
    // long edge, and the loop below can build each side from corners k and k + 1.
    const glm::vec3 c0[4] = {p0 - u - v, p0 + u - v, p0 + u + v, p0 - u + v};
    const glm::vec3 c1[4] = {p1 - u - v, p1 + u - v, p1 + u + v, p1 - u + v};
    // The middle of the beam lies inside all six faces, so it serves as the point that each of
    // them is turned away from.
    const glm::vec3 mid = (p0 + p1) * 0.5f;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        b.Face(Outward({c0[k], c0[n], c1[n], c1[k]}, mid), colour, 0.0f);
    }
    b.Face(Outward({c0[0], c0[1], c0[2], c0[3]}, mid), colour, 0.0f);
    b.Face(Outward({c1[0], c1[1], c1[2], c1[3]}, mid), colour, 0.0f);
}

// A round tube from p0 to p1 (its ends closed).
void Tube(MeshBuilder& b, glm::vec3 p0, glm::vec3 p1, float r, int seg, glm::vec3 colour) {
    const glm::vec3 d = p1 - p0;
    if (glm::length(d) < 1e-5f) return;
    glm::vec3 u, v;
    Across(glm::normalize(d), u, v);
    // Both rings start at the same angle and have the same number of points, so the sides run
    // straight from one to the other without a twist. The radius is measured to the corners: with
    // 14 segments the flat sides lie at about 0.975 of it.
    std::vector<std::vector<glm::vec3>> rings(2);
    for (int k = 0; k < seg; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(seg);
        const glm::vec3 o = (u * std::cos(a) + v * std::sin(a)) * r;
        rings[0].push_back(p0 + o);
        rings[1].push_back(p1 + o);
    }
    b.Loft(rings, [&](int, int) { return MeshBuilder::Paint{colour, 0.0f}; });
}

// A flat triangle seen from both sides.
void Pennant(MeshBuilder& b, glm::vec3 a, glm::vec3 c, glm::vec3 tip, glm::vec3 colour) {
    // The normal is used only to step off the triangle's plane, one way for each copy, so its
    // length doesn't matter. The three points must not lie on one line: the normal would be zero
    // and both copies would get the same reference point.
    const glm::vec3 n = glm::cross(c - a, tip - a);
    b.Face(Outward({a, c, tip}, (a + c + tip) / 3.0f - n), colour, 0.0f);
    b.Face(Outward({a, c, tip}, (a + c + tip) / 3.0f + n), colour, 0.0f);
}

// A striped cone (an awning, a canopy, a tent roof): `seg` slices alternating two colours.
void StripedCone(MeshBuilder& b, glm::vec3 base, float r, float h, int seg, glm::vec3 c0, glm::vec3 c1) {
    const glm::vec3 tip = base + glm::vec3(0, h, 0);
    for (int k = 0; k < seg; ++k) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(seg);
        const float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / static_cast<float>(seg);
        const glm::vec3 p0 = base + glm::vec3(std::cos(a0) * r, 0, std::sin(a0) * r);
        const glm::vec3 p1 = base + glm::vec3(std::cos(a1) * r, 0, std::sin(a1) * r);
        // The reference point sits on the axis, 0.3 of the way up and so inside the cone. Only the
        // sloping sides are built, with no disc underneath. Keep seg even: with an odd count the
        // first and last slices would both be c0 and merge into one wide stripe.
        b.Face(Outward({p0, p1, tip}, base + glm::vec3(0, h * 0.3f, 0)), k % 2 ? c1 : c0, 0.0f);
    }
}

}  // namespace

void BuildGuideFlag(MeshBuilder& b) {
    b.Cylinder({0, 0, 0}, 0.025f, 0.025f, 1.25f, 5, Hex(0x6b4a2e), 0.0f);
    Pennant(b, {0, 1.22f, 0}, {0, 0.86f, 0}, {0.55f, 1.04f, 0}, Hex(0xf08c1e));
}

// Variant 0 is the post, standing on the ground with its crossbar's top at 8.81. Any other variant
// is the lamp head, built round its own origin and reaching down to -0.6, so the two are separate
// meshes, and whatever places the head must supply its height.
void BuildSearchlight(MeshBuilder& b, int variant) {
    const glm::vec3 steel = Hex(0x4f565f);
    if (variant == 0) {
        b.Cylinder({0, 0, 0}, 0.45f, 0.38f, 0.4f, 10, Hex(0x8f959c), 0.0f);
        b.Cylinder({0, 0.4f, 0}, 0.16f, 0.12f, 8.3f, 8, steel, 0.0f);
        b.Box({0, 8.75f, 0}, {0.9f, 0.12f, 0.35f}, steel, 0.0f);
        return;
    }
    // The lamp head, its lens looking along +z: a housing on a yoke.
    Tube(b, {0, 0, -0.55f}, {0, 0, 0.45f}, 0.42f, 14, Hex(0x2e3339));
    Tube(b, {0, 0, 0.45f}, {0, 0, 0.5f}, 0.36f, 14, Hex(0xfff0b8));
    // The arms' inner faces are at 0.46 and the housing's radius is 0.42, which leaves a gap of
    // 0.04 on each side.
    for (float x : {-0.5f, 0.5f}) b.Box({x, -0.25f, 0}, {0.08f, 0.6f, 0.16f}, steel, 0.0f);
    b.Box({0, -0.55f, 0}, {1.08f, 0.1f, 0.2f}, steel, 0.0f);
}

void BuildFairground(MeshBuilder& b) {
    // One unit across on x-z, scaled by the scene: a festival meadow with trodden paths from the gate
    // (at -z) up the middle and across.
    b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, Hex(0x7cb45a), 0.0f);
    const glm::vec3 path = Hex(0xc9ad7f);
    // The paths lie slightly above the meadow so the two surfaces don't fight for the same depth.
    // They share one height where they cross, which doesn't show because they also share one
    // colour.
    b.FlatQuad({-0.035f, -0.5f}, {0.035f, 0.42f}, 0.004f, path, 0.0f);
    b.FlatQuad({-0.42f, -0.32f}, {0.42f, -0.25f}, 0.004f, path, 0.0f);
    b.FlatQuad({-0.42f, 0.05f}, {0.1f, 0.11f}, 0.004f, path, 0.0f);
}

void BuildFerrisStand(MeshBuilder& b) {
    const glm::vec3 white = Hex(0xeef0f2), red = Hex(0xd8433a), deck = Hex(0x8f7a63);
    b.Box({0, 0.3f, 0}, {13.0f, 0.6f, 7.0f}, deck, 0.0f);
    b.Box({0, 0.62f, 3.4f}, {4.0f, 0.04f, 0.3f}, Hex(0xf2c230), 0.0f);
    // The axle's height. The legs' tops and the axle tube both take it from here, so the stand
    // stays joined when it changes.
    const float hub = 13.0f;
    for (float z : {-1.9f, 1.9f}) {
        // The legs lean inwards as they rise, from 1.9 off the middle at the deck to 1.9 * 0.55 =
        // 1.045 at the axle. The wheel's rims, at 0.9, turn between them.
        Beam(b, {-6.0f, 0.6f, z}, {0.0f, hub, z * 0.55f}, 0.5f, white);
        Beam(b, {6.0f, 0.6f, z}, {0.0f, hub, z * 0.55f}, 0.5f, white);
        // The 0.78 follows the legs' lean: at height 7 they are 6.4 / 12.4 = 0.52 of the way up,
        // where their z factor is about 0.77 and their x about 2.9. The bar therefore reaches
        // roughly 0.3 past them. Changing the hub or the feet means working these numbers out
        // again.
        Beam(b, {-3.2f, 7.0f, z * 0.78f}, {3.2f, 7.0f, z * 0.78f}, 0.3f, red);
    }
    Tube(b, {0, hub, -1.6f}, {0, hub, 1.6f}, 0.45f, 10, Hex(0x5b6068));
    // The ticket booth and its little roof.
    b.Box({5.0f, 1.6f, 2.4f}, {1.6f, 2.0f, 1.4f}, red, 0.0f);
    b.Box({5.0f, 2.7f, 2.4f}, {1.9f, 0.2f, 1.7f}, white, 0.0f);
    // The booth's front face is at 3.1, so the window stands 0.03 proud of it.
    b.Box({5.0f, 1.9f, 3.11f}, {1.0f, 0.7f, 0.04f}, Hex(0x9fc8e0), 0.0f);
}

// The wheel lies in the x-y plane with its axle along z through the origin, so it can be spun
// about z without shifting. The gondolas are not part of it; BuildGondola makes them separately.
void BuildFerrisWheel(MeshBuilder& b) {
    const glm::vec3 rim = Hex(0xd8433a), spoke = Hex(0xf4f4f4), bulb = Hex(0xffe28a);
    const float r = 11.0f;
    // Keep this a multiple of 24. The 12 spokes then meet every second rim joint and the 8
    // crossbars every third. Between joints the rim is a straight chord, up to 0.09 nearer the
    // hub, and ends placed there would stick out.
    const int n = 24;
    for (float z : {-0.9f, 0.9f}) {
        for (int k = 0; k < n; ++k) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(k) / n;
            const float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / n;
            Beam(b, {r * std::cos(a0), r * std::sin(a0), z}, {r * std::cos(a1), r * std::sin(a1), z}, 0.36f,
                 rim);
            // A row of bulbs just inside the rim.
            b.Box({(r - 0.4f) * std::cos(a0), (r - 0.4f) * std::sin(a0), z * 1.05f}, glm::vec3(0.18f), bulb,
                  0.0f);
        }
        for (int k = 0; k < 12; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / 12.0f;
            // Each spoke starts at half its rim's z, so the two sets spread from 0.45 at the
            // middle to 0.9 at the rim. The hub drum added at the end covers their inner ends.
            Beam(b, {0, 0, z * 0.5f}, {r * std::cos(a), r * std::sin(a), z}, 0.16f, spoke);
        }
    }
    for (int k = 0; k < 8; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
        Beam(b, {r * std::cos(a), r * std::sin(a), -0.9f}, {r * std::cos(a), r * std::sin(a), 0.9f}, 0.22f,
             spoke);
    }
    Tube(b, {0, 0, -1.1f}, {0, 0, 1.1f}, 0.9f, 12, Hex(0xf2c230));
}

// The origin is the point it hangs from and everything else is below it, so a gondola moved to a
// point on the rim without being turned hangs upright.
void BuildGondola(MeshBuilder& b, int variant) {
    const glm::vec3 colour = PaletteColour(variant), steel = Hex(0x5b6068);
    Beam(b, {0, 0, 0}, {0, -0.9f, 0}, 0.1f, steel);
    b.Box({0, -0.95f, 0}, {0.9f, 0.1f, 0.1f}, steel, 0.0f);
    b.RoundedBox({0, -2.0f, 0}, {1.7f, 1.5f, 1.4f}, 0.3f, colour, 0.0f, 2);
    b.Box({0, -1.85f, 0.71f}, {1.2f, 0.55f, 0.03f}, Hex(0xd9ecf6), 0.0f);
    b.Box({0, -1.85f, -0.71f}, {1.2f, 0.55f, 0.03f}, Hex(0xd9ecf6), 0.0f);
    b.Box({0, -1.15f, 0}, {1.9f, 0.16f, 1.6f}, Hex(0xf4f4f4), 0.0f);
}

void BuildCarousel(MeshBuilder& b) {
    const glm::vec3 gold = Hex(0xe7b83a), white = Hex(0xf6f3ea);
    b.Cylinder({0, 0, 0}, 5.2f, 5.2f, 0.5f, 20, Hex(0x8a55c9), 0.0f);
    b.FlatRing(0.0f, 5.0f, 0.51f, 20, Hex(0xe9d9b8), 0.0f);
    b.Cylinder({0, 0.5f, 0}, 0.5f, 0.5f, 4.0f, 10, gold, 0.0f);
    // The parts are stacked by hand: this drum spans 4.4 to 4.75, the striped roof starts at 4.75
    // and peaks at 6.95, and the finial starts at 6.9 to overlap the peak. A change to one height
    // has to be carried through the others.
    b.Cylinder({0, 4.4f, 0}, 5.6f, 5.6f, 0.35f, 20, white, 0.0f);
    StripedCone(b, {0, 4.75f, 0}, 5.6f, 2.2f, 16, Hex(0xe0452c), white);
    b.Cylinder({0, 6.9f, 0}, 0.25f, 0.0f, 0.9f, 8, gold, 0.0f);
    for (int k = 0; k < 8; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
        const glm::vec3 at{3.7f * std::cos(a), 0.5f, 3.7f * std::sin(a)};
        // The pole runs from the deck at 0.5 up to 4.4, the underside of the roof drum.
        b.Cylinder(at, 0.06f, 0.06f, 3.9f, 5, gold, 0.0f);
        // A horse, facing along the ride.
        const float yaw = -glm::degrees(a);
        const glm::vec3 body = at + glm::vec3(0, 1.55f, 0);
        const glm::vec3 horse = k % 2 ? white : Hex(0x6b4a2e);
        b.Box(body, {0.45f, 0.5f, 1.3f}, horse, 0.0f, yaw);
        // The tangent of the circle, a quarter turn on from the pole's angle. It puts the head at
        // the leading end of the body, so it has to agree with yaw.
        const glm::vec3 fwd{std::cos(a + glm::half_pi<float>()), 0, std::sin(a + glm::half_pi<float>())};
        b.Box(body + fwd * 0.7f + glm::vec3(0, 0.45f, 0), {0.3f, 0.6f, 0.35f}, horse, 0.0f, yaw);
        b.Box(body + glm::vec3(0, -0.5f, 0), {0.35f, 0.5f, 0.9f}, horse, 0.0f, yaw);
        b.Box(body + glm::vec3(0, 0.32f, 0), {0.5f, 0.12f, 0.5f}, PaletteColour(k), 0.0f, yaw);
    }
}

void BuildStage(MeshBuilder& b) {
    const glm::vec3 navy = Hex(0x26324a), orange = Hex(0xf08c1e), truss = Hex(0xb8bcc2);
    b.Box({0, 0.6f, 0}, {12.0f, 1.2f, 7.0f}, navy, 0.0f);
    b.Box({0, 1.21f, 0}, {11.6f, 0.02f, 6.6f}, Hex(0x5a4636), 0.0f);
    b.Box({0, 1.0f, 3.51f}, {12.0f, 0.25f, 0.03f}, orange, 0.0f);
    b.Box({0, 4.2f, -3.3f}, {12.0f, 6.0f, 0.4f}, navy, 0.0f);
    b.Box({0, 4.6f, -3.08f}, {8.0f, 3.2f, 0.05f}, Hex(0x3b4d72), 0.0f);
    // The posts stand on the stage's top at 1.2 and end at 8.0. The beams below use the same 5.8
    // and 3.3 corners, so all of these must move together.
    for (float x : {-5.8f, 5.8f})
        for (float z : {-3.3f, 3.3f}) Beam(b, {x, 1.2f, z}, {x, 8.0f, z}, 0.3f, truss);
    for (float z : {-3.3f, 3.3f}) Beam(b, {-5.8f, 8.0f, z}, {5.8f, 8.0f, z}, 0.3f, truss);
    for (float x : {-5.8f, 5.8f}) Beam(b, {x, 8.0f, -3.3f}, {x, 8.0f, 3.3f}, 0.3f, truss);
    b.Box({0, 8.35f, 0}, {12.4f, 0.3f, 7.4f}, orange, 0.0f);
    // Six lamps, 1.8 apart from -4.5 to 4.5. Their tops are at 7.85, just touching the underside
    // of the front beam.
    for (int k = 0; k < 6; ++k)
        b.Box({-4.5f + 1.8f * static_cast<float>(k), 7.65f, 3.2f}, {0.35f, 0.4f, 0.35f},
              k % 2 ? Hex(0xf2c230) : Hex(0xe7609b), 0.0f);
    // Each step is 0.4 high and sits 0.4 higher and further back than the one before, so the tops
    // are at 0.4, 0.8 and 1.2, the last level with the stage's block.
    for (int k = 0; k < 3; ++k)
        b.Box({0, 0.2f + 0.4f * static_cast<float>(k), 3.9f - 0.4f * static_cast<float>(k)},
              {2.4f, 0.4f, 0.4f}, truss, 0.0f);
}

void BuildSpeaker(MeshBuilder& b) {
    b.RoundedBox({0, 1.2f, 0}, {1.2f, 2.2f, 1.0f}, 0.08f, Hex(0x1f2226), 0.0f, 1);
    b.Cylinder({0, 1.55f, 0.5f}, 0.36f, 0.36f, 0.02f, 12, Hex(0x555b63), 0.0f);
    for (float y : {0.6f, 1.55f}) b.Box({0, y, 0.52f}, {0.55f, 0.55f, 0.03f}, Hex(0x3b4047), 0.0f, 45.0f);
    for (float x : {-0.45f, 0.45f}) b.Wheel({x, 0.1f, 0}, 0.1f, 0.08f, kTyre);
}

void BuildStall(MeshBuilder& b, int variant) {
    const glm::vec3 white = Hex(0xf6f3ea), wood = Hex(0xa8743f);
    // The tent has to be picked out before the stripes are looked up, since that table has colours
    // for only four stalls.
    if (Wrap(variant, 5) == 4) {
        // The autograph tent: a square pavilion with a pointed roof, a table and a gold star.
        const glm::vec3 purple = Hex(0x6c3fb0);
        for (float x : {-1.8f, 1.8f})
            for (float z : {-1.8f, 1.8f}) b.Cylinder({x, 0, z}, 0.07f, 0.07f, 2.4f, 6, white, 0.0f);
        b.Box({0, 1.2f, -1.8f}, {3.6f, 2.4f, 0.05f}, purple, 0.0f);
        StripedCone(b, {0, 2.4f, 0}, 2.7f, 1.8f, 4, purple, Hex(0x8d63d1));
        b.Box({0, 0.75f, 0.6f}, {2.2f, 0.08f, 0.9f}, wood, 0.0f);
        for (float x : {-0.9f, 0.9f}) b.Box({x, 0.36f, 0.6f}, {0.08f, 0.72f, 0.8f}, wood, 0.0f);
        b.Box({0, 4.45f, 0}, {0.5f, 0.5f, 0.1f}, Hex(0xe7b83a), 0.0f, 45.0f);
        return;
    }
    static const uint32_t stripes[] = {0xe0452c, 0xe7609b, 0xf2c230, 0x2f8fd8};
    const glm::vec3 stripe = Hex(stripes[Wrap(variant, 4)]);
    b.Box({0, 0.55f, 0.2f}, {3.0f, 1.1f, 1.6f}, stripe, 0.0f);
    // The counter's top comes to 1.15, the height at which the goods at the end of this function
    // stand.
    b.Box({0, 1.12f, 0.3f}, {3.2f, 0.06f, 1.9f}, white, 0.0f);
    b.Box({0, 1.4f, -0.75f}, {3.0f, 2.8f, 0.12f}, white, 0.0f);
    for (float x : {-1.45f, 1.45f}) b.Box({x, 1.4f, 0.9f}, {0.1f, 2.8f, 0.1f}, wood, 0.0f);
    // The striped awning sloping towards the front, and a sign over it.
    for (int k = 0; k < 6; ++k) {
        const float x0 = -1.6f + 3.2f * static_cast<float>(k) / 6.0f,
                    x1 = -1.6f + 3.2f * static_cast<float>(k + 1) / 6.0f;
        const glm::vec3 c = k % 2 ? white : stripe;
        // Each slice is added twice with the same corners. The reference point below the cloth
        // turns this copy upwards, and the one above it turns the second copy down, so the awning
        // also shows from under it.
        b.Face(Outward({{x0, 2.9f, -0.8f}, {x1, 2.9f, -0.8f}, {x1, 2.35f, 1.35f}, {x0, 2.35f, 1.35f}},
                       {0.0f, 1.0f, 0.3f}),
               c, 0.0f);
        b.Face(Outward({{x0, 2.9f, -0.8f}, {x1, 2.9f, -0.8f}, {x1, 2.35f, 1.35f}, {x0, 2.35f, 1.35f}},
                       {0.0f, 4.0f, 0.3f}),
               c, 0.0f);
    }
    b.RoundedBox({0, 3.35f, -0.7f}, {2.2f, 0.7f, 0.12f}, 0.12f, stripe, 0.0f, 2);
    b.Box({0, 3.35f, -0.62f}, {1.8f, 0.4f, 0.02f}, white, 0.0f);
    // What it sells, on the counter.
    for (int k = 0; k < 3; ++k)
        b.Cylinder({-0.8f + 0.8f * static_cast<float>(k), 1.15f, 0.6f}, 0.16f, 0.2f, 0.3f, 8,
                   PaletteColour(variant * 3 + k), 0.0f);
}

void BuildDumpster(MeshBuilder& b, int variant) {
    // The bags are modelled round the origin and not offset from the container, so their place in
    // front of it comes from whoever positions the mesh.
    if (variant == 1) {
        // A heap of full bags in front of it.
        const glm::vec3 bag = Hex(0x2a2d31);
        b.Ellipsoid({-0.5f, 0.35f, 0}, {0.45f, 0.38f, 0.4f}, 8, 5, bag);
        b.Ellipsoid({0.35f, 0.32f, 0.15f}, {0.4f, 0.34f, 0.38f}, 8, 5, bag);
        b.Ellipsoid({-0.05f, 0.75f, 0.05f}, {0.36f, 0.32f, 0.34f}, 8, 5, Hex(0x3c4a3a));
        return;
    }
    const glm::vec3 green = Hex(0x2f7d4a), dark = Hex(0x24573a);
    // The body spans 0.2 to 1.7 in height. The lid starts at 1.69 and the wheels reach up to 0.3,
    // so both overlap it and no gap shows.
    b.Box({0, 0.95f, 0}, {3.0f, 1.5f, 1.8f}, green, 0.0f);
    b.Box({0, 1.75f, -0.1f}, {3.1f, 0.12f, 1.9f}, dark, 0.0f);
    for (float x : {-1.55f, 1.55f}) b.Box({x, 1.0f, 0}, {0.1f, 0.3f, 1.4f}, dark, 0.0f);
    b.Box({0, 1.0f, 0.91f}, {1.2f, 0.3f, 0.02f}, Hex(0xf2f2ee), 0.0f);
    for (float x : {-1.2f, 1.2f})
        for (float z : {-0.7f, 0.7f}) b.Wheel({x, 0.15f, z}, 0.15f, 0.1f, kTyre);
}

// The truck faces +z, with the cab from 1.6 to 3.8 and the bin behind it. The windscreen, bumper
// and headlights are placed just off the cab's front, so they have to move with it.
void BuildGarbageTruck(MeshBuilder& b) {
    const glm::vec3 green = Hex(0x3f9a5a), white = Hex(0xf2f2ee);
    b.Box({0, 0.75f, 0}, {2.4f, 0.5f, 8.6f}, kDark, 0.0f);
    b.RoundedBox({0, 2.2f, 2.7f}, {2.5f, 2.4f, 2.2f}, 0.3f, white, 0.0f, 2);
    b.Box({0, 2.6f, 3.81f}, {2.1f, 0.9f, 0.04f}, kGlass, 0.0f);
    b.RoundedBox({0, 2.5f, -1.6f}, {2.6f, 3.0f, 5.6f}, 0.35f, green, 0.0f, 2);
    b.Box({0, 2.3f, -4.45f}, {2.4f, 2.6f, 0.3f}, Hex(0x357f4b), 0.0f);
    b.Box({0, 1.2f, 3.9f}, {2.5f, 0.35f, 0.2f}, Hex(0x8f959c), 0.0f);
    for (float x : {-0.9f, 0.9f}) b.Box({x, 1.7f, 3.92f}, {0.35f, 0.2f, 0.04f}, kLight, 0.0f);
    // At 2.62 wide the band stands 0.01 out from the bin on each side, which keeps it from sharing
    // a surface with it.
    b.Box({0, 2.6f, 1.2f}, {2.62f, 0.2f, 0.05f}, Hex(0xf2c230), 0.0f);
    // One axle under the cab and two under the bin. The wheels' centres are one radius above the
    // ground, so the tyres touch it at height 0.
    for (float z : {2.6f, -1.4f, -3.0f})
        for (float x : {-1.15f, 1.15f}) b.Wheel({x, 0.55f, z}, 0.55f, 0.4f, kTyre);
}

void BuildTent(MeshBuilder& b, int variant) {
    // The variant chooses both shape and colour: variants 0, 1 and 2 take palette entries 1, 4 and
    // 7. Stepping by 3 keeps neighbours from getting adjacent entries.
    const glm::vec3 colour = PaletteColour(variant * 3 + 1), light = glm::mix(colour, glm::vec3(1.0f), 0.35f);
    if (variant % 2 == 0) {
        // A dome tent with a door.
        b.Ellipsoid({0, 0, 0}, {1.7f, 1.3f, 1.5f}, 12, 6, colour, 0.0f, 0.0f, 0.5f);
        b.Face(Outward({{-0.45f, 0.01f, 1.35f}, {0.45f, 0.01f, 1.35f}, {0.0f, 0.95f, 1.05f}}, {0, 0.3f, 0}),
               Hex(0x2a2d31), 0.0f);
        return;
    }
    // A ridge tent: two slopes and two ends.
    const float w = 1.4f, h = 1.5f, l = 1.8f;
    // The two slopes differ in colour, so the ridge stays readable from a distance. A point inside
    // the tent, 0.3 up, orients both slopes, both ends and the door outwards.
    b.Face(Outward({{-w, 0, -l}, {-w, 0, l}, {0, h, l}, {0, h, -l}}, {0, 0.3f, 0}), colour, 0.0f);
    b.Face(Outward({{w, 0, -l}, {w, 0, l}, {0, h, l}, {0, h, -l}}, {0, 0.3f, 0}), light, 0.0f);
    b.Face(Outward({{-w, 0, l}, {w, 0, l}, {0, h, l}}, {0, 0.3f, 0}), colour, 0.0f);
    b.Face(Outward({{-w, 0, -l}, {w, 0, -l}, {0, h, -l}}, {0, 0.3f, 0}), colour, 0.0f);
    // The door is 0.01 in front of the end wall; in the same plane the two would flicker.
    b.Face(
        Outward({{-0.4f, 0.01f, l + 0.01f}, {0.4f, 0.01f, l + 0.01f}, {0.0f, 0.9f, l + 0.01f}}, {0, 0.3f, 0}),
        Hex(0x2a2d31), 0.0f);
}

void BuildCampfire(MeshBuilder& b) {
    // Nine stones 40 degrees apart on a radius of 0.75 put their centres about 0.51 apart, so
    // stones 0.3 wide leave gaps between them.
    for (int k = 0; k < 9; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 9.0f;
        b.Box({0.75f * std::cos(a), 0.12f, 0.75f * std::sin(a)}, {0.3f, 0.24f, 0.3f}, Hex(0x8f959c), 0.0f,
              glm::degrees(a));
    }
    Beam(b, {-0.6f, 0.12f, -0.2f}, {0.6f, 0.12f, 0.2f}, 0.16f, Hex(0x6b4a2e));
    Beam(b, {-0.5f, 0.12f, 0.35f}, {0.5f, 0.12f, -0.35f}, 0.16f, Hex(0x5a3e26));
    b.Cylinder({0, 0.15f, 0}, 0.4f, 0.0f, 0.9f, 7, Hex(0xf07f2a), 0.0f);
    b.Cylinder({0.05f, 0.15f, 0.05f}, 0.22f, 0.0f, 0.6f, 6, Hex(0xffd34d), 0.0f);
}

// The origin is the lower end of the string, where the balloon is held or tied. The string ends
// inside the knot, and the balloon's bottom, at 1.10, is inside it too, so the parts join without
// a gap.
void BuildBalloon(MeshBuilder& b, int variant) {
    const glm::vec3 colour = PaletteColour(variant);
    Beam(b, {0, 0, 0}, {0, 1.12f, 0}, 0.015f, Hex(0xe8e8e8));
    b.Cylinder({0, 1.08f, 0}, 0.03f, 0.08f, 0.08f, 6, colour, 0.0f);
    b.Ellipsoid({0, 1.62f, 0}, {0.42f, 0.52f, 0.42f}, 12, 8, colour);
}

void BuildBeachBall(MeshBuilder& b, int variant) {
    static const uint32_t bands[] = {0xf6f3ea, 0xe0452c, 0xf2c230, 0x2f8fd8, 0x3fae5a, 0xf6f3ea};
    // Six slices of one ellipsoid, each covering a sixth of its range and ending where the next
    // begins. The variant shifts which colour comes first. The centre is one radius up, so the
    // ball rests on the ground.
    for (int k = 0; k < 6; ++k)
        b.Ellipsoid({0, 0.6f, 0}, glm::vec3(0.6f), 14, 2, Hex(bands[Wrap(k + variant, 6)]), 0.0f,
                    static_cast<float>(k) / 6.0f, static_cast<float>(k + 1) / 6.0f);
}

void BuildFairArch(MeshBuilder& b) {
    const glm::vec3 red = Hex(0xe0452c), white = Hex(0xf6f3ea);
    for (float x : {-7.0f, 7.0f}) {
        // Seven blocks, each one unit high, reach exactly 7, where the cone on top begins.
        for (int k = 0; k < 7; ++k)
            b.Box({x, 0.5f + static_cast<float>(k), 0}, {1.1f, 1.0f, 1.1f}, k % 2 ? white : red, 0.0f);
        b.Cylinder({x, 7.0f, 0}, 0.8f, 0.0f, 1.4f, 8, Hex(0xf2c230), 0.0f);
    }
    // The board is 13 wide and the towers' inner faces are 12.9 apart, so it sinks 0.05 into each.
    b.RoundedBox({0, 7.0f, 0}, {13.0f, 1.3f, 0.5f}, 0.3f, Hex(0x2f8fd8), 0.0f, 2);
    b.Box({0, 7.0f, 0.27f}, {11.6f, 0.7f, 0.03f}, white, 0.0f);
    for (int k = 0; k < 9; ++k)
        b.Box({-4.8f + 1.2f * static_cast<float>(k), 7.0f, 0.3f}, {0.7f, 0.35f, 0.03f}, PaletteColour(k),
              0.0f);
    // Bunting under the board.
    for (int k = 0; k < 14; ++k) {
        // Fourteen pennants 0.8 wide, 0.9 apart, run from -6.3 to 6.2 and so stay between the
        // towers. Their tips, at 5.6, are the lowest point over the gateway.
        const float x0 = -6.3f + 0.9f * static_cast<float>(k);
        Pennant(b, {x0, 6.3f, 0.2f}, {x0 + 0.8f, 6.3f, 0.2f}, {x0 + 0.4f, 5.6f, 0.2f}, PaletteColour(k + 2));
    }
}

void BuildStar(MeshBuilder& b) {
    const glm::vec3 gold = Hex(0xf2c230);
    std::vector<glm::vec3> rim;
    for (int k = 0; k < 10; ++k) {
        // Starting at a quarter turn puts point 0, an outer one, straight up. Even points lie on
        // the outer radius and odd ones on the inner, which gives five tips.
        const float a = glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(k) / 10.0f;
        const float r = k % 2 ? 0.42f : 1.0f;
        rim.push_back({r * std::cos(a), r * std::sin(a), 0.0f});
    }
    for (int k = 0; k < 10; ++k) {
        const glm::vec3 p0 = rim[static_cast<size_t>(k)], p1 = rim[static_cast<size_t>((k + 1) % 10)];
        // The centre is raised to 0.24 while the rim stays at 0.15, so every facet slopes and
        // takes the light differently from its neighbour. The reference point is on the opposite
        // side of the star, which turns each facet outwards.
        for (float z : {-0.15f, 0.15f})
            b.Face(Outward({glm::vec3(0, 0, z * 1.6f), p0 + glm::vec3(0, 0, z), p1 + glm::vec3(0, 0, z)},
                           glm::vec3(0, 0, -z)),
                   gold, 0.0f);
        // The wall between the front and back rims. The star's centre lies behind every one of
        // these edges, even at the notches, so it can orient them all.
        b.Face(Outward({p0 + glm::vec3(0, 0, -0.15f), p1 + glm::vec3(0, 0, -0.15f),
                        p1 + glm::vec3(0, 0, 0.15f), p0 + glm::vec3(0, 0, 0.15f)},
                       glm::vec3(0.0f)),
               Hex(0xd9a820), 0.0f);
    }
}

}  // namespace app::shapes
