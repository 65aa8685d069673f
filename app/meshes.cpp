#include "app/meshes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr glm::vec3 kGlass{0.16f, 0.22f, 0.30f};
constexpr glm::vec3 kTyre{0.08f, 0.08f, 0.09f};
constexpr glm::vec3 kRim{0.72f, 0.74f, 0.78f};
constexpr glm::vec3 kWhite{1.0f};
constexpr glm::vec3 kAsphalt{0.28f, 0.29f, 0.31f};
constexpr glm::vec3 kGrass{0.36f, 0.58f, 0.30f};
constexpr glm::vec3 kConcrete{0.74f, 0.73f, 0.70f};
constexpr glm::vec3 kLine{0.93f, 0.93f, 0.90f};
constexpr glm::vec3 kYellow{0.96f, 0.80f, 0.20f};
constexpr glm::vec3 kDark{0.20f, 0.21f, 0.23f};
constexpr glm::vec3 kLight{1.0f, 0.95f, 0.75f};

glm::vec3 Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

int Wrap(int v, int n) {
    return ((v % n) + n) % n;
}

}  // namespace

// ---- MeshBuilder ----

void MeshBuilder::BeginPart(Swing swing, glm::vec3 pivot) {
    if (open_) Finish();
    MeshPart p;
    p.firstIndex = static_cast<uint32_t>(m_.indices.size());
    p.swing = swing;
    p.pivot = pivot;
    m_.parts.push_back(p);
    open_ = true;
}

void MeshBuilder::Finish() {
    if (!open_) return;
    MeshPart& p = m_.parts.back();
    p.indexCount = static_cast<uint32_t>(m_.indices.size()) - p.firstIndex;
    open_ = false;
}

void MeshBuilder::Face(const std::vector<glm::vec3>& pts, glm::vec3 color, float tint) {
    if (pts.size() < 3) return;
    if (!open_) BeginPart(Swing::None, {});
    glm::vec3 n = glm::cross(pts[1] - pts[0], pts[2] - pts[0]);
    for (size_t i = 3; i < pts.size() && glm::length(n) < 1e-9f; ++i)
        n = glm::cross(pts[1] - pts[0], pts[i] - pts[0]);
    n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    for (const auto& p : pts) m_.vertices.push_back({p, n, glm::vec4(color, tint)});
    for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
        m_.indices.push_back(base);
        m_.indices.push_back(base + i);
        m_.indices.push_back(base + i + 1);
    }
}

namespace {
// Orders a face so its normal points away from `inside`.
std::vector<glm::vec3> Outward(std::vector<glm::vec3> pts, glm::vec3 inside) {
    glm::vec3 c(0.0f);
    for (auto& p : pts) c += p;
    c /= static_cast<float>(pts.size());
    const glm::vec3 n = glm::cross(pts[1] - pts[0], pts[2] - pts[0]);
    if (glm::dot(n, c - inside) < 0) std::reverse(pts.begin(), pts.end());
    return pts;
}
}  // namespace

void MeshBuilder::Box(glm::vec3 c, glm::vec3 s, glm::vec3 color, float tint, float yawDeg) {
    const glm::vec3 h = s * 0.5f;
    const float r = glm::radians(yawDeg), cs = std::cos(r), sn = std::sin(r);
    auto P = [&](float x, float y, float z) {
        const glm::vec3 l{x * h.x, y * h.y, z * h.z};
        return c + glm::vec3(l.x * cs + l.z * sn, l.y, -l.x * sn + l.z * cs);
    };
    const glm::vec3 p[8] = {P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1),
                            P(-1, -1, 1),  P(1, -1, 1),  P(1, 1, 1),  P(-1, 1, 1)};
    const int f[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (auto& q : f) Face(Outward({p[q[0]], p[q[1]], p[q[2]], p[q[3]]}, c), color, tint);
}

void MeshBuilder::Wedge(glm::vec3 c, glm::vec3 s, glm::vec2 inset, float shiftZ, glm::vec3 color,
                        float tint) {
    const glm::vec3 h = s * 0.5f;
    const float tx = std::max(0.01f, h.x - inset.x), tz = std::max(0.01f, h.z - inset.y);
    const glm::vec3 p[8] = {c + glm::vec3(-h.x, -h.y, -h.z),      c + glm::vec3(h.x, -h.y, -h.z),
                            c + glm::vec3(tx, h.y, -tz + shiftZ), c + glm::vec3(-tx, h.y, -tz + shiftZ),
                            c + glm::vec3(-h.x, -h.y, h.z),       c + glm::vec3(h.x, -h.y, h.z),
                            c + glm::vec3(tx, h.y, tz + shiftZ),  c + glm::vec3(-tx, h.y, tz + shiftZ)};
    const int f[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (auto& q : f) Face(Outward({p[q[0]], p[q[1]], p[q[2]], p[q[3]]}, c), color, tint);
}

void MeshBuilder::Cylinder(glm::vec3 base, float rb, float rt, float height, int seg, glm::vec3 color,
                           float tint) {
    seg = std::max(3, seg);
    const glm::vec3 inside = base + glm::vec3(0, height * 0.5f, 0);
    std::vector<glm::vec3> top, bottom;
    for (int i = 0; i < seg; ++i) {
        const float a0 = glm::two_pi<float>() * i / seg, a1 = glm::two_pi<float>() * (i + 1) / seg;
        const glm::vec3 b0 = base + glm::vec3(std::cos(a0) * rb, 0, std::sin(a0) * rb);
        const glm::vec3 b1 = base + glm::vec3(std::cos(a1) * rb, 0, std::sin(a1) * rb);
        const glm::vec3 t0 = base + glm::vec3(std::cos(a0) * rt, height, std::sin(a0) * rt);
        const glm::vec3 t1 = base + glm::vec3(std::cos(a1) * rt, height, std::sin(a1) * rt);
        if (rt > 1e-4f)
            Face(Outward({b0, b1, t1, t0}, inside), color, tint);
        else
            Face(Outward({b0, b1, t0}, inside), color, tint);
        top.push_back(t0);
        bottom.push_back(b0);
    }
    if (rt > 1e-4f) Face(Outward(top, inside), color, tint);
    if (rb > 1e-4f) Face(Outward(bottom, inside), color, tint);
}

void MeshBuilder::Wheel(glm::vec3 c, float radius, float width, glm::vec3 color) {
    constexpr int seg = 10;
    const float hx = width * 0.5f;
    std::vector<glm::vec3> outer, inner, hubO;
    for (int i = 0; i < seg; ++i) {
        const float a0 = glm::two_pi<float>() * i / seg, a1 = glm::two_pi<float>() * (i + 1) / seg;
        const glm::vec3 d0{0, std::cos(a0) * radius, std::sin(a0) * radius};
        const glm::vec3 d1{0, std::cos(a1) * radius, std::sin(a1) * radius};
        Face(Outward({c + d0 + glm::vec3(-hx, 0, 0), c + d1 + glm::vec3(-hx, 0, 0),
                      c + d1 + glm::vec3(hx, 0, 0), c + d0 + glm::vec3(hx, 0, 0)},
                     c),
             color, 0.0f);
        outer.push_back(c + d0 + glm::vec3(hx, 0, 0));
        inner.push_back(c + d0 + glm::vec3(-hx, 0, 0));
        hubO.push_back(c + d0 * 0.55f + glm::vec3(hx + 0.01f, 0, 0));
    }
    Face(Outward(outer, c), color, 0.0f);
    Face(Outward(inner, c), color, 0.0f);
    Face(Outward(hubO, c), kRim, 0.0f);
    std::vector<glm::vec3> hubI;
    for (auto& p : hubO) hubI.push_back(p - glm::vec3(2 * hx + 0.02f, 0, 0));
    Face(Outward(hubI, c), kRim, 0.0f);
}

void MeshBuilder::FlatQuad(glm::vec2 mn, glm::vec2 mx, float y, glm::vec3 color, float tint) {
    Face({{mn.x, y, mn.y}, {mn.x, y, mx.y}, {mx.x, y, mx.y}, {mx.x, y, mn.y}}, color, tint);
}

void MeshBuilder::FlatRing(float ri, float ro, float y, int seg, glm::vec3 color, float tint) {
    for (int i = 0; i < seg; ++i) {
        const float a0 = glm::two_pi<float>() * i / seg, a1 = glm::two_pi<float>() * (i + 1) / seg;
        const glm::vec3 i0{std::cos(a0) * ri, y, std::sin(a0) * ri},
            i1{std::cos(a1) * ri, y, std::sin(a1) * ri};
        const glm::vec3 o0{std::cos(a0) * ro, y, std::sin(a0) * ro},
            o1{std::cos(a1) * ro, y, std::sin(a1) * ro};
        Face(Outward({i0, o0, o1, i1}, {0, y - 1, 0}), color, tint);
    }
}

// ---- shapes ----

namespace {

void BuildBox(MeshBuilder& b) {
    b.Box({0, 0, 0}, {1, 1, 1}, kWhite, 1.0f);
}

void BuildPlane(MeshBuilder& b) {
    b.FlatQuad({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kWhite, 1.0f);
}

void BuildGround(MeshBuilder& b, int variant) {
    switch (Wrap(variant, 3)) {
        case 1:
            b.FlatQuad({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kGrass, 1.0f);
            break;
        case 2:
            b.FlatQuad({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kAsphalt, 1.0f);
            break;
        default: {
            // Rings of grass and kerb around the asphalt, side by side (no overdraw: the ground fills
            // most of the screen and every layer of it costs a full-screen pass on software GL).
            constexpr float in = 0.42f, kerb = 0.43f, out = 0.5f;
            auto frame = [&](float r0, float r1, glm::vec3 c) {
                b.FlatQuad({-r1, -r1}, {r1, -r0}, 0.0f, c, 0.0f);
                b.FlatQuad({-r1, r0}, {r1, r1}, 0.0f, c, 0.0f);
                b.FlatQuad({-r1, -r0}, {-r0, r0}, 0.0f, c, 0.0f);
                b.FlatQuad({r0, -r0}, {r1, r0}, 0.0f, c, 0.0f);
            };
            frame(kerb, out, kGrass);
            frame(in, kerb, kConcrete);
            b.FlatQuad({-in, -in}, {in, in}, 0.0f, kAsphalt, 1.0f);
        }
    }
}

void BuildRoad(MeshBuilder& b) {
    b.FlatQuad({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kAsphalt, 1.0f);
    b.FlatQuad({-0.47f, -0.5f}, {-0.45f, 0.5f}, 0.005f, kLine, 0.0f);
    b.FlatQuad({0.45f, -0.5f}, {0.47f, 0.5f}, 0.005f, kLine, 0.0f);
    for (int i = 0; i < 8; ++i) {
        const float z0 = -0.5f + i / 8.0f + 0.02f;
        b.FlatQuad({-0.012f, z0}, {0.012f, z0 + 0.07f}, 0.005f, kYellow, 0.0f);
    }
}

void BuildTileOutline(MeshBuilder& b, int variant) {
    static const glm::vec3 colors[4] = {
        {0.95f, 0.95f, 0.95f}, {0.30f, 0.85f, 0.40f}, {0.90f, 0.28f, 0.25f}, {1.0f, 0.82f, 0.15f}};
    const int v = Wrap(variant, 4);
    const float w = v == 3 ? 0.09f : 0.045f, y = 0.02f;
    const glm::vec3 c = colors[v];
    b.FlatQuad({-0.5f, -0.5f}, {0.5f, -0.5f + w}, y, c, 1.0f);
    b.FlatQuad({-0.5f, 0.5f - w}, {0.5f, 0.5f}, y, c, 1.0f);
    b.FlatQuad({-0.5f, -0.5f + w}, {-0.5f + w, 0.5f - w}, y, c, 1.0f);
    b.FlatQuad({0.5f - w, -0.5f + w}, {0.5f, 0.5f - w}, y, c, 1.0f);
    if (v == 1 || v == 2) b.FlatQuad({-0.2f, -0.2f}, {0.2f, 0.2f}, y, c, 1.0f);
}

void BuildBayLines(MeshBuilder& b) {
    constexpr float side = 0.035f, back = 0.025f, y = 0.01f;
    b.FlatQuad({-0.5f, -0.5f}, {-0.5f + side, 0.5f}, y, kLine, 0.0f);
    b.FlatQuad({0.5f - side, -0.5f}, {0.5f, 0.5f}, y, kLine, 0.0f);
    b.FlatQuad({-0.5f + side, 0.5f - back}, {0.5f - side, 0.5f}, y, kLine, 0.0f);
}

void BuildCar(MeshBuilder& b, int variant) {
    const int type = Wrap(variant / 100, 3), model = Wrap(variant % 100, 100);
    const float m = static_cast<float>(model % 4);
    const glm::vec3 paint = kWhite;  // the renderer's paint colour multiplies it
    if (type == 0) {                 // coupe: a rounded family car
        const float L = 4.3f + 0.15f * m, W = 1.8f, H = 0.62f;
        b.Box({0, 0.3f + H / 2, 0}, {W, H, L}, paint, 1.0f);
        b.Wedge({0, 0.92f + 0.26f, -0.15f}, {W * 0.9f, 0.52f, L * 0.5f}, {0.12f, 0.35f}, 0.0f, kGlass, 0.0f);
        b.Box({0, 1.45f, -0.15f}, {W * 0.72f, 0.03f, L * 0.3f}, paint, 1.0f);
        if (model % 2) b.Box({0, 1.5f, -0.15f}, {W * 0.5f, 0.05f, L * 0.25f}, kDark, 0.0f);  // roof rack
        b.Box({0, 0.5f, L / 2 + 0.02f}, {W * 0.8f, 0.16f, 0.05f}, kDark, 0.0f);
        b.Box({0.62f, 0.62f, L / 2 + 0.03f}, {0.3f, 0.12f, 0.04f}, kLight, 0.0f);
        b.Box({-0.62f, 0.62f, L / 2 + 0.03f}, {0.3f, 0.12f, 0.04f}, kLight, 0.0f);
        b.Box({0.65f, 0.65f, -L / 2 - 0.03f}, {0.28f, 0.12f, 0.04f}, {0.8f, 0.1f, 0.1f}, 0.0f);
        b.Box({-0.65f, 0.65f, -L / 2 - 0.03f}, {0.28f, 0.12f, 0.04f}, {0.8f, 0.1f, 0.1f}, 0.0f);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                b.Wheel({sx * (W / 2 - 0.1f), 0.34f, sz * (L / 2 - 0.8f)}, 0.34f, 0.24f, kTyre);
    } else if (type == 1) {  // sports car: low, long bonnet, cabin set back
        const float L = 4.4f + 0.1f * m, W = 1.9f, H = 0.5f;
        b.Wedge({0, 0.22f + H / 2, 0}, {W, H, L}, {0.05f, 0.25f}, 0.0f, paint, 1.0f);
        b.Wedge({0, 0.72f + 0.2f, -0.45f}, {W * 0.82f, 0.4f, L * 0.36f}, {0.16f, 0.4f}, -0.1f, kGlass, 0.0f);
        if (model % 2 == 0) {  // rear wing
            b.Box({0, 1.0f, -L / 2 + 0.15f}, {W * 0.9f, 0.05f, 0.3f}, paint, 1.0f);
            b.Box({0.6f, 0.85f, -L / 2 + 0.15f}, {0.06f, 0.3f, 0.12f}, kDark, 0.0f);
            b.Box({-0.6f, 0.85f, -L / 2 + 0.15f}, {0.06f, 0.3f, 0.12f}, kDark, 0.0f);
        } else {  // racing stripes
            b.Box({0.18f, 0.735f, 0.9f}, {0.16f, 0.02f, L * 0.35f}, kWhite, 0.0f);
            b.Box({-0.18f, 0.735f, 0.9f}, {0.16f, 0.02f, L * 0.35f}, kWhite, 0.0f);
        }
        b.Box({0.65f, 0.5f, L / 2 + 0.02f}, {0.35f, 0.08f, 0.04f}, kLight, 0.0f);
        b.Box({-0.65f, 0.5f, L / 2 + 0.02f}, {0.35f, 0.08f, 0.04f}, kLight, 0.0f);
        b.Box({0, 0.45f, -L / 2 - 0.02f}, {W * 0.8f, 0.08f, 0.04f}, {0.85f, 0.1f, 0.1f}, 0.0f);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                b.Wheel({sx * (W / 2 - 0.08f), 0.33f, sz * (L / 2 - 0.75f)}, 0.33f, 0.28f, kTyre);
    } else {  // pickup truck: tall cab in front, open bed behind
        const float L = 5.2f + 0.2f * m, W = 2.0f;
        b.Box({0, 0.95f, L / 2 - 0.75f}, {W, 0.6f, 1.5f}, paint, 1.0f);           // bonnet
        b.Box({0, 1.25f, 0.35f}, {W, 1.2f, 1.3f}, paint, 1.0f);                   // cab
        b.Box({0, 1.6f, 0.35f}, {W * 1.01f, 0.42f, 1.1f}, kGlass, 0.0f);          // cab glass
        b.Box({0, 0.75f, -L / 4 - 0.15f}, {W, 0.3f, L / 2 - 0.3f}, paint, 1.0f);  // bed floor
        b.Box({W / 2 - 0.05f, 1.1f, -L / 4 - 0.15f}, {0.1f, 0.5f, L / 2 - 0.3f}, paint, 1.0f);
        b.Box({-W / 2 + 0.05f, 1.1f, -L / 4 - 0.15f}, {0.1f, 0.5f, L / 2 - 0.3f}, paint, 1.0f);
        b.Box({0, 1.1f, -L / 2 + 0.05f}, {W, 0.5f, 0.1f}, paint, 1.0f);          // tailgate
        b.Box({0, 0.75f, L / 2 + 0.02f}, {W * 0.9f, 0.25f, 0.06f}, kRim, 0.0f);  // grille
        b.Box({0.72f, 1.05f, L / 2 + 0.02f}, {0.3f, 0.14f, 0.04f}, kLight, 0.0f);
        b.Box({-0.72f, 1.05f, L / 2 + 0.02f}, {0.3f, 0.14f, 0.04f}, kLight, 0.0f);
        if (model % 2) b.Box({0, 1.95f, 0.35f}, {W * 0.8f, 0.08f, 0.3f}, kYellow, 0.0f);  // roof lights
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                b.Wheel({sx * (W / 2 - 0.1f), 0.42f, sz * (L / 2 - 0.95f)}, 0.42f, 0.3f, kTyre);
    }
}

void BuildTruck(MeshBuilder& b) {
    const glm::vec3 cab = Hex(0xd94f30), frame = kDark;
    b.Box({0, 1.6f, 4.8f}, {2.5f, 2.4f, 2.2f}, cab, 1.0f);
    b.Box({0, 2.2f, 5.5f}, {2.4f, 0.9f, 0.9f}, kGlass, 0.0f);
    b.Box({0, 0.9f, 6.0f}, {2.4f, 0.5f, 0.3f}, kRim, 0.0f);
    b.Box({0, 0.8f, -0.6f}, {1.2f, 0.4f, 10.0f}, frame, 0.0f);
    b.Box({0, 1.15f, -1.2f}, {2.5f, 0.15f, 8.4f}, Hex(0x9aa3ad), 0.0f);  // car bed
    b.Box({1.2f, 1.5f, -1.2f}, {0.1f, 0.6f, 8.4f}, Hex(0xd9a521), 0.0f);
    b.Box({-1.2f, 1.5f, -1.2f}, {0.1f, 0.6f, 8.4f}, Hex(0xd9a521), 0.0f);
    b.Box({0, 1.0f, -5.5f}, {2.4f, 0.6f, 0.3f}, Hex(0xd9a521), 0.0f);  // ramp
    for (float sx : {-1.0f, 1.0f})
        for (float z : {4.6f, -2.6f, -4.0f}) b.Wheel({sx * 1.05f, 0.5f, z}, 0.5f, 0.4f, kTyre);
}

void BuildBuilding(MeshBuilder& b, int variant) {
    switch (Wrap(variant, 4)) {
        case 0: {  // showroom: glass front, flat roof with a sign band
            b.Box({0, 3.0f, 0}, {16.0f, 6.0f, 10.0f}, Hex(0xeceae4), 1.0f);
            b.Box({0, 2.2f, 5.02f}, {13.0f, 3.6f, 0.1f}, Hex(0x5d93b8), 0.0f);
            for (float x = -6.5f; x <= 6.6f; x += 2.6f)
                b.Box({x, 2.2f, 5.08f}, {0.12f, 3.6f, 0.08f}, kDark, 0.0f);
            b.Box({0, 5.2f, 5.1f}, {16.2f, 1.0f, 0.3f}, Hex(0x2f6fb3), 0.0f);
            b.Box({0, 6.1f, 0}, {16.4f, 0.2f, 10.4f}, Hex(0x8d9096), 0.0f);
            b.Box({0, 1.3f, 5.1f}, {2.2f, 2.6f, 0.12f}, Hex(0x2b3a48), 0.0f);  // door
            // Glass and a sign band at the back too, so it looks like a showroom from any side.
            b.Box({0, 2.2f, -5.02f}, {13.0f, 3.6f, 0.1f}, Hex(0x5d93b8), 0.0f);
            for (float x = -6.5f; x <= 6.6f; x += 2.6f)
                b.Box({x, 2.2f, -5.08f}, {0.12f, 3.6f, 0.08f}, kDark, 0.0f);
            b.Box({0, 5.2f, -5.1f}, {16.2f, 1.0f, 0.3f}, Hex(0x2f6fb3), 0.0f);
            b.Box({0, 1.3f, -5.1f}, {2.2f, 2.6f, 0.12f}, Hex(0x2b3a48), 0.0f);
            break;
        }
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

void BuildPerson(MeshBuilder& b) {
    // A chunky figure about 2.05 m tall with a big head and broad shoulders: seen from the strategy
    // camera far above, a life-sized 1.8 m stick figure is lost beside the cars; this one reads at a
    // glance and still stands below a pickup's roof lights.
    const glm::vec3 skin = Hex(0xe8b48f), trousers = Hex(0x34415a), shoes = Hex(0x2a2522),
                    hair = Hex(0x4a3323);
    constexpr float hip = 0.94f, shoulder = 1.52f;
    b.BeginPart(Swing::None, {});
    b.Box({0, 1.27f, 0}, {0.64f, 0.62f, 0.38f}, kWhite, 1.0f);    // shirt takes the clothes colour
    b.Box({0, 1.58f, 0}, {0.5f, 0.06f, 0.32f}, kWhite, 1.0f);     // shoulders
    b.Box({0, 0.95f, 0}, {0.58f, 0.16f, 0.36f}, trousers, 0.0f);  // hips
    b.Box({0, 1.85f, 0.01f}, {0.44f, 0.42f, 0.42f}, skin, 0.0f);  // head
    b.Box({0, 2.08f, -0.02f}, {0.47f, 0.1f, 0.47f}, hair, 0.0f);
    b.Box({0, 1.9f, -0.19f}, {0.46f, 0.36f, 0.08f}, hair, 0.0f);
    b.Box({0.1f, 1.88f, 0.225f}, {0.07f, 0.07f, 0.01f}, kDark, 0.0f);  // eyes
    b.Box({-0.1f, 1.88f, 0.225f}, {0.07f, 0.07f, 0.01f}, kDark, 0.0f);
    b.Box({0, 1.74f, 0.225f}, {0.14f, 0.03f, 0.01f}, Hex(0xa0604a), 0.0f);  // mouth
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.15f : -0.15f;
        b.BeginPart(side == 0 ? Swing::LeftLeg : Swing::RightLeg, {x, hip, 0});
        b.Box({x, 0.5f, 0}, {0.24f, 0.82f, 0.26f}, trousers, 0.0f);
        b.Box({x, 0.06f, 0.05f}, {0.26f, 0.12f, 0.38f}, shoes, 0.0f);
    }
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.41f : -0.41f;
        b.BeginPart(side == 0 ? Swing::LeftArm : Swing::RightArm, {x, shoulder, 0});
        b.Box({x, 1.3f, 0}, {0.18f, 0.52f, 0.22f}, kWhite, 1.0f);
        b.Box({x, 0.96f, 0}, {0.16f, 0.18f, 0.18f}, skin, 0.0f);
    }
    b.Finish();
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

void BuildMarker(MeshBuilder& b, int variant) {
    static const glm::vec3 colors[4] = {
        {0.90f, 0.22f, 0.20f}, {0.25f, 0.78f, 0.35f}, {0.95f, 0.55f, 0.12f}, {0.22f, 0.52f, 0.92f}};
    const glm::vec3 c = colors[Wrap(variant, 4)];
    // A diamond with a white band: reads at any angle from above.
    const float r = 0.45f, h = 0.6f;
    const glm::vec3 top{0, h, 0}, bottom{0, -h, 0};
    for (int i = 0; i < 4; ++i) {
        const float a0 = glm::half_pi<float>() * i, a1 = glm::half_pi<float>() * (i + 1);
        const glm::vec3 p0{std::cos(a0) * r, 0, std::sin(a0) * r}, p1{std::cos(a1) * r, 0, std::sin(a1) * r};
        b.Face(Outward({p0, p1, top}, {0, 0, 0}), c, 1.0f);
        b.Face(Outward({p0, p1, bottom}, {0, 0, 0}), c * 0.8f, 1.0f);
    }
    b.Cylinder({0, -0.06f, 0}, r * 0.93f, r * 0.93f, 0.12f, 4, kWhite, 0.0f);
}

void BuildTurntable(MeshBuilder& b) {
    b.FlatRing(3.7f, 40.0f, 0.0f, 48, Hex(0xc9d2dc), 0.0f);  // the studio floor around the stage
    b.FlatRing(3.6f, 3.7f, 0.0f, 48, Hex(0x8d98a5), 0.0f);   // its shadowed foot
    b.Cylinder({0, 0, 0}, 3.6f, 3.6f, 0.2f, 48, kWhite, 1.0f);
    b.FlatRing(3.25f, 3.45f, 0.205f, 48, Hex(0x2f6fb3), 0.0f);  // a band of the lot's blue
}

void BuildRing(MeshBuilder& b) {
    b.FlatRing(0.82f, 1.0f, 0.03f, 32, kWhite, 1.0f);
}

}  // namespace

glm::vec3 DefaultPaint(const std::string& kind, int variant) {
    if (kind == "Car") {
        static const uint32_t paints[] = {0xc8302b, 0x2d62b8, 0xf0f0ee, 0x2e3136, 0xe3b51e,
                                          0x3c8f4a, 0xb8bcc2, 0xe06a1c, 0x5b2f86, 0x1d8a9a};
        return Hex(paints[Wrap(variant % 100 + variant / 100 * 3, 10)]);
    }
    if (kind == "Person") {
        static const uint32_t shirts[] = {0x3f7fd0, 0xd9553a, 0x4aa36a, 0xe2b83a,
                                          0x8a5cc2, 0xe8e4da, 0x2f3d52};
        return Hex(shirts[Wrap(variant, 7)]);
    }
    return glm::vec3(1.0f);
}

MeshData BuildMesh(const std::string& kind, int variant) {
    MeshData m;
    MeshBuilder b(m);
    if (kind != "Person") b.BeginPart(Swing::None, {});
    if (kind == "Box")
        BuildBox(b);
    else if (kind == "Plane")
        BuildPlane(b);
    else if (kind == "Ground")
        BuildGround(b, variant);
    else if (kind == "Road")
        BuildRoad(b);
    else if (kind == "TileOutline")
        BuildTileOutline(b, variant);
    else if (kind == "BayLines")
        BuildBayLines(b);
    else if (kind == "Building")
        BuildBuilding(b, variant);
    else if (kind == "Lamp")
        BuildLamp(b);
    else if (kind == "Truck")
        BuildTruck(b);
    else if (kind == "Car")
        BuildCar(b, variant);
    else if (kind == "Person")
        BuildPerson(b);
    else if (kind == "Prop")
        BuildProp(b, variant);
    else if (kind == "Sign")
        BuildSign(b);
    else if (kind == "Tree")
        BuildTree(b);
    else if (kind == "Marker")
        BuildMarker(b, variant);
    else if (kind == "Ring")
        BuildRing(b);
    else if (kind == "Turntable")
        BuildTurntable(b);
    else {
        BuildBox(b);
        m.knownKind = false;
    }
    b.Finish();
    auto bounds = [&m] {
        if (m.vertices.empty()) return;
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (const auto& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.position);
            m.boundsMax = glm::max(m.boundsMax, v.position);
        }
    };
    bounds();
    if (kind == "Building") {
        // Buildings come one unit across and one high, standing on y = 0: the scene scales them to
        // the footprint and height it wants, like a box.
        const glm::vec3 size = glm::max(m.boundsMax - m.boundsMin, glm::vec3(1e-3f));
        const glm::vec3 base{(m.boundsMin.x + m.boundsMax.x) * 0.5f, m.boundsMin.y,
                             (m.boundsMin.z + m.boundsMax.z) * 0.5f};
        for (auto& v : m.vertices) {
            v.position = (v.position - base) / size;
            // Normals under a non-uniform scale: divide by the scale, then normalise.
            v.normal = glm::normalize(v.normal * size);
        }
        bounds();
    }
    return m;
}

}  // namespace app
