// Ray casts and overlap queries: the nearest hit, layer masks, lengths, shapes and scale, switched
// off colliders, triggers, colliders that belong to a body.
#include "physics_test_util.h"

#include "engine/core/scene_manager.h"

#include <cmath>

using namespace engine;
using physics_test::PhysicsScene;

namespace {

class RaycastTest : public PhysicsScene {
  protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        near = Box("Near", {0, 0, 5}, glm::vec3(1.0f), 1);  // front face at z = 4.5
        far = Box("Far", {0, 0, 10}, glm::vec3(2.0f), 2);   // front face at z = 9
    }
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

struct MaskCase {
    const char* what;
    float maxDistance;
    uint32_t mask;
    const char* expected;  // object name, or nullptr for a miss
    float distance;
};

TEST_F(RaycastTest, NearestHitAmongTheLayersOfTheMask) {
    const MaskCase cases[] = {
        {"all layers, unlimited", INFINITY, kAllLayers, "Near", 4.5f},
        {"only the far box's layer", INFINITY, LayerBit(2), "Far", 9.0f},
        {"both layers named", INFINITY, LayerBit(1) | LayerBit(2), "Near", 4.5f},
        {"a layer nobody is on", INFINITY, LayerBit(3), nullptr, 0},
        {"empty mask", INFINITY, 0u, nullptr, 0},
        {"too short to reach", 4.4f, kAllLayers, nullptr, 0},
        {"just long enough", 4.6f, kAllLayers, "Near", 4.5f},
        {"short ray past a masked-out box", 9.5f, LayerBit(2), "Far", 9.0f},
        {"zero length", 0.0f, kAllLayers, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) {
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.gameObject->name, c.expected);
        EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<BoxCollider>());
        EXPECT_EQ(hit.transform, hit.gameObject->transform());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    auto hits = world->RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, near);
    EXPECT_EQ(hits[1].gameObject, far);
    EXPECT_NEAR(hits[1].distance, 9.0f, 1e-3f);
    EXPECT_EQ(world->RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, INFINITY, LayerBit(2)).size(), 1u);
}

TEST_F(RaycastTest, SwitchedOffCollidersAreNeverHit) {
    RaycastHit hit;
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(world->Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject, far);

    near->GetComponent<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(world->Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject, near);

    near->SetActive(false);
    ASSERT_TRUE(world->Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject, far);

    // Deactivating a parent hides the child's collider too.
    GameObject* parent = scene.CreateGameObject("Parent");
    far->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    EXPECT_FALSE(world->Raycast(ray, hit));
    parent->SetActive(true);
    near->SetActive(true);
    ASSERT_TRUE(world->Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject, near);

    scene.Destroy(near);
    scene.Tick(0.02f);
    ASSERT_TRUE(world->Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject, far);
}

TEST_F(RaycastTest, CollidersFollowTheirTransformWithoutAStep) {
    RaycastHit hit;
    near->transform()->SetPosition({0, 5, 5});  // out of the ray's way
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject, far);
    ASSERT_TRUE(world->Raycast(Ray{{0, 5, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject, near);

    // Scale grows the box: 1 unit at scale 4 has its face at z = 3.
    near->transform()->SetPosition({0, 0, 5});
    near->transform()->SetLocalScale({4, 4, 4});
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);

    // Rotation: a long thin box turned a quarter around y blocks a ray along x.
    GameObject* bar = Box("Bar", {20, 0, 0}, {0.2f, 1, 6});
    ASSERT_FALSE(world->Raycast(Ray{{20, 0, -5}, {1, 0, 0}}, hit, 10.0f));
    bar->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ASSERT_TRUE(world->Raycast(Ray{{14, 0, 0}, {1, 0, 0}}, hit, 10.0f));
    EXPECT_EQ(hit.gameObject, bar);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST_F(RaycastTest, ChangedSizeAndCentreCountFromTheNextFrame) {
    auto* box = near->GetComponent<BoxCollider>();
    box->size = {1, 1, 3};
    box->center = {0, 0, -1};  // face at 5 - 1 - 1.5 = 2.5
    scene.Tick(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(RaycastTest, SpheresAndCapsules) {
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform()->SetPosition({5, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 1.5f;
    GameObject* pill = scene.CreateGameObject("Pill");
    pill->transform()->SetPosition({-5, 0, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 4.0f;
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.gameObject, ball);
    EXPECT_NEAR(hit.distance, 3.5f, 2e-3f);
    // Down onto the capsule standing up: its top is 2 above its centre.
    ASSERT_TRUE(world->Raycast(Ray{{-5, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject, pill);
    EXPECT_NEAR(hit.distance, 8.0f, 2e-3f);
    // From the side, the round wall of the standing capsule.
    ASSERT_TRUE(world->Raycast(Ray{{0, 1.2f, 0}, {-1, 0, 0}}, hit));
    EXPECT_EQ(hit.gameObject, pill);
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);
    // Above the cylinder part, the cap curves away: at 1.8 up the cap is sqrt(0.25 - 0.09) = 0.4 wide.
    ASSERT_TRUE(world->Raycast(Ray{{0, 1.8f, 0}, {-1, 0, 0}}, hit));
    EXPECT_NEAR(hit.distance, 4.6f, 2e-3f);
    EXPECT_FALSE(world->Raycast(Ray{{0, 2.1f, 0}, {-1, 0, 0}}, hit));
    // Lying along x the capsule is 4 long: its end is 2 from the centre.
    cap->direction = 0;
    scene.Tick(0.02f);
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {-1, 0, 0}}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 2e-3f);
}

TEST_F(RaycastTest, TriggersOnlyWhenAsked) {
    GameObject* zone = Box("Zone", {0, 0, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    RaycastHit hit;
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    ASSERT_TRUE(world->Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject, near);
    ASSERT_TRUE(world->Raycast(ray, hit, INFINITY, kAllLayers, true));
    EXPECT_EQ(hit.gameObject, zone);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(RaycastTest, CollidersOfABodyReportTheirOwnObjectAndLayer) {
    GameObject* car = scene.CreateGameObject("Car");
    car->transform()->SetPosition({0, 0, 3});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* bumper = Box("Bumper", {0, 0, 0}, {2, 1, 0.5f}, 4);
    bumper->transform()->SetParent(car->transform(), false);
    bumper->transform()->SetLocalPosition({0, 0, -1});  // face at 3 - 1 - 0.25
    GameObject* roof = Box("Roof", {0, 0, 0}, {2, 0.2f, 2}, 5);
    roof->transform()->SetParent(car->transform(), false);
    roof->transform()->SetLocalPosition({0, 1, 0});

    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject, bumper);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
    // The roof's layer alone: the ray down finds the roof, and nothing when the layer is left out.
    ASSERT_TRUE(world->Raycast(Ray{{0, 5, 3}, {0, -1, 0}}, hit, INFINITY, LayerBit(5)));
    EXPECT_EQ(hit.gameObject, roof);
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, INFINITY, ~LayerBit(4)));
    EXPECT_EQ(hit.gameObject, near);  // past the body, through the gap under the roof
    // Moving the body moves its colliders.
    car->transform()->SetPosition({0, 0, 2});
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, INFINITY, LayerBit(4)));
    EXPECT_NEAR(hit.distance, 0.75f, 1e-3f);
    // A trigger under the body stands apart from its compound yet still names the body it rides on.
    GameObject* sensor = Box("Sensor", {0, 0, 0}, {1, 1, 1}, 6);
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    sensor->transform()->SetParent(car->transform(), false);
    sensor->transform()->SetLocalPosition({0, 3, 0});
    ASSERT_TRUE(world->Raycast(Ray{{0, 3, -5}, {0, 0, 1}}, hit, INFINITY, LayerBit(6), true));
    EXPECT_EQ(hit.gameObject, sensor);
    EXPECT_EQ(hit.rigidbody, rb);
    auto all = world->RaycastAll(Ray{{0, 3, -5}, {0, 0, 1}}, INFINITY, LayerBit(6), true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].rigidbody, rb);
    // A collider with no body anywhere above it names none.
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, INFINITY, LayerBit(1)));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RaycastTest, OverlapBoxFindsWhatTouchesIt) {
    auto found = world->OverlapBox({0, 0, 5}, {0.2f, 0.2f, 0.2f});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), near);
    EXPECT_EQ(world->OverlapBox({0, 0, 7.5f}, {0.4f, 0.4f, 3.0f}).size(), 2u);
    EXPECT_EQ(world->OverlapBox({0, 0, 7.5f}, {0.4f, 0.4f, 3.0f}, glm::quat(1, 0, 0, 0), LayerBit(2)).size(),
              1u);
    EXPECT_TRUE(world->OverlapBox({0, 0, 7.2f}, {0.4f, 0.4f, 0.4f}).empty());
    EXPECT_TRUE(world->OverlapSphere({0, 0, 7.5f}, 1.2f).empty());
    EXPECT_EQ(world->OverlapSphere({0, 0, 8.0f}, 1.2f).size(), 1u);  // reaches the far box at 9
}

TEST_F(RaycastTest, BadRaysMissQuietly) {
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, hit));
    EXPECT_FALSE(world->Raycast(Ray{{0, 0, 0}, {NAN, 0, 1}}, hit));
    EXPECT_FALSE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, -3.0f));
    EXPECT_FALSE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, NAN));
    // A direction that is not unit length is normalised.
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 7}}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 5}, {0, 0, 1}}, hit));  // from the near box's centre
    EXPECT_EQ(hit.gameObject, far);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

// Long rays over a lot full of turned boxes of all sizes agree with a brute-force slab test of every
// box: no hit is missed, none is invented far away, and distances and normals are exact.
TEST(RaycastAccuracy, LongRaysAgreeWithABruteForceCheck) {
    Scene scene("Accuracy");
    auto* world = scene.AddSystem<PhysicsWorld>();
    struct Box {
        glm::vec3 c;
        glm::quat q;
        glm::vec3 h;
    };
    std::vector<Box> boxes;
    uint32_t seed = 12345;
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 size(rnd(0.3f, 4), rnd(0.3f, 4), rnd(0.3f, 4));
        const Box b{{rnd(-50, 50), rnd(0, 3), rnd(-50, 50)},
                    glm::angleAxis(rnd(0, 6.28f), glm::vec3(0, 1, 0)),
                    size * 0.5f};
        GameObject* go = scene.CreateGameObject("B");
        go->transform()->SetPositionAndRotation(b.c, b.q);
        go->AddComponent<BoxCollider>()->size = size;
        boxes.push_back(b);
    }
    auto truth = [&](const Ray& r, glm::vec3& normal) {
        float best = INFINITY;
        for (const Box& b : boxes) {
            const glm::quat iq = glm::inverse(b.q);
            const glm::vec3 o = iq * (r.origin - b.c), d = iq * r.direction;
            float t0 = 0.0f, t1 = INFINITY;
            int axis = -1;
            for (int a = 0; a < 3; ++a) {
                float ta = (-b.h[a] - o[a]) / d[a], tb = (b.h[a] - o[a]) / d[a];
                if (ta > tb) std::swap(ta, tb);
                if (ta > t0) {
                    t0 = ta;
                    axis = a;
                }
                t1 = std::min(t1, tb);
            }
            if (axis >= 0 && t0 <= t1 && t0 < best) {
                best = t0;
                normal = glm::vec3(0.0f);
                normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
                normal = b.q * normal;
            }
        }
        return best;
    };
    const glm::vec3 eyes[] = {{-60, 40, -60}, {0, 80, 0}, {70, 2, 10}};
    int hits = 0;
    for (const glm::vec3& eye : eyes)
        for (int i = 0; i < 300; ++i) {
            const Ray r{eye, glm::normalize(glm::vec3(rnd(-50, 50), rnd(0, 1), rnd(-50, 50)) - eye)};
            glm::vec3 n;
            const float want = truth(r, n);
            RaycastHit hit;
            const bool got = world->Raycast(r, hit);
            ASSERT_EQ(got, std::isfinite(want)) << "ray " << i << " from " << eye.x << "," << eye.y;
            if (!got) continue;
            ++hits;
            EXPECT_NEAR(hit.distance, want, 1e-3f);
            EXPECT_NEAR(glm::dot(hit.normal, n), 1.0f, 1e-4f);
        }
    EXPECT_GT(hits, 100);  // the check saw plenty of hits
}

// Spheres and capsules of every axis, turned and scaled, against a check that walks along each ray in
// small steps and asks whether the point is inside.
TEST(RaycastAccuracy, RoundShapesAgreeWithSteppingAlongTheRay) {
    Scene scene("Round");
    auto* world = scene.AddSystem<PhysicsWorld>();
    struct Shape {
        glm::vec3 a, b;  // the axis segment in world space (a == b for a sphere)
        float r;
    };
    std::vector<Shape> shapes;
    uint32_t seed = 99;
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 40; ++i) {
        GameObject* go = scene.CreateGameObject("S");
        const glm::vec3 c(rnd(-15, 15), rnd(-2, 2), rnd(-15, 15));
        const glm::quat q =
            glm::angleAxis(rnd(0, 6.28f), glm::normalize(glm::vec3(rnd(-1, 1), 1, rnd(-1, 1))));
        const float scale = rnd(0.5f, 2.0f);
        go->transform()->SetPositionAndRotation(c, q);
        go->transform()->SetLocalScale(glm::vec3(scale));
        if (i % 4 == 0) {
            auto* s = go->AddComponent<SphereCollider>();
            s->radius = rnd(0.2f, 1.5f);
            shapes.push_back({c, c, s->radius * scale});
        } else {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = rnd(0.2f, 1.0f);
            cap->height = rnd(2.0f * cap->radius, 5.0f);
            cap->direction = i % 3;
            glm::vec3 axis(0.0f);
            axis[cap->direction] = 1.0f;
            const float half = (cap->height * 0.5f - cap->radius) * scale;
            shapes.push_back({c - q * axis * half, c + q * axis * half, cap->radius * scale});
        }
    }
    auto inside = [](const Shape& s, const glm::vec3& p) {
        const glm::vec3 ab = s.b - s.a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (s.a + ab * t)) <= s.r;
    };
    constexpr float kStep = 0.004f;
    auto truth = [&](const Ray& r) {
        float best = INFINITY;
        for (const Shape& s : shapes) {
            // Only where the ray passes the shape's bounding sphere.
            const glm::vec3 mid = (s.a + s.b) * 0.5f;
            const float br = glm::length(s.b - s.a) * 0.5f + s.r;
            const float along = glm::dot(mid - r.origin, r.direction);
            const float miss2 = glm::dot(mid - r.origin, mid - r.origin) - along * along;
            if (miss2 > br * br) continue;
            const float half = std::sqrt(br * br - miss2);
            for (float t = std::max(0.0f, along - half); t <= along + half; t += kStep)
                if (inside(s, r.GetPoint(t))) {
                    best = std::min(best, t);
                    break;
                }
        }
        return best;
    };
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 eye(rnd(-30, 30), 20.0f, -30.0f);
        const Ray r{eye, glm::normalize(glm::vec3(rnd(-15, 15), rnd(-2, 2), rnd(-15, 15)) - eye)};
        const float want = truth(r);
        RaycastHit hit;
        const bool got = world->Raycast(r, hit);
        if (got && std::isfinite(want)) {
            ++hits;
            EXPECT_NEAR(hit.distance, want, 2.0f * kStep) << "ray " << i;
            // The normal points out of the shape at the hit point.
            EXPECT_GT(glm::dot(hit.normal, -r.direction), 0.0f);
        } else if (got != std::isfinite(want)) {
            ADD_FAILURE() << "ray " << i << (got ? " hit nothing the check found" : " missed a shape");
        }
    }
    EXPECT_GT(hits, 60);  // the check saw plenty of hits
}

TEST(PhysicsActiveScene, QueriesGoToTheActiveScene) {
    SceneManager::ClearRegistry();
    SceneManager::Register("RayScene", [](Scene& s) {
        GameObject* go = s.CreateGameObject("Wall");
        go->transform()->SetPosition({0, 0, 4});
        go->AddComponent<BoxCollider>();
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("RayScene"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    SceneManager::Shutdown(false);
    SceneManager::ClearRegistry();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace
