/*
 * Generates meshes in code: BuildMesh takes a kind name and a variant and returns vertices,
 * indices, parts and bounds. The kKinds table maps the name to a build function, which drives a
 * MeshBuilder whose solids and flat shapes are emitted through Face, with hard edges, or Loft,
 * with smoothed normals. A batch takes another route: BuildBatch calls BuildMesh again for its
 * pieces and merges the results into one part. The builder appends to the MeshData it was given,
 * and a part learns its index count only when Finish or the next BeginPart closes it, so a build
 * has to end with Finish. Bounds are measured last, and once more for kinds rescaled to a unit
 * box.
 */
#include "app/meshes.h"

#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace app {
using namespace shapes;

// ---- MeshBuilder ----

void MeshBuilder::BeginPart(Swing swing, glm::vec3 pivot) {
    // Parts are consecutive runs in one index list, so the previous one has to be closed before
    // firstIndex is taken for the next.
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
    // The count is whatever was appended since BeginPart, so indices must only ever be added at
    // the end while a part is open.
    p.indexCount = static_cast<uint32_t>(m_.indices.size()) - p.firstIndex;
    open_ = false;
}

namespace {
// The normal of a polygon wound counter-clockwise (Newell's sum: points may repeat), not normalised.
glm::vec3 PolygonNormal(const std::vector<glm::vec3>& pts) {
    glm::vec3 n(0.0f);
    // Summing the cross products of neighbouring points gives a vector twice the polygon's area in
    // length. A repeated point adds a zero term, so a collapsed edge does not spoil the direction.
    for (size_t i = 0; i < pts.size(); ++i) n += glm::cross(pts[i], pts[(i + 1) % pts.size()]);
    return n;
}
}  // namespace

// One colour for the whole face: it is repeated for each point and handed to the per-point
// overload, which does the work.
void MeshBuilder::Face(const std::vector<glm::vec3>& pts, glm::vec3 color, float tint) {
    Face(pts, std::vector<glm::vec3>(pts.size(), color), tint);
}

void MeshBuilder::Face(const std::vector<glm::vec3>& pts, const std::vector<glm::vec3>& colors, float tint) {
    // Fewer than three points or a mismatched colour list drops the face silently. The loops below
    // index colours by point and rely on this check.
    if (pts.size() < 3 || colors.size() != pts.size()) return;
    // Shapes can be added without an explicit BeginPart; they then land in a still part with its
    // pivot at the origin.
    if (!open_) BeginPart(Swing::None, {});
    glm::vec3 n = PolygonNormal(pts);
    // A polygon with no area has no direction to normalise, so it gets a straight-up normal
    // instead of a division by zero.
    n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    // Each face gets vertices of its own, even where it touches another, because they all carry
    // this face's normal. That is what keeps edges between faces hard.
    for (size_t i = 0; i < pts.size(); ++i) m_.vertices.push_back({pts[i], n, glm::vec4(colors[i], tint)});
    // A fan from the first point: four points give (0, 1, 2) and (0, 2, 3). This fills the outline
    // correctly only if it is convex, or at least wholly visible from its first point.
    for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
        m_.indices.push_back(base);
        m_.indices.push_back(base + i);
        m_.indices.push_back(base + i + 1);
    }
}

// Fixes the winding so that callers can list corners in either direction. The polygon's normal is
// compared with the direction from `inside` to the polygon's centre, and the order is reversed
// when they disagree. `inside` must therefore lie behind the face's plane; a point in the plane
// decides nothing and leaves the order as given.
std::vector<glm::vec3> shapes::Outward(std::vector<glm::vec3> pts, glm::vec3 inside) {
    glm::vec3 c(0.0f);
    for (auto& p : pts) c += p;
    c /= static_cast<float>(pts.size());
    if (glm::dot(PolygonNormal(pts), c - inside) < 0) std::reverse(pts.begin(), pts.end());
    return pts;
}

// Bits of `faces` choose the sides in the order of the table `f`: bit 0 is -z, 1 is +z, 2 is -x, 3
// is +x, 4 is the top and 5 the bottom. A mask of 0x1F, for example, leaves out only the bottom.
// Sides are named before the yaw, which turns the box about its own vertical axis.
void MeshBuilder::Box(glm::vec3 c, glm::vec3 s, glm::vec3 color, float tint, float yawDeg, uint8_t faces) {
    const glm::vec3 h = s * 0.5f;
    const float r = glm::radians(yawDeg), cs = std::cos(r), sn = std::sin(r);
    auto P = [&](float x, float y, float z) {
        const glm::vec3 l{x * h.x, y * h.y, z * h.z};
        // A positive yaw turns +x towards -z: at 90 degrees the local point (1, 0, 0) lands at (0,
        // 0, -1). RoundedBox and BuildBatch use the same formula, so the three have to change
        // together to keep angles consistent.
        return c + glm::vec3(l.x * cs + l.z * sn, l.y, -l.x * sn + l.z * cs);
    };
    const glm::vec3 p[8] = {P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1),
                            P(-1, -1, 1),  P(1, -1, 1),  P(1, 1, 1),  P(-1, 1, 1)};
    const int f[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (int k = 0; k < 6; ++k)
        if (faces & (1u << k))
            Face(Outward({p[f[k][0]], p[f[k][1]], p[f[k][2]], p[f[k][3]]}, c), color, tint);
}

void MeshBuilder::Wedge(glm::vec3 c, glm::vec3 s, glm::vec2 inset, float shiftZ, glm::vec3 color,
                        float tint) {
    const glm::vec3 h = s * 0.5f;
    // The inset is taken off each side of the top, so a size of 2 by 4 with insets 0.2 and 0.5
    // leaves half sizes 0.8 and 1.5. The floor of 0.01 stops a large inset from turning the top
    // inside out. shiftZ then slides the top along z while the base stays put, which makes the
    // slopes uneven.
    const float tx = std::max(0.01f, h.x - inset.x), tz = std::max(0.01f, h.z - inset.y);
    const glm::vec3 p[8] = {c + glm::vec3(-h.x, -h.y, -h.z),      c + glm::vec3(h.x, -h.y, -h.z),
                            c + glm::vec3(tx, h.y, -tz + shiftZ), c + glm::vec3(-tx, h.y, -tz + shiftZ),
                            c + glm::vec3(-h.x, -h.y, h.z),       c + glm::vec3(h.x, -h.y, h.z),
                            c + glm::vec3(tx, h.y, tz + shiftZ),  c + glm::vec3(-tx, h.y, tz + shiftZ)};
    const int f[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (auto& q : f) Face(Outward({p[q[0]], p[q[1]], p[q[2]], p[q[3]]}, c), color, tint);
}

// `base` is the centre of the lower disc, not of the solid. The two radii may differ, and a top
// radius of about zero makes a cone.
void MeshBuilder::Cylinder(glm::vec3 base, float rb, float rt, float height, int seg, glm::vec3 color,
                           float tint) {
    seg = std::max(3, seg);
    // The middle of the axis lies behind the sides and both caps, so one reference point serves
    // for orienting them all.
    const glm::vec3 inside = base + glm::vec3(0, height * 0.5f, 0);
    std::vector<glm::vec3> top, bottom;
    for (int i = 0; i < seg; ++i) {
        const float a0 = glm::two_pi<float>() * i / seg, a1 = glm::two_pi<float>() * (i + 1) / seg;
        const glm::vec3 b0 = base + glm::vec3(std::cos(a0) * rb, 0, std::sin(a0) * rb);
        const glm::vec3 b1 = base + glm::vec3(std::cos(a1) * rb, 0, std::sin(a1) * rb);
        const glm::vec3 t0 = base + glm::vec3(std::cos(a0) * rt, height, std::sin(a0) * rt);
        const glm::vec3 t1 = base + glm::vec3(std::cos(a1) * rt, height, std::sin(a1) * rt);
        // With no top radius, t0 and t1 coincide at the tip, so the side is a triangle instead of
        // a quad with a repeated corner. The cap is left out below for the same reason.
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

// The axle runs along x and the circle lies in the y-z plane, with `c` at the wheel's middle. The
// wheel is closed on both sides.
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
        // The hub is a disc of 55 percent of the radius, set 0.01 proud of the tyre's side. At
        // equal depth the two surfaces would flicker against each other.
        hubO.push_back(c + d0 * 0.55f + glm::vec3(hx + 0.01f, 0, 0));
    }
    Face(Outward(outer, c), color, 0.0f);
    Face(Outward(inner, c), color, 0.0f);
    Face(Outward(hubO, c), kRim, 0.0f);
    std::vector<glm::vec3> hubI;
    // The outer hub sits at hx + 0.01, so moving it by 2 * hx + 0.02 puts the copy at -hx - 0.01,
    // equally proud of the other side.
    for (auto& p : hubO) hubI.push_back(p - glm::vec3(2 * hx + 0.02f, 0, 0));
    Face(Outward(hubI, c), kRim, 0.0f);
}

void MeshBuilder::FlatQuad(glm::vec2 mn, glm::vec2 mx, float y, glm::vec3 color, float tint) {
    // The second components of mn and mx are z. This order gives an upward normal as long as mn is
    // below mx on both axes; nothing here reorients the face.
    Face({{mn.x, y, mn.y}, {mn.x, y, mx.y}, {mx.x, y, mx.y}, {mx.x, y, mn.y}}, color, tint);
}

// Covers the rectangle with equal quads no larger than `cell`, give or take a rounding margin. The
// cells shrink to fit: a width of 1 with a cell of 0.3 gives four columns of 0.25.
void MeshBuilder::FlatGrid(glm::vec2 mn, glm::vec2 mx, float y, glm::vec3 color, float tint, glm::vec2 cell) {
    cell = glm::max(cell, glm::vec2(1e-3f));
    // The small subtraction absorbs rounding: a ratio of 8.00001 stays at 8 columns instead of
    // becoming 9. The lower limit of one keeps a tiny rectangle from vanishing.
    const int nx = std::max(1, static_cast<int>(std::ceil((mx.x - mn.x) / cell.x - 1e-4f)));
    const int nz = std::max(1, static_cast<int>(std::ceil((mx.y - mn.y) / cell.y - 1e-4f)));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const glm::vec2 a(mn.x + (mx.x - mn.x) * static_cast<float>(i) / static_cast<float>(nx),
                              mn.y + (mx.y - mn.y) * static_cast<float>(j) / static_cast<float>(nz));
            // The far edge of a cell uses the same expression as the near edge of the next one, so
            // neighbours meet exactly and no crack shows.
            const glm::vec2 b(mn.x + (mx.x - mn.x) * static_cast<float>(i + 1) / static_cast<float>(nx),
                              mn.y + (mx.y - mn.y) * static_cast<float>(j + 1) / static_cast<float>(nz));
            FlatQuad(a, b, y, color, tint);
        }
}

void MeshBuilder::FlatRing(float ri, float ro, float y, int seg, glm::vec3 color, float tint) {
    for (int i = 0; i < seg; ++i) {
        const float a0 = glm::two_pi<float>() * i / seg, a1 = glm::two_pi<float>() * (i + 1) / seg;
        const glm::vec3 i0{std::cos(a0) * ri, y, std::sin(a0) * ri},
            i1{std::cos(a1) * ri, y, std::sin(a1) * ri};
        const glm::vec3 o0{std::cos(a0) * ro, y, std::sin(a0) * ro},
            o1{std::cos(a1) * ro, y, std::sin(a1) * ro};
        // A reference point below the ring makes every segment face up, whichever way its corners
        // run.
        Face(Outward({i0, o0, o1, i1}, {0, y - 1, 0}), color, tint);
    }
}

// Skins a tube over a stack of closed outlines. Quad (i, j) lies between rings i and i + 1 and
// points j and j + 1, and `paint` is asked for its colours. Caps also ask `paint`, with ring -1
// for the first and nr - 1 for the last, so a callback that indexes a table by ring must handle
// both.
void MeshBuilder::Loft(const std::vector<std::vector<glm::vec3>>& rings,
                       const std::function<Paint(int, int)>& paint, bool capFirst, bool capLast) {
    const int nr = static_cast<int>(rings.size());
    if (nr < 2) return;
    const int np = static_cast<int>(rings[0].size());
    if (np < 3) return;
    // Points are joined by index from ring to ring, so all rings need the same count. A mismatch
    // adds nothing at all rather than part of a shape.
    for (const auto& r : rings)
        if (static_cast<int>(r.size()) != np) return;
    if (!open_) BeginPart(Swing::None, {});
    std::vector<glm::vec3> centre(static_cast<size_t>(nr), glm::vec3(0.0f));
    for (int i = 0; i < nr; ++i) {
        for (const auto& p : rings[static_cast<size_t>(i)]) centre[static_cast<size_t>(i)] += p;
        centre[static_cast<size_t>(i)] /= static_cast<float>(np);
    }
    auto at = [&](int i, int j) -> const glm::vec3& {
        // The point index wraps, so the last quad of a ring closes onto point 0.
        return rings[static_cast<size_t>(i)][static_cast<size_t>(j % np)];
    };
    // Each quad's normal, outward and weighted by its area; the grid's points share them.
    auto quadNormal = [&](int i, int j) {
        const glm::vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
        // Half the cross product of the diagonals is the quad's area vector. It also works when
        // two corners coincide, where a product of two sides could be zero.
        glm::vec3 n = glm::cross(c - a, d - b) * 0.5f;
        // The midpoint between the two ring centres stands for the inside, so each ring should
        // surround its own centre for the outward test to hold.
        const glm::vec3 inside = (centre[static_cast<size_t>(i)] + centre[static_cast<size_t>(i + 1)]) * 0.5f;
        if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.0f) n = -n;
        return n;
    };
    std::vector<glm::vec3> shared(static_cast<size_t>(nr * np), glm::vec3(0.0f));
    auto slot = [&](int i, int j) -> glm::vec3& { return shared[static_cast<size_t>(i * np + j % np)]; };
    // Normals are summed over the whole grid before any vertex is made. Hidden quads count too, so
    // leaving one out does not change the shading around the hole.
    for (int i = 0; i + 1 < nr; ++i)
        for (int j = 0; j < np; ++j) {
            const glm::vec3 n = quadNormal(i, j);
            slot(i, j) += n;
            slot(i, j + 1) += n;
            slot(i + 1, j) += n;
            slot(i + 1, j + 1) += n;
        }
    // Points of the grid are shared by the quads around them that have the same colour there.
    std::map<std::tuple<int, int, float, float, float, float>, uint32_t> made;
    auto vertex = [&](int i, int j, glm::vec3 colour, float tint, const glm::vec3& fn) {
        // Colour and tint are part of the key, so a sharp colour boundary gets two vertices at one
        // point. Both still read the same summed normal, and the surface stays smooth across the
        // boundary.
        const auto key = std::make_tuple(i, j % np, colour.r, colour.g, colour.b, tint);
        if (auto it = made.find(key); it != made.end()) return it->second;
        glm::vec3 n = slot(i, j);
        // Opposing quads can cancel each other's normals; the vertex then takes that of the quad
        // that first asked for it.
        n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::normalize(fn);
        m_.vertices.push_back({at(i, j), n, glm::vec4(colour, tint)});
        const uint32_t id = static_cast<uint32_t>(m_.vertices.size() - 1);
        made.emplace(key, id);
        return id;
    };
    for (int i = 0; i + 1 < nr; ++i)
        for (int j = 0; j < np; ++j) {
            const glm::vec3 fn = quadNormal(i, j);
            // A quad with no area, as between two coinciding rings, is skipped before `paint` is
            // called.
            if (glm::length(fn) < 1e-9f) continue;
            const Paint pt = paint(i, j);
            if (pt.hidden) continue;
            const int ids[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
            uint32_t v[4];
            for (int k = 0; k < 4; ++k) {
                // AcrossRings puts color2 on the corners of ring i + 1, AlongRing on those of
                // point j + 1. The comparison needs the unwrapped j + 1: in the last quad it
                // equals np, and wrapping happens later, in `vertex`.
                const bool second = (pt.fade == Fade::AcrossRings && ids[k][0] == i + 1) ||
                                    (pt.fade == Fade::AlongRing && ids[k][1] == j + 1);
                v[k] = vertex(ids[k][0], ids[k][1], second ? pt.color2 : pt.color, pt.tint, fn);
            }
            // Wound counter-clockwise seen from outside; a quad with two points in one (at a pole)
            // is one triangle.
            const bool flip =
                glm::dot(glm::cross(at(i, j + 1) - at(i, j), at(i + 1, j + 1) - at(i, j)), fn) < 0.0f;
            auto same = [&](int a, int b) {
                return glm::distance(at(ids[a][0], ids[a][1]), at(ids[b][0], ids[b][1])) < 1e-6f;
            };
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int t = 0; t < 2; ++t) {
                const int* tri = order + t * 3;
                if (same(tri[0], tri[1]) || same(tri[1], tri[2]) || same(tri[0], tri[2])) continue;
                for (int k = 0; k < 3; ++k) m_.indices.push_back(v[flip ? (4 - tri[k]) % 4 : tri[k]]);
            }
        }
    // A cap is a plain Face with its own vertices, so its rim is a hard edge. The neighbouring
    // ring's centre serves as the inside, which turns the cap away from the body. Only colour and
    // tint are taken from `paint` here; `hidden` and `fade` have no effect on caps.
    if (capFirst) Face(Outward(rings.front(), centre[1]), paint(-1, 0).color, paint(-1, 0).tint);
    if (capLast)
        Face(Outward(rings.back(), centre[static_cast<size_t>(nr - 2)]), paint(nr - 1, 0).color,
             paint(nr - 1, 0).tint);
}

// fromTop and toTop are fractions of the way from the top pole, 0, to the bottom pole, 1. From 0
// to 0.5 gives the upper half.
void MeshBuilder::Ellipsoid(glm::vec3 c, glm::vec3 r, int seg, int bands, glm::vec3 color, float tint,
                            float fromTop, float toTop) {
    seg = std::max(3, seg);
    bands = std::max(2, bands);
    std::vector<std::vector<glm::vec3>> rings;
    for (int b = 0; b <= bands; ++b) {
        const float v = fromTop + (toTop - fromTop) * static_cast<float>(b) / static_cast<float>(bands);
        const float phi = glm::pi<float>() * v, y = std::cos(phi), rr = std::sin(phi);
        std::vector<glm::vec3> ring;
        for (int k = 0; k < seg; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(seg);
            // The ring's radius is the sine of the angle from the top, so at a pole its points all
            // but coincide. The ring keeps its full point count, as Loft requires.
            ring.push_back(c + glm::vec3(std::cos(a) * rr * r.x, y * r.y, std::sin(a) * rr * r.z));
        }
        rings.push_back(std::move(ring));
    }
    Loft(
        rings,
        [&](int, int) {
            return Paint{color, tint};
        },
        fromTop > 1e-3f, toTop < 1.0f - 1e-3f);
}

namespace {
// A rounded rectangle on x-y around (0, 0): half sizes hx, hy, corner radius rc, `cs` steps a corner.
std::vector<glm::vec3> RoundedRect(float hx, float hy, float rc, int cs, float z) {
    std::vector<glm::vec3> pts;
    // Limiting the radius to the smaller half size keeps the corner centres from crossing over.
    rc = std::clamp(rc, 0.0f, std::min(hx, hy));
    const glm::vec2 corners[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        const glm::vec2 cc{corners[k].x * (hx - rc), corners[k].y * (hy - rc)};
        // Both ends of each arc are included, giving 4 * (cs + 1) points even for a radius of 0,
        // when they repeat. That fixed count lets outlines of different radii be lofted together.
        // With half sizes 1 and 0.5, radius 0.2 and one step, the first corner yields (1, 0.3) and
        // (0.8, 0.5).
        for (int s = 0; s <= cs; ++s) {
            const float a = glm::half_pi<float>() *
                            (static_cast<float>(k) + static_cast<float>(s) / static_cast<float>(cs));
            pts.push_back({cc.x + std::cos(a) * rc, cc.y + std::sin(a) * rc, z});
        }
    }
    return pts;
}
}  // namespace

void MeshBuilder::RoundedBox(glm::vec3 c, glm::vec3 s, float r, glm::vec3 color, float tint, int cornerSeg,
                             float yawDeg) {
    const glm::vec3 h = s * 0.5f;
    r = std::clamp(r, 0.0f, std::min({h.x, h.y, h.z}));
    // RoundedRect divides by the number of steps, so it needs at least one.
    cornerSeg = std::max(1, cornerSeg);
    const float yaw = glm::radians(yawDeg), cs = std::cos(yaw), sn = std::sin(yaw);
    // The ends are the rounded outline drawn in by the radius: the box's edges along z are round,
    // those across it bevelled.
    const float in = r * 0.7f, step = r * 0.3f;
    std::vector<std::vector<glm::vec3>> rings = {RoundedRect(h.x - in, h.y - in, r - in, cornerSeg, -h.z),
                                                 RoundedRect(h.x, h.y, r, cornerSeg, -h.z + step),
                                                 RoundedRect(h.x, h.y, r, cornerSeg, h.z - step),
                                                 RoundedRect(h.x - in, h.y - in, r - in, cornerSeg, h.z)};
    for (auto& ring : rings)
        for (auto& p : ring) p = c + glm::vec3(p.x * cs + p.z * sn, p.y, -p.x * sn + p.z * cs);
    Loft(rings, [&](int, int) { return Paint{color, tint}; });
}

// ---- shapes ----

namespace {

void BuildBox(MeshBuilder& b) {
    b.Box({0, 0, 0}, {1, 1, 1}, kWhite, 1.0f);
}

void BuildPlane(MeshBuilder& b) {
    // The unit square is cut into 8 by 8 quads, so it has vertices inside its edges as well as at
    // the corners.
    b.FlatGrid({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, kWhite, 1.0f, glm::vec2(1.0f / 8.0f));
}

void BuildTileOutline(MeshBuilder& b, int variant) {
    static const glm::vec3 colors[4] = {
        {0.95f, 0.95f, 0.95f}, {0.30f, 0.85f, 0.40f}, {0.90f, 0.28f, 0.25f}, {1.0f, 0.82f, 0.15f}};
    const int v = Wrap(variant, 4);
    // Variant 3 has a border twice as wide. The small height keeps the outline clear of a surface
    // at y = 0.
    const float w = v == 3 ? 0.09f : 0.045f, y = 0.02f;
    const glm::vec3 c = colors[v];
    b.FlatQuad({-0.5f, -0.5f}, {0.5f, -0.5f + w}, y, c, 1.0f);
    b.FlatQuad({-0.5f, 0.5f - w}, {0.5f, 0.5f}, y, c, 1.0f);
    // The side strips stop short of the front and back ones, so no two quads overlap in the same
    // plane at the corners.
    b.FlatQuad({-0.5f, -0.5f + w}, {-0.5f + w, 0.5f - w}, y, c, 1.0f);
    b.FlatQuad({0.5f - w, -0.5f + w}, {0.5f, 0.5f - w}, y, c, 1.0f);
    if (v == 1 || v == 2) b.FlatQuad({-0.2f, -0.2f}, {0.2f, 0.2f}, y, c, 1.0f);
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
        // The lower half is darker, which separates the two halves even without lighting.
        b.Face(Outward({p0, p1, bottom}, {0, 0, 0}), c * 0.8f, 1.0f);
    }
    // With four segments the band's corners fall at the same angles as the diamond's. At the
    // band's edges, 0.06 from the middle, the diamond has narrowed from 0.45 to 0.405, inside the
    // band's 0.4185.
    b.Cylinder({0, -0.06f, 0}, r * 0.93f, r * 0.93f, 0.12f, 4, kWhite, 0.0f);
}

void BuildTurntable(MeshBuilder& b) {
    // The two floor rings meet at radius 3.7 instead of overlapping, and they share 48 segments
    // with the disc so that the straight edges match.
    b.FlatRing(3.7f, 40.0f, 0.0f, 48, Hex(0xc9d2dc), 0.0f);  // the studio floor around the stage
    b.FlatRing(3.6f, 3.7f, 0.0f, 48, Hex(0x8d98a5), 0.0f);   // its shadowed foot
    b.Cylinder({0, 0, 0}, 3.6f, 3.6f, 0.2f, 48, kWhite, 1.0f);
    // The disc's top is at 0.2; the extra 0.005 keeps the band from flickering against it.
    b.FlatRing(3.25f, 3.45f, 0.205f, 48, Hex(0x2f6fb3), 0.0f);  // a band of the lot's blue
}

void BuildRing(MeshBuilder& b) {
    b.FlatRing(0.82f, 1.0f, 0.03f, 32, kWhite, 1.0f);
}

// Every kind the game names, in one place: its builder and what the renderer must know of it.
constexpr MeshKind kKinds[] = {
    {.name = game::mesh::kBox, .build = [](MeshBuilder& b, int) { BuildBox(b); }},
    {.name = game::mesh::kPlane, .build = [](MeshBuilder& b, int) { BuildPlane(b); }, .flat = true},
    {.name = game::mesh::kGround, .build = BuildGround, .flat = true},
    {.name = game::mesh::kPatch, .build = BuildPatch, .flat = true},
    {.name = game::mesh::kRoad, .build = BuildRoad, .flat = true},
    {.name = game::mesh::kKerb, .build = BuildKerb, .flat = true},
    {.name = game::mesh::kIsland, .build = BuildIsland, .flat = true},
    {.name = game::mesh::kMarking, .build = BuildMarking, .flat = true},
    {.name = game::mesh::kFence, .build = BuildFence},
    {.name = game::mesh::kPlanter, .build = BuildPlanter},
    {.name = game::mesh::kFlags, .build = [](MeshBuilder& b, int) { BuildFlags(b); }},
    {.name = game::mesh::kHand, .build = BuildHand},
    {.name = game::mesh::kSleeve, .build = BuildSleeve},
    {.name = game::mesh::kDesk, .build = [](MeshBuilder& b, int) { BuildDesk(b); }},
    {.name = game::mesh::kDeskWall, .build = [](MeshBuilder& b, int) { BuildDeskWall(b); }},
    // Published batches are built from their pieces; the builder is for a variant never published.
    {.name = game::mesh::kScenery, .build = [](MeshBuilder& b, int) { BuildBox(b); }},
    {.name = game::mesh::kTileOutline, .build = BuildTileOutline, .flat = true},
    {.name = game::mesh::kBayLines, .build = [](MeshBuilder& b, int) { BuildBayLines(b); }, .flat = true},
    {.name = game::mesh::kBuilding, .build = BuildBuilding, .unitBox = true},
    {.name = game::mesh::kLamp, .build = [](MeshBuilder& b, int) { BuildLamp(b); }},
    {.name = game::mesh::kTruck, .build = [](MeshBuilder& b, int) { BuildTruck(b); }},
    {.name = game::mesh::kCar, .build = BuildCar, .painted = true},
    {.name = game::mesh::kPerson, .build = BuildPerson, .painted = true, .walks = true},
    {.name = game::mesh::kProp, .build = BuildProp},
    {.name = game::mesh::kSign, .build = [](MeshBuilder& b, int) { BuildSign(b); }},
    {.name = game::mesh::kTree, .build = BuildTree},
    {.name = game::mesh::kMarker, .build = BuildMarker},
    {.name = game::mesh::kRing, .build = [](MeshBuilder& b, int) { BuildRing(b); }, .flat = true},
    {.name = game::mesh::kTurntable, .build = [](MeshBuilder& b, int) { BuildTurntable(b); }},
    // Life around the lot: the guide's flag, the lead light, the fair.
    {.name = game::mesh::kGuideFlag, .build = [](MeshBuilder& b, int) { BuildGuideFlag(b); }},
    {.name = game::mesh::kSearchlight, .build = BuildSearchlight},
    {.name = game::mesh::kFairground, .build = [](MeshBuilder& b, int) { BuildFairground(b); }, .flat = true},
    {.name = game::mesh::kFerrisStand, .build = [](MeshBuilder& b, int) { BuildFerrisStand(b); }},
    {.name = game::mesh::kFerrisWheel, .build = [](MeshBuilder& b, int) { BuildFerrisWheel(b); }},
    {.name = game::mesh::kGondola, .build = BuildGondola},
    {.name = game::mesh::kCarousel, .build = [](MeshBuilder& b, int) { BuildCarousel(b); }},
    {.name = game::mesh::kStage, .build = [](MeshBuilder& b, int) { BuildStage(b); }},
    {.name = game::mesh::kSpeaker, .build = [](MeshBuilder& b, int) { BuildSpeaker(b); }},
    {.name = game::mesh::kStall, .build = BuildStall},
    {.name = game::mesh::kDumpster, .build = BuildDumpster},
    {.name = game::mesh::kGarbageTruck, .build = [](MeshBuilder& b, int) { BuildGarbageTruck(b); }},
    {.name = game::mesh::kTent, .build = BuildTent},
    {.name = game::mesh::kCampfire, .build = [](MeshBuilder& b, int) { BuildCampfire(b); }},
    {.name = game::mesh::kBalloon, .build = BuildBalloon},
    {.name = game::mesh::kBeachBall, .build = BuildBeachBall},
    {.name = game::mesh::kFairArch, .build = [](MeshBuilder& b, int) { BuildFairArch(b); }},
    {.name = game::mesh::kStar, .build = [](MeshBuilder& b, int) { BuildStar(b); }},
};

}  // namespace

namespace {

// A published batch: every piece's mesh placed in the batch's space, as one part. False when the
// variant names no batch (or a batch names batches, which is not allowed).
bool BuildBatch(MeshData& m, int variant) {
    const std::vector<game::mesh::Piece>* pieces = game::mesh::FindBatch(variant);
    if (!pieces) return false;
    // The batch becomes a single part, so a piece's own parts are not carried over: its vertices
    // and indices are merged and its limbs no longer swing separately.
    m.parts.assign(1, MeshPart{});
    for (const game::mesh::Piece& p : *pieces) {
        // A batch inside a batch is refused here. Pieces already copied stay in `m`, so the caller
        // must discard it on false.
        if (p.variant >= game::mesh::kFirstBatch &&
            (p.kind == game::mesh::kGround || p.kind == game::mesh::kScenery))
            return false;
        // The piece arrives finished, with any unit-box scaling done, so its scale below applies
        // to that final shape.
        const MeshData piece = BuildMesh(p.kind, p.variant);
        const float r = glm::radians(p.yaw), cs = std::cos(r), sn = std::sin(r);
        auto turn = [&](glm::vec3 v) { return glm::vec3(v.x * cs + v.z * sn, v.y, -v.x * sn + v.z * cs); };
        glm::vec3 scale = p.scale;
        for (int k = 0; k < 3; ++k)
            if (std::abs(scale[k]) < 1e-6f) scale[k] = 1e-6f;  // flattened, never divided by zero
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (Vertex v : piece.vertices) {
            // Scale first, then turn, then move: the scale acts along the piece's own axes and the
            // turn about its own origin.
            v.position = p.position + turn(v.position * scale);
            // Normals are divided by the scale to stay perpendicular on stretched slopes. With a
            // scale of (2, 1, 1), a normal of (0.707, 0.707, 0) becomes about (0.447, 0.894, 0).
            v.normal = glm::normalize(turn(v.normal / scale));
            m.vertices.push_back(v);
        }
        // A piece's indices count from its own first vertex and are shifted past those already
        // merged.
        for (uint32_t i : piece.indices) m.indices.push_back(base + i);
    }
    // The part spans every index in `m`, which is why the mesh has to be empty on entry.
    m.parts[0].indexCount = static_cast<uint32_t>(m.indices.size());
    return true;
}

// The kind's own shape, or a box for a name the game does not give.
void BuildKind(MeshBuilder& b, MeshData& m, const MeshKind* k, int variant) {
    // A walking figure opens its own parts, one per limb; everything else is one still part.
    if (!k || !k->walks) b.BeginPart(Swing::None, {});
    if (k) {
        k->build(b, variant);
    } else {
        BuildBox(b);
        m.knownKind = false;
    }
    // Closes the last part, including the last limb of a walking figure, whose index count is not
    // set before this.
    b.Finish();
}

}  // namespace

// The result points into the constant table, so it stays valid and nobody frees it. An unknown
// name gives null, which callers have to handle.
const MeshKind* FindMeshKind(std::string_view name) {
    for (const MeshKind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

glm::vec3 DefaultPaint(const std::string& kind, int variant) {
    if (kind == game::mesh::kCar) {
        static const uint32_t paints[] = {0xc8302b, 0x2d62b8, 0xf0f0ee, 0x2e3136, 0xe3b51e,
                                          0x3c8f4a, 0xb8bcc2, 0xe06a1c, 0x5b2f86, 0x1d8a9a};
        // Each full hundred in the variant shifts the choice by three, so variants with the same
        // last two digits can differ in paint: 2 picks entry 2, while 102 picks 2 + 3 = entry 5.
        return Hex(paints[Wrap(variant % 100 + variant / 100 * 3, 10)]);
    }
    // Asks the same look function for the same variant, so the default paint follows the figure's
    // `top` colour.
    if (kind == game::mesh::kPerson) return LookOfPerson(variant).top;
    return glm::vec3(1.0f);
}

MeshData BuildMesh(const std::string& kind, int variant) {
    MeshData m;
    MeshBuilder b(m);
    const MeshKind* k = FindMeshKind(kind);
    const bool batch =
        (kind == game::mesh::kGround && variant >= game::mesh::kFirstBatch) || kind == game::mesh::kScenery;
    if (!batch) {
        BuildKind(b, m, k, variant);
    } else if (!BuildBatch(m, variant)) {
        // Not published: the country, or a box standing in for the missing scenery.
        m = MeshData{};
        BuildKind(b, m, k, 0);
        // The fallback ground still counts as a known kind, while the box shown for scenery does
        // not.
        m.knownKind = kind == game::mesh::kGround;
    }
    auto bounds = [&m] {
        // An empty mesh keeps its default bounds, as there is no first vertex to start from.
        if (m.vertices.empty()) return;
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (const auto& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.position);
            m.boundsMax = glm::max(m.boundsMax, v.position);
        }
    };
    bounds();
    if (k && k->unitBox) {
        // Buildings come one unit across and one high, standing on y = 0: the scene scales them to
        // the footprint and height it wants, like a box. The showroom's lit windows (variant 4) fit
        // the showroom's own box, so they lie on its glass at any scale.
        glm::vec3 lo = m.boundsMin, hi = m.boundsMax;
        if (Wrap(variant, 5) == 4) {
            MeshData showroom;
            MeshBuilder sb(showroom);
            // Variant 0 is built only to be measured. Fitting variant 4 to its own smaller bounds
            // would stretch the windows off the wall.
            BuildKind(sb, showroom, k, 0);
            lo = hi = showroom.vertices.front().position;
            for (const auto& v : showroom.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
        }
        // The minimum keeps a shape that is flat along one axis from dividing by zero.
        const glm::vec3 size = glm::max(hi - lo, glm::vec3(1e-3f));
        // The origin moves to the middle of the footprint at its lowest point. For bounds from
        // (-4, 0, -3) to (4, 5, 3) the size is (8, 5, 6), and the corner (4, 5, 3) becomes (0.5,
        // 1, 0.5).
        const glm::vec3 base{(lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f};
        for (auto& v : m.vertices) {
            v.position = (v.position - base) / size;
            // Normals under a non-uniform scale: divide by the scale, then normalise.
            v.normal = glm::normalize(v.normal * size);
        }
        // The vertices have moved, so the first bounds no longer fit. For variant 4 the new ones
        // cover the windows alone and need not fill the unit box.
        bounds();
    }
    return m;
}

}  // namespace app
