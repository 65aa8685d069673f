// Meshes made in code: every kind the scenes name is built, well formed, and the looks differ where
// they must (vehicle types and models, tile looks, swinging limbs).
#include "app/meshes.h"

#include "game/ui/mesh_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

void ExpectWellFormed(const app::MeshData& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_FALSE(m.parts.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    uint32_t covered = 0;
    for (const auto& p : m.parts) {
        EXPECT_LE(p.firstIndex + p.indexCount, m.indices.size()) << what;
        covered += p.indexCount;
    }
    EXPECT_EQ(covered, m.indices.size()) << what << ": every triangle belongs to a part";
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
        EXPECT_GE(v.color.a, 0.0f);
        EXPECT_LE(v.color.a, 1.0f);
    }
}

glm::vec3 Size(const app::MeshData& m) {
    return m.boundsMax - m.boundsMin;
}

TEST(Meshes, EveryNamedKindIsBuiltAndWellFormed) {
    using namespace game::mesh;
    for (const char* kind : {kBox, kPlane, kGround, kRoad, kTileOutline, kBayLines, kTurntable, kBuilding,
                             kLamp, kTruck, kCar, kPerson, kProp, kSign, kTree, kMarker, kRing})
        for (int variant : {0, 1, 2, 3, 101, 204}) {
            const app::MeshData m = app::BuildMesh(kind, variant);
            EXPECT_TRUE(m.knownKind) << kind;
            ExpectWellFormed(m, std::string(kind) + " " + std::to_string(variant));
        }
}

TEST(Meshes, UnknownNamesStandInAsABox) {
    const app::MeshData m = app::BuildMesh("Spaceship", 3);
    EXPECT_FALSE(m.knownKind);
    ExpectWellFormed(m, "unknown");
    EXPECT_EQ(Size(m), glm::vec3(1.0f));
}

TEST(Meshes, OutwardNormalsOnTheUnitBox) {
    const app::MeshData m = app::BuildMesh("Box", 0);
    for (const auto& v : m.vertices)
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "normals point away from the centre";
}

TEST(Meshes, VehicleTypesDifferInShapeAndModelsInDetail) {
    const app::MeshData coupe = app::BuildMesh("Car", 0), sport = app::BuildMesh("Car", 100),
                        truck = app::BuildMesh("Car", 200);
    EXPECT_LT(Size(sport).y, Size(coupe).y) << "a sports car sits lower";
    EXPECT_GT(Size(truck).y, Size(coupe).y) << "a pickup stands taller";
    EXPECT_GT(Size(truck).z, Size(coupe).z) << "and is longer";
    for (int type = 0; type < 3; ++type) {
        const app::MeshData a = app::BuildMesh("Car", type * 100), b = app::BuildMesh("Car", type * 100 + 1);
        EXPECT_TRUE(Size(a) != Size(b) || a.vertices.size() != b.vertices.size()) << "type " << type;
        // Cars face +z and stand on the ground.
        EXPECT_NEAR(a.boundsMin.y, 0.0f, 0.02f);
        EXPECT_GT(Size(a).z, Size(a).x);
    }
    std::set<std::tuple<float, float, float>> paints;
    for (int v : {0, 1, 2, 3, 100, 101, 200, 201}) {
        const glm::vec3 p = app::DefaultPaint("Car", v);
        paints.insert({p.r, p.g, p.b});
    }
    EXPECT_GE(paints.size(), 6u) << "models get different paint when the material is left white";
}

TEST(Meshes, BuildingsComeInAUnitBoxStandingOnTheGround) {
    for (int v = 0; v < 4; ++v) {
        const app::MeshData m = app::BuildMesh("Building", v);
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMax.y, 1.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, 1.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMax.z - m.boundsMin.z, 1.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMin.x + m.boundsMax.x, 0.0f, 1e-4f) << v;
    }
}

TEST(Meshes, PeopleHaveFourSwingingLimbs) {
    const app::MeshData m = app::BuildMesh("Person", 0);
    std::set<app::Swing> swings;
    for (const auto& p : m.parts)
        if (p.swing != app::Swing::None) {
            swings.insert(p.swing);
            EXPECT_GT(p.indexCount, 0u);
            EXPECT_GT(p.pivot.y, 0.5f) << "limbs swing from hips and shoulders";
        }
    EXPECT_EQ(swings.size(), 4u);
    // Seen from high above people must not be lost beside the cars: taller than a coupe's roof and
    // about as broad as a car is half wide, yet under the marker a customer carries at 2.4 m.
    const float coupeRoof = Size(app::BuildMesh("Car", 0)).y;
    EXPECT_GT(Size(m).y, coupeRoof + 0.4f);
    EXPECT_LT(Size(m).y, 2.3f);
    EXPECT_GT(Size(m).x, 0.8f);
}

TEST(Meshes, TheFourTileLooksHaveTheirOwnColours) {
    std::set<std::tuple<float, float, float>> colours;
    for (int v = 0; v < 4; ++v) {
        const glm::vec3 c = app::BuildMesh("TileOutline", v).vertices.front().color;
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 4u);
}

}  // namespace
