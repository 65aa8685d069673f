// The lot's ground is one flat mesh of pieces: every part of its square covered once (software GL
// pays for every layer over most of the screen), each surface of the data where the data puts it,
// and what stands on the lot in the scenery.
#include "game/scenes/lot_dressing.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "game/scenes/town_data.h"
#include "game/ui/mesh_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace game {
namespace {

struct Area {
    glm::vec2 from, to;
    int look;
};

// The flat surfaces of a ground batch as rectangles in the ground square's unit space.
std::vector<Area> Surfaces(const std::vector<mesh::Piece>& pieces) {
    std::vector<Area> out;
    for (const mesh::Piece& p : pieces) {
        if (p.kind != mesh::kPatch && p.kind != mesh::kRoad) continue;
        const bool turned = std::abs(std::abs(p.yaw) - 90.0f) < 1e-3f;
        const glm::vec2 half =
            glm::vec2(turned ? p.scale.z : p.scale.x, turned ? p.scale.x : p.scale.z) * 0.5f;
        const glm::vec2 at{p.position.x, p.position.z};
        out.push_back({at - half, at + half, p.kind == mesh::kRoad ? -1 : p.variant});
    }
    return out;
}

float Overlap(const Area& a, const Area& b) {
    const glm::vec2 lo = glm::max(a.from, b.from), hi = glm::min(a.to, b.to);
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

const mesh::Piece* Near(const std::vector<mesh::Piece>& pieces, const std::string& kind, glm::vec3 at) {
    for (const mesh::Piece& p : pieces)
        if (p.kind == kind && glm::distance(p.position, at) < 1e-3f) return &p;
    return nullptr;
}

struct Lot {
    TownData data;
    engine::Scene scene{"Dressing"};
    const std::vector<mesh::Piece>* ground = nullptr;
    std::vector<mesh::Piece> scenery;  // near and far
    engine::GameObject* groundObject = nullptr;
    explicit Lot(TownData d) : data(std::move(d)) {
        for (engine::GameObject* go : BuildLotDressing(scene, data)) {
            const auto* r = go->GetComponent<engine::MeshRenderer>();
            if (r->mesh == mesh::kGround) {
                ground = mesh::FindBatch(r->variant);
                groundObject = go;
            }
            if (r->mesh == mesh::kScenery)
                for (const mesh::Piece& p : *mesh::FindBatch(r->variant)) scenery.push_back(p);
        }
    }
};

TownData Small() {
    TownData d;
    d.groundMin = {-50.0f, -0.2f, -20.0f};
    d.groundMax = {50.0f, 0.0f, 20.0f};  // not square: the ground is the square round it
    using S = TownData::Dressing::Surface;
    d.dressing.surfaces = {{S::Asphalt, {-10, -5}, {10, 5}},
                           {S::Pavement, {-10, 5}, {10, 8}},
                           {S::Road, {30, -50}, {36, 50}},  // runs out of the square
                           {S::WheatField, {-50, -50}, {-30, 50}}};
    d.dressing.trees = {{{0, 20}, 1, 0}};
    return d;
}

TEST(LotDressing, TheGroundCoversItsSquareOnceWithEverySurfaceInItsPlace) {
    for (const bool shipped : {false, true}) {
        SCOPED_TRACE(shipped ? "the shipped lot" : "a small lot");
        Lot lot(shipped ? LoadTownData(std::string(FORECOURT_SOURCE_DIR) + "/data/town.json") : Small());
        ASSERT_NE(lot.ground, nullptr);
        const std::vector<Area> areas = Surfaces(*lot.ground);
        float total = 0.0f;
        for (size_t i = 0; i < areas.size(); ++i) {
            // Inside the unit square (a road running past its edge is cut there).
            const glm::vec2 lo = glm::max(areas[i].from, glm::vec2(-0.5f)),
                            hi = glm::min(areas[i].to, glm::vec2(0.5f));
            total += std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
            for (size_t k = i + 1; k < areas.size(); ++k)
                EXPECT_LT(Overlap(areas[i], areas[k]), 1e-6f) << "pieces " << i << " and " << k << " overlap";
        }
        EXPECT_NEAR(total, 1.0f, 1e-3f) << "the square is covered, without gaps";
        // Light and fog are worked out at the corners: no piece more than 32 m across.
        const float side = lot.groundObject->transform()->localScale().x;
        for (const Area& a : areas) {
            EXPECT_LE((a.to.x - a.from.x) * side, 32.01f);
            EXPECT_LE((a.to.y - a.from.y) * side, 32.01f);
        }
        // The object is scaled to the square round the data's ground, on its centre.
        const glm::vec3 size = lot.data.groundMax - lot.data.groundMin;
        const glm::vec3 scale = lot.groundObject->transform()->localScale();
        EXPECT_FLOAT_EQ(scale.x, std::max(size.x, size.z));
        EXPECT_FLOAT_EQ(scale.z, scale.x);
    }
}

TEST(LotDressing, EachSurfaceOfTheDataLiesWhereTheDataPutsItAndTheTreesStandInTheScenery) {
    Lot lot(Small());
    ASSERT_NE(lot.ground, nullptr);
    // The square is 100 m across round (0, 0): the asphalt 20 by 10 m in the middle.
    const mesh::Piece* asphalt = nullptr;
    for (const mesh::Piece& p : *lot.ground)
        if (p.kind == mesh::kPatch && p.variant == mesh::kAsphalt) asphalt = &p;
    ASSERT_NE(asphalt, nullptr);
    EXPECT_NEAR(asphalt->position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(asphalt->scale.x, 0.2f, 1e-5f);
    EXPECT_NEAR(asphalt->scale.z, 0.1f, 1e-5f);
    const mesh::Piece* road = nullptr;
    for (const mesh::Piece& p : *lot.ground)
        if (p.kind == mesh::kRoad) road = &p;
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->variant, 25) << "each length of road knows its metres, for its dashes";
    const mesh::Piece* tree = Near(lot.scenery, mesh::kTree, {0.0f, 0.0f, 20.0f});
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->variant, 1);
}

}  // namespace
}  // namespace game
