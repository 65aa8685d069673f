// A person's head turns to what it looks at and its right arm to what its hand reaches for, within
// what a body allows and as far as the weights say.
#include "app/meshes.h"
#include "app/renderer.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace app {
namespace {

MeshPart PartOf(Swing swing) {
    const MeshData m = BuildMesh("Person", 0);
    for (const MeshPart& p : m.parts)
        if (p.swing == swing) return p;
    ADD_FAILURE() << "no such part";
    return {};
}

// Where the part's rest direction ends up: the head's forward (+z), the arm's hanging (-y).
glm::vec3 Turned(const MeshPart& p, const DrawItem& d, glm::vec3 rest) {
    return glm::normalize(glm::vec3(TargetMatrix(p, d) * glm::vec4(rest, 0.0f)));
}

float Degrees(glm::vec3 a, glm::vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST(PersonPose, TheHeadTurnsToWhatItLooksAtWithinANecksReach) {
    const MeshPart head = PartOf(Swing::Head);
    struct Case {
        const char* what;
        glm::vec3 target;  // in the figure's own space, which here is the world's
        float weight;
        float turned;  // degrees the face turns from straight ahead
    };
    const glm::vec3 eyes = head.pivot + glm::vec3(0, 0.1f, 0);
    const Case cases[] = {
        {"no weight: straight ahead", eyes + glm::vec3(-3, 0, 3), 0.0f, 0.0f},
        {"45 degrees to the side", eyes + glm::vec3(-3, 0, 3) - glm::vec3(0, 0.1f, 0), 1.0f, 45.0f},
        {"half the weight, half the turn", eyes + glm::vec3(-3, 0, 3) - glm::vec3(0, 0.1f, 0), 0.5f, 22.5f},
        {"a weight past 1 counts as 1", eyes + glm::vec3(-3, 0, 3) - glm::vec3(0, 0.1f, 0), 5.0f, 45.0f},
        {"straight behind: as far as a neck goes", head.pivot + glm::vec3(0.01f, 0, -4), 1.0f, 70.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawItem d{};
        d.model = glm::mat4(1.0f);
        d.lookAt = c.target;
        d.lookWeight = c.weight;
        EXPECT_NEAR(Degrees(Turned(head, d, {0, 0, 1}), {0, 0, 1}), c.turned, 0.5f);
    }
    // The figure's own turn is taken into account: a figure facing -x looks to its own left.
    DrawItem d{};
    d.model = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 1, 0));
    d.lookAt = glm::vec3(d.model * glm::vec4(head.pivot + glm::vec3(3, 0, 3), 1.0f));
    d.lookWeight = 1.0f;
    const glm::vec3 f = Turned(head, d, {0, 0, 1});
    EXPECT_NEAR(Degrees(f, {1, 0, 1}), 0.0f, 0.5f);
}

TEST(PersonPose, TheRightArmReachesForTheHandsTarget) {
    const MeshPart arm = PartOf(Swing::RightArm);
    const MeshPart left = PartOf(Swing::LeftArm);
    DrawItem d{};
    d.model = glm::mat4(1.0f);
    d.reachFor = arm.pivot + glm::vec3(0, 0, 2);  // straight ahead at shoulder height
    d.reachWeight = 5.0f;                         // the game's weight of 5 is all the way
    EXPECT_NEAR(Degrees(Turned(arm, d, {0, -1, 0}), {0, 0, 1}), 0.0f, 0.5f);
    d.reachWeight = 0.5f;
    EXPECT_NEAR(Degrees(Turned(arm, d, {0, -1, 0}), {0, -1, 0}), 45.0f, 0.5f);
    // Only the right arm reaches; the pivot stays where the shoulder is.
    EXPECT_EQ(TargetMatrix(left, d), glm::mat4(1.0f));
    const glm::vec3 shoulder = glm::vec3(TargetMatrix(arm, d) * glm::vec4(arm.pivot, 1.0f));
    EXPECT_LT(glm::length(shoulder - arm.pivot), 1e-4f);
    d.reachWeight = 0.0f;
    EXPECT_EQ(TargetMatrix(arm, d), glm::mat4(1.0f));
}

}  // namespace
}  // namespace app
