// Meshes made in code: every kind the scenes name is built, well formed, and the looks differ where
// they must (vehicle types and models, tile looks, swinging limbs).
#include "app/meshes.h"

#include "app/renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "game/ui/mesh_kinds.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Builds meshes with app::BuildMesh from a kind and a variant number, then measures their
// vertices, indices, parts and bounds without drawing anything. ExpectWellFormed holds the rules
// that apply to any mesh, and its ASSERTs leave only the helper, so the calling test goes on to
// its next mesh. SideProfile turns a vehicle into a row of heights and Distance compares two such
// rows. Luma and Wears pick out people's vertices by colour. The last test goes one step further,
// putting meshes into a scene and reading the draw items the renderer collects from it.
void ExpectWellFormed(const app::MeshData& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_FALSE(m.parts.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    // Every index is checked before a test below uses one to look up a vertex, as SideProfile does
    // without a check of its own.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    uint32_t covered = 0;
    for (const auto& p : m.parts) {
        EXPECT_LE(p.firstIndex + p.indexCount, m.indices.size()) << what;
        covered += p.indexCount;
    }
    // The parts' counts must add up to the whole index buffer: with 36 indices, parts of 24 and 6
    // would leave two triangles in no part, and the sum of 30 shows it.
    EXPECT_EQ(covered, m.indices.size()) << what << ": every triangle belongs to a part";
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
        EXPECT_GE(v.color.a, 0.0f);
        EXPECT_LE(v.color.a, 1.0f);
    }
}

// Takes the bounds stored in the mesh rather than walking the vertices, so the size tests below
// also depend on BuildMesh filling those bounds correctly.
glm::vec3 Size(const app::MeshData& m) {
    return m.boundsMax - m.boundsMin;
}

TEST(Meshes, EveryNamedKindIsBuiltAndWellFormed) {
    using namespace game::mesh;
    // 27 kinds by 6 variants makes 162 meshes. The variants go past the looks a kind is known to
    // have, since 101 and 204 are asked of a kerb as well as a car, so a kind has to accept any of
    // these numbers and still return a well formed mesh.
    for (const char* kind :
         {kBox,   kPlane,  kGround,  kRoad,    kTileOutline, kBayLines, kTurntable, kBuilding, kLamp,
          kTruck, kCar,    kPerson,  kProp,    kSign,        kTree,     kMarker,    kRing,     kKerb,
          kFence, kIsland, kMarking, kPlanter, kFlags,       kHand,     kSleeve,    kDesk,     kDeskWall})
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

// A published batch is its pieces placed as asked (moved, turned about y, scaled), one part; a
// variant nobody published stands in as the country (a ground) or a box flagged unknown.
TEST(Meshes, ABatchPlacesItsPiecesAndAnUnpublishedOneStandsIn) {
    // Each piece gives its kind, its variant, its position, its turn in degrees and its scale. The
    // first box is longer on x than on z, so a lost turn would show in the bounds as x 8..12
    // instead of 9..11.
    const int v =
        game::mesh::PublishBatch({{game::mesh::kBox, 0, {10.0f, 0.5f, 0.0f}, 90.0f, {4.0f, 1.0f, 2.0f}},
                                  {game::mesh::kBox, 0, {-3.0f, 0.5f, 5.0f}, 0.0f, glm::vec3(1.0f)}});
    EXPECT_EQ(v,
              game::mesh::PublishBatch({{game::mesh::kBox, 0, {10.0f, 0.5f, 0.0f}, 90.0f, {4.0f, 1.0f, 2.0f}},
                                        {game::mesh::kBox, 0, {-3.0f, 0.5f, 5.0f}, 0.0f, glm::vec3(1.0f)}}))
        << "the same pieces, the same mesh";
    const app::MeshData m = app::BuildMesh(game::mesh::kScenery, v);
    EXPECT_TRUE(m.knownKind);
    ExpectWellFormed(m, "batch");
    ASSERT_EQ(m.parts.size(), 1u);
    // Both pieces are plain boxes, so the batch must hold exactly two boxes' worth of indices; a
    // piece dropped or added twice changes the count.
    EXPECT_EQ(m.indices.size(), 2 * app::BuildMesh("Box", 0).indices.size());
    // The first box, 4 long on x turned to run along z: x 9..11, z -2..2; the second a unit box.
    EXPECT_NEAR(m.boundsMax.x, 11.0f, 1e-4f);
    // The second box sets this side: centre -3 less half its unit width gives -3.5. It also sets
    // the far z below, 5 + 0.5 = 5.5, while the near z of -2 comes from the turned first box.
    EXPECT_NEAR(m.boundsMin.x, -3.5f, 1e-4f);
    EXPECT_NEAR(m.boundsMin.z, -2.0f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.z, 5.5f, 1e-4f);
    // The first half of the vertices is the first box, since both pieces have the same number and
    // the batch keeps their order. Its centre is subtracted so that the dot product measures
    // outward from the box and not from the origin; a normal left unturned while its box turned
    // would fail on some corners.
    for (size_t i = 0; i < m.vertices.size() / 2; ++i) {
        const app::Vertex& p = m.vertices[i];
        EXPECT_GT(glm::dot(p.normal, p.position - glm::vec3(10.0f, 0.5f, 0.0f)), 0.0f)
            << "normals still point out";
    }
    // This relies on nothing in the process having published a batch under this number. The same
    // number is then asked of a ground, which must still count as a known kind.
    const app::MeshData lost = app::BuildMesh(game::mesh::kScenery, game::mesh::kFirstBatch + 12345);
    EXPECT_FALSE(lost.knownKind);
    EXPECT_EQ(Size(lost), glm::vec3(1.0f));
    const app::MeshData country = app::BuildMesh(game::mesh::kGround, game::mesh::kFirstBatch + 12345);
    EXPECT_TRUE(country.knownKind);
    EXPECT_NEAR(Size(country).x, 1.0f, 1e-4f);
}

TEST(Meshes, OutwardNormalsOnTheUnitBox) {
    const app::MeshData m = app::BuildMesh("Box", 0);
    // The box is centred on the origin, so a vertex's own position serves as the outward
    // direction: at the corner (0.5, 0.5, 0.5) a normal of (1, 0, 0) gives 0.5, and one turned
    // inward gives -0.5.
    for (const auto& v : m.vertices)
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "normals point away from the centre";
}

// A car's side view: its height along its length, in `bins` steps from the nose (+z) to the tail,
// from points along the triangles' edges.
std::vector<float> SideProfile(const app::MeshData& m, int bins = 24) {
    // Bins start at ground level, so a stretch that no edge crosses reads as height 0.
    std::vector<float> h(static_cast<size_t>(bins), 0.0f);
    const float front = m.boundsMax.z, length = m.boundsMax.z - m.boundsMin.z;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            // The remainder closes the triangle: edges run 0 to 1, 1 to 2 and 2 back to 0.
            const glm::vec3 a = m.vertices[m.indices[t + e]].position,
                            b = m.vertices[m.indices[t + (e + 1) % 3]].position;
            // Seventeen points per edge let a long edge, such as that of a flat roof, fill the
            // bins between its ends; corners alone would leave gaps. Edges are enough, because at
            // any place along the length a triangle's highest point lies on one of them.
            for (int k = 0; k <= 16; ++k) {
                const glm::vec3 p = a + (b - a) * (k / 16.0f);
                // Bins are shares of the vehicle's own length, so long and short vehicles compare
                // bin by bin. In a 4.8 long car a point 0.6 behind the nose gives 0.6 / 4.8 * 24 =
                // bin 3. The very tail gives 24, one past the end, and the clamp brings it back to
                // 23.
                const int i = std::clamp(static_cast<int>((front - p.z) / length * bins), 0, bins - 1);
                h[static_cast<size_t>(i)] = std::max(h[static_cast<size_t>(i)], p.y);
            }
        }
    return h;
}

// Root mean square difference of two profiles, in the unit of the heights: if every bin differs by
// 0.1 the result is 0.1. Loops over the length of `a`, so `b` must have at least as many bins.
float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(d / static_cast<float>(a.size()));
}

TEST(Meshes, TheThreeVehicleTypesAreToldApartBySilhouetteAlone) {
    constexpr int kModels = 3;
    const char* names[3] = {"coupe", "sports car", "pickup"};
    std::vector<float> mean[3];
    float lowest[3], highest[3];
    for (int type = 0; type < 3; ++type) {
        lowest[type] = 1e9f;
        highest[type] = 0.0f;
        // Must match SideProfile's default of 24 bins, since the profiles are added to it index by
        // index.
        mean[type].assign(24, 0.0f);
        for (int model = 0; model < kModels; ++model) {
            // A car's variant packs its type in the hundreds and its model in the rest: 201 is
            // model 1 of type 2, the pickup.
            const app::MeshData m = app::BuildMesh("Car", type * 100 + model);
            const std::vector<float> p = SideProfile(m);
            for (size_t i = 0; i < p.size(); ++i) mean[type][i] += p[i] / kModels;
            lowest[type] = std::min(lowest[type], Size(m).y);
            highest[type] = std::max(highest[type], Size(m).y);
            // About 4.5 m long (a pickup longer, still inside a 5.6 m bay), facing +z, on the ground.
            const float length = Size(m).z;
            if (type == 2) {
                EXPECT_GT(length, 5.0f) << names[type] << " " << model;
                EXPECT_LT(length, 5.6f) << names[type] << " " << model;
            } else {
                EXPECT_NEAR(length, 4.5f, 0.35f) << names[type] << " " << model;
            }
            EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.02f);
            EXPECT_LT(Size(m).x, 2.3f);
        }
    }
    // Heights do not overlap: every sports car sits below every family car, every pickup above.
    EXPECT_LT(highest[1] + 0.15f, lowest[0]);
    // The gaps are measured between extremes, the tallest of one type against the lowest of the
    // next, so a single model out of line fails the test even when the averages are well apart.
    EXPECT_LT(highest[0] + 0.25f, lowest[2]);
    // Each model's side view is nearer its own type's than any other type's.
    for (int type = 0; type < 3; ++type)
        for (int model = 0; model < kModels; ++model) {
            const std::vector<float> p = SideProfile(app::BuildMesh("Car", type * 100 + model));
            for (int other = 0; other < 3; ++other) {
                if (other == type) continue;
                // The factor asks for a clear margin: a model 0.10 from its own type's mean must
                // be more than 0.15 from each other mean.
                EXPECT_LT(Distance(p, mean[type]) * 1.5f, Distance(p, mean[other]))
                    << names[type] << " " << model << " looks like a " << names[other];
            }
        }
    // The pickup's open bed: behind the cab the side view drops well below the roof.
    const std::vector<float> pickup = SideProfile(app::BuildMesh("Car", 200));
    const float roof = *std::max_element(pickup.begin(), pickup.end());
    // The last 8 of 24 bins are the rear third. With a roof at 1.8, nothing there may reach 1.35.
    EXPECT_LT(*std::max_element(pickup.end() - 8, pickup.end()), roof * 0.75f);
}

TEST(Meshes, ModelsOfATypeDifferAndPaintDiffers) {
    for (int type = 0; type < 3; ++type)
        for (int model = 0; model < 3; ++model) {
            // The wrap pairs 0 with 1, 1 with 2 and 2 with 0, which is every pair of three models.
            const int a = type * 100 + model, b = type * 100 + (model + 1) % 3;
            EXPECT_GT(Distance(SideProfile(app::BuildMesh("Car", a)), SideProfile(app::BuildMesh("Car", b))),
                      0.02f)
                << a << " and " << b << " share a side view";
        }
    std::set<std::tuple<float, float, float>> paints;
    for (int v : {0, 1, 2, 3, 100, 101, 200, 201}) {
        const glm::vec3 p = app::DefaultPaint("Car", v);
        paints.insert({p.r, p.g, p.b});
    }
    // Eight variants are asked and six different paints are enough, so up to two may repeat a
    // colour.
    EXPECT_GE(paints.size(), 6u) << "models get different paint when the material is left white";
}

TEST(Meshes, BuildingsComeInAUnitBoxStandingOnTheGround) {
    for (int v = 0; v < 4; ++v) {
        const app::MeshData m = app::BuildMesh("Building", v);
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMax.y, 1.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, 1.0f, 1e-4f) << v;
        EXPECT_NEAR(m.boundsMax.z - m.boundsMin.z, 1.0f, 1e-4f) << v;
        // The two edges add up to twice the centre's offset, so a sum of zero means the building
        // is centred on x.
        EXPECT_NEAR(m.boundsMin.x + m.boundsMax.x, 0.0f, 1e-4f) << v;
    }
}

TEST(Meshes, PeopleStandAboutOnePointEightWithAHeadASeventhOfThat) {
    for (int variant : {0, 1, 4, 7, 100, 103}) {
        const app::MeshData m = app::BuildMesh("Person", variant);
        SCOPED_TRACE(variant);
        std::set<app::Swing> swings;
        for (const auto& p : m.parts)
            if (p.swing != app::Swing::None) {
                // A set, so two parts with the same swing count once and the five below are five
                // different limbs.
                swings.insert(p.swing);
                EXPECT_GT(p.indexCount, 0u);
                EXPECT_GT(p.pivot.y, 0.8f) << "limbs swing from hips and shoulders, the head from the neck";
            }
        EXPECT_EQ(swings.size(), 5u);  // two legs, two arms and the head
        const float height = Size(m).y;
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.01f);
        EXPECT_NEAR(height, 1.8f, 0.05f);
        // The head (its skin, under the hair) is as tall as twice its top's height over its widest
        // point, its middle.
        const glm::vec3 skin = app::LookOfPerson(variant).skin;
        float widest = 0.0f, top = 0.0f;
        for (const auto& v : m.vertices) {
            // The height limit keeps out bare hands and arms, which share the skin colour. The
            // exact colour comparison needs the mesh to store the look's skin unchanged.
            if (v.position.y < 1.5f || glm::vec3(v.color) != skin) continue;
            top = std::max(top, v.position.y);
            widest = std::max(widest, std::abs(v.position.x));
        }
        float middle = 0.0f;
        int n = 0;
        for (const auto& v : m.vertices)
            if (v.position.y > 1.5f && glm::vec3(v.color) == skin &&
                std::abs(v.position.x) > widest * 0.99f) {
                // Averages the height of the vertices within one percent of the widest point,
                // which gives the level of the head's middle even if several vertices share that
                // width.
                middle += v.position.y;
                ++n;
            }
        ASSERT_GT(n, 0);
        middle /= static_cast<float>(n);
        // For a height of 1.8 a seventh is about 0.257. A middle at 1.60 and a top at 1.73 give 2
        // * 0.13 = 0.26, inside the ten percent allowed.
        EXPECT_NEAR(2.0f * (top - middle), height / 7.0f, height / 7.0f * 0.1f);
    }
}

// Weighted brightness with green counting most; the weights add up to 1, so white gives 1 and
// black 0.
float Luma(const glm::vec4& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// True when at least one vertex has this colour within a small tolerance and an alpha of exactly
// 0; a vertex of the right colour with any other alpha does not count.
bool Wears(const app::MeshData& m, glm::vec3 colour) {
    for (const auto& v : m.vertices)
        if (glm::length(glm::vec3(v.color) - colour) < 1e-4f && v.color.a == 0.0f) return true;
    return false;
}

TEST(Meshes, TheHandGamesCustomerHasNoRightArmOfTheirOwn) {
    std::set<app::Swing> swings;
    // Adding kReachingLooks to a look's number asks for that same person without the right arm, so
    // the clothes must still match look 2.
    for (const auto& p : app::BuildMesh("Person", app::kReachingLooks + 2).parts) swings.insert(p.swing);
    EXPECT_FALSE(swings.count(app::Swing::RightArm));
    EXPECT_TRUE(swings.count(app::Swing::LeftArm));
    EXPECT_TRUE(Wears(app::BuildMesh("Person", app::kReachingLooks + 2), app::LookOfPerson(2).top));
}

TEST(Meshes, APersonWearsTheirLookWithAFaceInFrontAndHairOnTop) {
    for (int variant : {0, 1, 2, 3, 4, 5, 6, 100, 101}) {
        SCOPED_TRACE(variant);
        const app::PersonLook look = app::LookOfPerson(variant);
        const app::MeshData m = app::BuildMesh("Person", variant);
        EXPECT_TRUE(Wears(m, look.skin));
        EXPECT_TRUE(Wears(m, look.hair));
        EXPECT_TRUE(Wears(m, look.top));
        EXPECT_TRUE(Wears(m, look.bottoms));
        // Dark eyes on the front of the head (people face +z), none on the back.
        int front = 0, back = 0;
        // Starts at the first vertex and moves up during the loop, which therefore has to update
        // it before the eye filter skips a vertex.
        const app::Vertex* crown = &m.vertices.front();
        for (const auto& v : m.vertices) {
            if (v.position.y > crown->position.y) crown = &v;
            if (v.position.y < 1.62f || v.position.y > 1.72f || Luma(v.color) > 0.15f) continue;
            // Without this, dark hair at eye level on the back of the head would be counted as
            // eyes there.
            if (glm::length(glm::vec3(v.color) - look.hair) < 1e-4f) continue;  // dark hair is not a face
            (v.position.z > 0.05f ? front : back) += 1;
        }
        EXPECT_GE(front, 8) << "two eyes";
        EXPECT_EQ(back, 0);
        EXPECT_EQ(glm::vec3(crown->color), look.hair) << "hair covers the crown";
    }
}

TEST(Meshes, SalespeopleWearOneUniformAndCustomersOthers) {
    const glm::vec3 uniform = app::LookOfPerson(app::kSalesLooks).top;
    std::set<std::tuple<float, float, float>> faces;
    for (int k = 0; k < 6; ++k) {
        const app::PersonLook l = app::LookOfPerson(app::kSalesLooks + k);
        EXPECT_TRUE(l.uniform);
        EXPECT_EQ(l.top, uniform);
        EXPECT_EQ(l.bottoms, app::LookOfPerson(app::kSalesLooks).bottoms);
        // The key mixes one channel of skin, one of hair and the hair style, so people who differ
        // in any of these count as different faces.
        faces.insert({l.skin.r, l.hair.g, static_cast<float>(l.hairStyle)});
    }
    EXPECT_GE(faces.size(), 4u) << "salespeople are told apart by their faces";
    std::set<std::tuple<float, float, float>> tops;
    for (int v = 0; v < app::kCustomerLooks; ++v) {
        const app::PersonLook l = app::LookOfPerson(v);
        EXPECT_FALSE(l.uniform);
        // The distance is taken across red, green and blue together, so a top may match the
        // uniform in one channel as long as the others set it well apart.
        EXPECT_GT(glm::length(l.top - uniform), 0.25f) << "customer " << v << " looks like staff";
        tops.insert({l.top.r, l.top.g, l.top.b});
    }
    EXPECT_EQ(tops.size(), static_cast<size_t>(app::kCustomerLooks)) << "every customer look its own top";
}

TEST(Meshes, TheFourTileLooksHaveTheirOwnColours) {
    std::set<std::tuple<float, float, float>> colours;
    for (int v = 0; v < 4; ++v) {
        // Only the first vertex is read, so that vertex has to carry the look's own colour.
        const glm::vec3 c = app::BuildMesh("TileOutline", v).vertices.front().color;
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 4u);
}

// The renderer takes what a mesh is from the kinds' table, not from names of its own: flat things
// cast no shadow and draw after what stands, cars and people take their paint when left white,
// only people walk.
TEST(Meshes, TheRendererTreatsEachKindAsTheTableSays) {
    using namespace game::mesh;
    // Runs before the scene is made, so that the objects below start from a reset engine.
    testsupport::ResetEngine();
    engine::Scene scene("Kinds");
    const glm::vec4 red{1, 0, 0, 1}, white{1.0f};
    struct Case {
        const char* mesh;
        glm::vec4 colour;
        bool painted, flat, walks;
    };
    // The red car is the counterpart of the white one: a colour set on the material must survive,
    // and only white gives way to the default paint.
    const Case cases[] = {
        {kCar, white, true, false, false},         {kCar, red, false, false, false},
        {kPerson, white, true, false, true},       {kGround, white, false, true, false},
        {kTileOutline, white, false, true, false}, {kBox, white, false, false, false},
        {kBuilding, white, false, false, false},   {"Spaceship", white, false, false, false},
    };
    for (const Case& c : cases) {
        engine::GameObject* go = scene.CreateGameObject(c.mesh);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = c.mesh;
        r->variant = 101;
        r->material.color = c.colour;
        // Every object gets the same walking speed, even the box and the building, so a walkSpeed
        // of 0 below can only come from the kind and not from a missing animator.
        go->AddComponent<engine::Animator>()->SetFloat("Speed", 1.5f);
    }
    const std::vector<app::DrawItem> items = app::CollectDrawItems(scene);
    ASSERT_EQ(items.size(), std::size(cases));
    for (size_t i = 0; i < items.size(); ++i) {
        const Case& c = cases[i];
        const app::DrawItem& d = items[i];
        // Items must come back in the order the objects were created; otherwise each would be
        // checked against another kind's row. Flat things are marked by their flag and not moved
        // to the end of this list.
        ASSERT_EQ(d.renderer->mesh, c.mesh);
        const glm::vec4 expected = c.painted ? glm::vec4(app::DefaultPaint(c.mesh, 101), 1.0f) : c.colour;
        EXPECT_EQ(d.color, expected) << c.mesh;
        EXPECT_EQ(d.flat, c.flat) << c.mesh;
        EXPECT_EQ(d.castShadows, !c.flat) << c.mesh;
        EXPECT_EQ(d.walkSpeed, c.walks ? 1.5f : 0.0f) << c.mesh;
    }
    // If a default paint were white, the painted rows above would pass even with no paint applied.
    EXPECT_NE(app::DefaultPaint(kCar, 101), glm::vec3(1.0f));
    EXPECT_NE(app::DefaultPaint(kPerson, 101), glm::vec3(1.0f));
}

}  // namespace
