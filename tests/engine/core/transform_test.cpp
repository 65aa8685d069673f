/*
 * Checks the conventions and the parent links of Transform: angles in degrees, +z as forward, yaw
 * turning it toward +x, and what a change of parent does to local and world values. Each test
 * builds its own Scene, which creates the objects, and compares positions and directions with a
 * small tolerance because they come out of float rotations.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
    const glm::vec3 cases[] = {{0, 90, 0}, {30, 45, 0}, {10, 200, 15}, {0, 0, 0}, {350, 10, 5}};
    for (auto e : cases) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        // Different angle triples can describe the same rotation, so the test compares where two
        // axes end up instead of the angles; two axes are enough to fix a rotation.
        ExpectNear(EulerToQuat(back) * glm::vec3(0, 0, 1), EulerToQuat(e) * glm::vec3(0, 0, 1));
        ExpectNear(EulerToQuat(back) * glm::vec3(0, 1, 0), EulerToQuat(e) * glm::vec3(0, 1, 0));
    }
    ExpectNear(QuatToEuler(EulerToQuat({0, 270, 0})), {0, 270, 0}, 1e-3f);
}

TEST(Transform, YawTurnsForwardTowardRight) {
    Scene s;
    Transform* t = s.CreateGameObject("A")->transform();
    t->SetEulerAngles({0, 90, 0});
    ExpectNear(t->forward(), {1, 0, 0});
    t->SetEulerAngles({90, 0, 0});
    ExpectNear(t->forward(), {0, -1, 0});
}

TEST(Transform, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    Scene s;
    Transform* p = s.CreateGameObject("P")->transform();
    Transform* c = s.CreateGameObject("C")->transform();
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    c->SetPosition({10, 0, 5});
    c->SetParent(p, true);
    ExpectNear(c->position(), {10, 0, 5});
    // The parent's yaw of 90 maps its local x to world -z. The child lies 5 along world +z from
    // the parent, which is -5 on local x.
    ExpectNear(c->localPosition(), {-5, 0, 0});
    p->SetPosition({0, 0, 0});
    ExpectNear(c->position(), {0, 0, 5});
    // Without keeping the world pose, the local values stay and the world pose changes.
    Transform* d = s.CreateGameObject("D")->transform();
    d->SetLocalPosition({0, 0, 1});
    d->SetParent(p, false);
    // Local +z points along world +x under this parent, which now stands at the origin.
    ExpectNear(d->position(), {1, 0, 0});
    EXPECT_EQ(p->childCount(), 2);
    c->SetParent(nullptr);
    EXPECT_EQ(p->childCount(), 1);
    // The local position was (-5, 0, 0), so an unchanged world position shows that SetParent keeps
    // the world pose by default.
    ExpectNear(c->position(), {0, 0, 5});
}

TEST(Transform, RefusesACycle) {
    Scene s;
    Transform* a = s.CreateGameObject("A")->transform();
    Transform* b = s.CreateGameObject("B", a)->transform();
    // B is already a child of A, so this would close a loop; the call changes neither link.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST(Transform, LookAtFacesTheTarget) {
    Scene s;
    Transform* t = s.CreateGameObject("A")->transform();
    t->SetPosition({1, 0, 1});
    t->LookAt({1, 0, 10});
    ExpectNear(t->forward(), {0, 0, 1});
    // The argument is a point, not a direction: seen from (1, 0, 1) it lies along -x, which is a
    // yaw of 270.
    t->LookAt({-5, 0, 1});
    ExpectNear(t->forward(), {-1, 0, 0});
    ExpectNear(t->eulerAngles(), {0, 270, 0}, 1e-3f);
}

}  // namespace
