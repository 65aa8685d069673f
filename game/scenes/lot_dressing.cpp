#include "game/scenes/lot_dressing.h"

#include "engine/core/game_object.h"
#include "engine/render/render.h"
#include "game/ui/mesh_kinds.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <utility>

namespace game {
namespace {
using engine::GameObject;
using Dressing = TownData::Dressing;

// Surfaces lie a little apart in height: where two overlap in the data, the one above wins without
// flicker.
float SurfaceHeight(Dressing::Surface s) {
    switch (s) {
        case Dressing::Surface::Pavement:
            return 0.01f;
        case Dressing::Surface::Asphalt:
            return 0.0f;
        case Dressing::Surface::Road:
            return -0.005f;
        case Dressing::Surface::Grass:
        case Dressing::Surface::WheatField:
        case Dressing::Surface::PloughedField:
            break;
    }
    return -0.02f;
}

int SurfaceLook(Dressing::Surface s) {
    switch (s) {
        case Dressing::Surface::Asphalt:
            return mesh::kAsphalt;
        case Dressing::Surface::Pavement:
            return mesh::kPavement;
        case Dressing::Surface::Grass:
            return mesh::kGrass;
        case Dressing::Surface::WheatField:
            return mesh::kWheatField;
        case Dressing::Surface::PloughedField:
            return mesh::kPloughedField;
        case Dressing::Surface::Road:
            break;
    }
    return mesh::kGrass;
}

struct Rect {
    glm::vec2 from, to;
    bool Holds(glm::vec2 p) const { return p.x > from.x && p.x < to.x && p.y > from.y && p.y < to.y; }
};

// The country between the surfaces, as rectangles of grass: the square is cut along every surface's
// edges and every `cell` metres, and the cells no surface covers are joined along x while they take
// the same of the three shades of grass while no wider than a cell (light and fog are worked out at
// the corners, so no piece of ground is larger than a cell).
std::vector<std::pair<Rect, int>> CountryBetween(const Rect& square, const std::vector<Rect>& surfaces,
                                                 float cell) {
    std::vector<float> xs = {square.from.x, square.to.x}, zs = {square.from.y, square.to.y};
    for (float x = square.from.x + cell; x < square.to.x; x += cell) xs.push_back(x);
    for (float z = square.from.y + cell; z < square.to.y; z += cell) zs.push_back(z);
    for (const Rect& r : surfaces) {
        xs.push_back(std::clamp(r.from.x, square.from.x, square.to.x));
        xs.push_back(std::clamp(r.to.x, square.from.x, square.to.x));
        zs.push_back(std::clamp(r.from.y, square.from.y, square.to.y));
        zs.push_back(std::clamp(r.to.y, square.from.y, square.to.y));
    }
    for (auto* v : {&xs, &zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end(), [](float a, float b) { return b - a < 0.01f; }), v->end());
    }
    auto shade = [&](float x, float z) {
        const int i = static_cast<int>(std::floor((x - square.from.x) / cell)),
                  j = static_cast<int>(std::floor((z - square.from.y) / cell));
        const uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u;
        return static_cast<int>((h >> 4) % 3);
    };
    static const int kShades[3] = {mesh::kGrass, mesh::kGrassLight, mesh::kGrassDark};
    std::vector<std::pair<Rect, int>> out;
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
        size_t i = 0;
        while (i + 1 < xs.size()) {
            const glm::vec2 mid{(xs[i] + xs[i + 1]) * 0.5f, (zs[j] + zs[j + 1]) * 0.5f};
            const bool covered =
                std::any_of(surfaces.begin(), surfaces.end(), [&](const Rect& r) { return r.Holds(mid); });
            if (covered) {
                ++i;
                continue;
            }
            const int look = shade(mid.x, mid.y);
            size_t k = i + 1;
            while (k + 1 < xs.size()) {
                const glm::vec2 next{(xs[k] + xs[k + 1]) * 0.5f, mid.y};
                if (shade(next.x, next.y) != look || xs[k + 1] - xs[i] > cell + 0.01f ||
                    std::any_of(surfaces.begin(), surfaces.end(),
                                [&](const Rect& r) { return r.Holds(next); }))
                    break;
                ++k;
            }
            out.push_back({{{xs[i], zs[j]}, {xs[k], zs[j + 1]}}, kShades[look]});
            i = k;
        }
    }
    return out;
}

}  // namespace

std::vector<GameObject*> BuildLotDressing(engine::Scene& s, const TownData& d) {
    const Dressing& dr = d.dressing;
    // The ground: a square round the data's ground, its pieces in the square's unit space (the
    // object is scaled to the square), so the whole of it is one flat mesh without overlaps.
    const glm::vec2 gMin{d.groundMin.x, d.groundMin.z}, gMax{d.groundMax.x, d.groundMax.z};
    const glm::vec2 centre = (gMin + gMax) * 0.5f;
    const float side = std::max(gMax.x - gMin.x, gMax.y - gMin.y);
    const Rect square{centre - side * 0.5f, centre + side * 0.5f};
    auto unit = [&](glm::vec2 p, float y) {
        return glm::vec3((p.x - centre.x) / side, y, (p.y - centre.y) / side);
    };
    const glm::vec3 shrink{1.0f / side, 1.0f, 1.0f / side};

    std::vector<mesh::Piece> ground;
    std::vector<Rect> covered;
    // Every piece of ground at most kCell across: light and fog are worked out at its corners.
    constexpr float kCell = 32.0f;
    auto cells = [&](glm::vec2 from, glm::vec2 to, const std::function<void(glm::vec2, glm::vec2)>& each) {
        const glm::vec2 size = to - from;
        const int nx = std::max(1, static_cast<int>(std::ceil(size.x / kCell - 1e-4f)));
        const int nz = std::max(1, static_cast<int>(std::ceil(size.y / kCell - 1e-4f)));
        const glm::vec2 step = size / glm::vec2(static_cast<float>(nx), static_cast<float>(nz));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < nz; ++j) {
                const glm::vec2 a = from + step * glm::vec2(static_cast<float>(i), static_cast<float>(j));
                each(a, a + step);
            }
    };
    for (const Dressing::Area& a : dr.surfaces) {
        covered.push_back({a.from, a.to});
        cells(a.from, a.to, [&](glm::vec2 from, glm::vec2 to) {
            const glm::vec2 mid = (from + to) * 0.5f, size = to - from;
            if (a.look == Dressing::Surface::Road) {
                // A road's dashes run along its longer side (the road mesh runs along z).
                const bool alongX = (a.to.x - a.from.x) > (a.to.y - a.from.y);
                ground.push_back(
                    {mesh::kRoad, static_cast<int>(std::lround(alongX ? size.x : size.y)),
                     unit(mid, SurfaceHeight(a.look)), alongX ? 90.0f : 0.0f,
                     glm::vec3(alongX ? size.y : size.x, 1.0f, alongX ? size.x : size.y) * shrink});
            } else {
                ground.push_back({mesh::kPatch, SurfaceLook(a.look), unit(mid, SurfaceHeight(a.look)), 0.0f,
                                  glm::vec3(size.x, 1.0f, size.y) * shrink});
            }
        });
    }
    for (const auto& [r, look] : CountryBetween(square, covered, kCell)) {
        const glm::vec2 mid = (r.from + r.to) * 0.5f, size = r.to - r.from;
        ground.push_back(
            {mesh::kPatch, look, unit(mid, -0.02f), 0.0f, glm::vec3(size.x, 1.0f, size.y) * shrink});
    }
    // Kerbs, islands and paint lie on the ground too; in the square's space they keep their size
    // (turned by right angles only, so the square's scale does not bend them).
    auto along = [](const Dressing::Line& l, float& yaw, glm::vec2& mid) {
        const glm::vec2 dir = l.to - l.from;
        yaw = glm::degrees(std::atan2(dir.x, dir.y));
        mid = (l.from + l.to) * 0.5f;
        return glm::length(dir);
    };
    // Kerbs in lengths of at most 8 m: a long thin shape costs software GL for every tile its box
    // on the screen touches.
    const size_t firstOnTop = ground.size();
    for (const Dressing::Line& k : dr.kerbs) {
        float yaw;
        glm::vec2 mid;
        const float length = along(k, yaw, mid);
        if (length < 0.1f) continue;
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / 8.0f)));
        for (int i = 0; i < pieces; ++i) {
            const glm::vec2 at =
                k.from + (k.to - k.from) * ((static_cast<float>(i) + 0.5f) / static_cast<float>(pieces));
            ground.push_back({mesh::kKerb,
                              static_cast<int>(std::lround(length / static_cast<float>(pieces) * 10.0f)),
                              unit(at, 0.0f), yaw, shrink});
        }
    }
    for (const Dressing::Line& r : dr.islands) {
        const glm::vec2 size = r.to - r.from;
        ground.push_back({mesh::kIsland,
                          static_cast<int>(std::lround(size.x * 10.0f)) * 1000 +
                              static_cast<int>(std::lround(size.y * 10.0f)),
                          unit((r.from + r.to) * 0.5f, 0.0f), 0.0f, shrink});
    }
    for (const Dressing::Spot& m : dr.markings)
        ground.push_back({mesh::kMarking, m.look, unit(m.at, 0.0f), m.yaw, shrink});
    // What lies on top of the surfaces goes first in the mesh: the surfaces under it then fail the
    // depth test there instead of being shaded and painted over.
    std::rotate(ground.begin(), ground.begin() + static_cast<std::ptrdiff_t>(firstOnTop), ground.end());

    // What stands on the lot: fences, trees, planters and flags, in the lot's own space. What stands
    // well beyond the ground people walk on casts no shadow (drawing into the sun's shadow map costs
    // as much again, and there is little in the view out there for a shadow to fall on).
    std::vector<mesh::Piece> near, far;
    const glm::vec2 walkMin = glm::vec2(d.walkableMin.x, d.walkableMin.z) - 12.0f,
                    walkMax = glm::vec2(d.walkableMax.x, d.walkableMax.z) + 12.0f;
    auto stand = [&](mesh::Piece p) {
        const bool inside = p.position.x >= walkMin.x && p.position.x <= walkMax.x &&
                            p.position.z >= walkMin.y && p.position.z <= walkMax.y;
        (inside ? near : far).push_back(std::move(p));
    };
    for (const Dressing::Line& f : dr.fences) {
        float yaw;
        glm::vec2 mid;
        const float length = along(f, yaw, mid);
        // A fence's thin rails cast next to no shadow worth its place in the sun's map.
        if (length >= 0.1f)
            far.push_back(
                {mesh::kFence, static_cast<int>(std::lround(length * 10.0f)), {mid.x, 0.0f, mid.y}, yaw});
    }
    for (const glm::vec2& t : d.trees) stand({mesh::kTree, 0, {t.x, 0.0f, t.y}, 0.0f});
    auto spots = [&](const std::vector<Dressing::Spot>& list, const char* kind) {
        for (const Dressing::Spot& p : list) stand({kind, p.look, {p.at.x, 0.0f, p.at.y}, p.yaw});
    };
    spots(dr.trees, mesh::kTree);
    spots(dr.planters, mesh::kPlanter);
    spots(dr.flags, mesh::kFlags);

    std::vector<GameObject*> out;
    GameObject* groundObj = s.CreateGameObject("Ground");
    groundObj->SetActive(false);
    // The lot's tiles stand at y = 0; the ground lies a little below them.
    groundObj->transform()->SetLocalPosition({centre.x, std::min(d.groundMax.y, 0.0f) - 0.03f, centre.y});
    groundObj->transform()->SetLocalScale({side, 1.0f, side});
    mesh::Render(groundObj, mesh::kGround, mesh::PublishBatch(std::move(ground)));
    out.push_back(groundObj);
    // The scenery in squares of kChunk metres, a mesh each: what stands outside the view is not
    // drawn, and only the squares near the view go into the sun's shadow map.
    constexpr float kChunk = 40.0f;
    for (auto* part : {&near, &far}) {
        const bool casts = part == &near;
        std::map<std::pair<int, int>, std::vector<mesh::Piece>> chunks;
        for (mesh::Piece& p : *part)
            chunks[{static_cast<int>(std::floor(p.position.x / kChunk)),
                    static_cast<int>(std::floor(p.position.z / kChunk))}]
                .push_back(std::move(p));
        for (auto& [cell, pieces] : chunks) {
            GameObject* sceneryObj = s.CreateGameObject(
                fmt::format("{} {},{}", casts ? "Scenery" : "Far Scenery", cell.first, cell.second));
            sceneryObj->SetActive(false);
            mesh::Render(sceneryObj, mesh::kScenery, mesh::PublishBatch(std::move(pieces)))->castShadows =
                casts;
            out.push_back(sceneryObj);
        }
    }
    return out;
}

}  // namespace game
