// Navigation: building the mesh, agents walking around boxes at their speed, stopping and resuming,
// obstacles put down mid-route, switched-off agents, unreachable and off-mesh goals.
#include "engine/nav/navigation.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_reset.h"

#include <DetourCrowd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class NavTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        nav = scene.AddSystem<NavMeshSystem>();
        nav->AddWalkableBox({-20, -1, -20}, {20, 0, 20});
    }
    void TearDown() override { Time::timeScale = 1.0f; }

    NavMeshAgent* Agent(const std::string& name, glm::vec3 pos) {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(pos);
        return go->AddComponent<NavMeshAgent>();
    }
    NavMeshObstacle* Obstacle(glm::vec3 pos, glm::vec3 size, bool enabled = true) {
        GameObject* go = scene.CreateGameObject("Obstacle");
        go->transform()->SetPosition(pos);
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->size = size;
        o->SetEnabled(enabled);
        return o;
    }
    // Runs frames until `done` or the time is up; `each` sees every frame.
    bool RunUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            scene.Tick(kFrame);
            if (each) each();
            if (done && done()) return true;
        }
        return false;
    }
    static float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
    static bool Arrived(NavMeshAgent* a, glm::vec3 goal, float within = 0.3f) {
        return Flat(a->transform()->position(), goal) < within && !a->pathPending();
    }

    Scene scene{"NavTest"};
    NavMeshSystem* nav = nullptr;
};

TEST_F(NavTest, BuildNeedsGroundAndSamplesNearestPoints) {
    NavMeshSystem empty;
    EXPECT_FALSE(empty.Build());
    EXPECT_FALSE(empty.isBuilt());
    glm::vec3 out;
    EXPECT_FALSE(empty.SamplePosition({0, 0, 0}, out, 5.0f));

    nav->AddStaticObstacle({0, 1, 0}, {2, 1, 2}, 0.0f);
    ASSERT_TRUE(nav->Build());
    ASSERT_TRUE(nav->SamplePosition({5, 3, 5}, out, 5.0f));
    EXPECT_NEAR(out.y, 0.0f, 0.2f);
    EXPECT_NEAR(out.x, 5.0f, 0.01f);
    // Inside the building: the nearest walkable point keeps an agent's radius from its wall.
    ASSERT_TRUE(nav->SamplePosition({0, 0, 1.5f}, out, 5.0f));
    EXPECT_GE(std::max(std::abs(out.x), std::abs(out.z)), 2.0f + nav->agentRadius - 0.25f);
    // Past the lot's edge, beyond the distance asked for.
    EXPECT_FALSE(nav->SamplePosition({40, 0, 0}, out, 5.0f));
    EXPECT_TRUE(nav->SamplePosition({22, 0, 0}, out, 5.0f));
    EXPECT_LT(out.x, 20.0f);
}

TEST_F(NavTest, ReachesAGoalAroundABoxNeverFasterThanItsSpeed) {
    nav->AddStaticObstacle({0, 1, 0}, {0.5f, 1, 8}, 0.0f);  // a wall across the way
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    a->speed = 3.0f;
    const glm::vec3 goal(10, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    glm::vec3 prev = a->transform()->position();
    float travelled = 0.0f, fastest = 0.0f, fastestReported = 0.0f;
    bool hitWall = false;
    const bool arrived = RunUntil(
        30.0f, [&] { return Arrived(a, goal); },
        [&] {
            const glm::vec3 p = a->transform()->position();
            const float step = Flat(p, prev);
            travelled += step;
            fastest = std::max(fastest, step / kFrame);
            fastestReported = std::max(fastestReported, glm::length(a->velocity()));
            if (std::abs(p.x) < 0.5f + 0.2f && std::abs(p.z) < 8.0f + 0.2f) hitWall = true;
            prev = p;
        });
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(hitWall);
    EXPECT_GT(travelled, 2.0f * std::sqrt(100.0f + 64.0f) - 1.0f);  // round the end of the wall
    EXPECT_LE(fastest, a->speed * 1.02f);
    EXPECT_LE(fastestReported, a->speed * 1.001f);
    EXPECT_GT(fastest, a->speed * 0.9f);  // and it did walk at about its speed
}

TEST_F(NavTest, PathStateWhileWalkingAndOnArrival) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_FLOAT_EQ(a->remainingDistance(), 0.0f);
    ASSERT_TRUE(a->SetDestination({10, 0, 5}));
    EXPECT_TRUE(a->pathPending());
    RunUntil(0.1f, nullptr);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    const float first = a->remainingDistance();
    EXPECT_NEAR(first, std::sqrt(400.0f + 25.0f), 1.0f);
    RunUntil(1.0f, nullptr);
    EXPECT_LT(a->remainingDistance(), first - 2.5f);
    ASSERT_TRUE(RunUntil(20.0f, [&] { return !a->hasPath(); }));
    EXPECT_LT(a->remainingDistance(), 0.1f);
    EXPECT_LT(glm::length(a->velocity()), 1e-3f);
    EXPECT_LT(Flat(a->transform()->position(), {10, 0, 5}), 0.1f);
    EXPECT_NEAR(a->destination().x, 10.0f, 0.01f);
}

TEST_F(NavTest, AskingForTheSameGoalEveryFrameStillArrives) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    const glm::vec3 goal(10, 0, 3);
    EXPECT_TRUE(RunUntil(
        15.0f, [&] { return Arrived(a, goal, 0.1f); }, [&] { EXPECT_TRUE(a->SetDestination(goal)); }));
    // Once there, asking again leaves it standing there.
    RunUntil(0.5f, nullptr, [&] { a->SetDestination(goal); });
    EXPECT_LT(Flat(a->transform()->position(), goal), 0.1f);
    EXPECT_LT(glm::length(a->velocity()), 0.2f);
}

TEST_F(NavTest, ACrowdCrossingItselfGetsThroughWithoutPilingUp) {
    ASSERT_TRUE(nav->Build());
    // Two files of ten walk towards each other and swap sides.
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 10; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const float z = -6.75f + 1.5f * static_cast<float>(i);
            agents.push_back(Agent("Walker", {12.0f * side, 0, z}));
            goals.push_back({-12.0f * side, 0, z});
            ASSERT_TRUE(agents.back()->SetDestination(goals.back()));
        }
    float closest = 1e9f;
    const bool all = RunUntil(
        40.0f,
        [&] {
            for (size_t i = 0; i < agents.size(); ++i)
                if (Flat(agents[i]->transform()->position(), goals[i]) > 0.6f) return false;
            return true;
        },
        [&] {
            for (size_t i = 0; i < agents.size(); ++i)
                for (size_t j = i + 1; j < agents.size(); ++j)
                    closest = std::min(closest, Flat(agents[i]->transform()->position(),
                                                     agents[j]->transform()->position()));
        });
    EXPECT_TRUE(all);
    EXPECT_GT(closest, 0.4f);  // they brush past, never walk through each other (radius 0.4 each)
}

TEST_F(NavTest, OnlyAgentsWithSomewhereToGoSteerAroundOthers) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-5, 0, 0});
    Agent("Bystander", {0, 0, 3});
    auto avoids = [&] {
        dtCrowd* crowd = nav->detourCrowd();
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            if (ag->active && ag->params.userData == a)
                return (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
        }
        ADD_FAILURE() << "the walker is not in the crowd";
        return false;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool avoids;
    };
    const Step steps[] = {
        {"placed, no destination", [] {}, false},
        {"walking",
         [&] {
             ASSERT_TRUE(a->SetDestination({5, 0, 0}));
         },
         true},
        {"stopped", [&] { a->SetStopped(true); }, false},
        {"resumed", [&] { a->SetStopped(false); }, true},
        {"arrived", [&] { ASSERT_TRUE(RunUntil(10.0f, [&] { return !a->hasPath(); })); }, false},
        {"sent on again",
         [&] {
             ASSERT_TRUE(a->SetDestination({-5, 0, 0}));
         },
         true},
        {"told not to avoid", [&] { a->avoidOthers = false; }, false},
        {"path reset",
         [&] {
             a->avoidOthers = true;
             a->ResetPath();
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        scene.Tick(kFrame);
        EXPECT_EQ(avoids(), step.avoids);
    }
}

TEST_F(NavTest, StopsWhereItStandsAndResumes) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    const glm::vec3 goal(10, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    RunUntil(1.0f, nullptr);
    a->SetStopped(true);
    EXPECT_TRUE(a->isStopped());
    scene.Tick(kFrame);
    const glm::vec3 stoodAt = a->transform()->position();
    EXPECT_GT(stoodAt.x, -8.0f);
    RunUntil(2.0f, nullptr);
    EXPECT_LT(Flat(a->transform()->position(), stoodAt), 1e-3f);
    EXPECT_LT(glm::length(a->velocity()), 1e-3f);
    EXPECT_TRUE(a->hasPath());  // the way is kept
    EXPECT_FALSE(a->pathPending());
    EXPECT_NEAR(a->remainingDistance(), 10.0f - stoodAt.x, 0.5f);
    // A new destination while stopped is taken but not walked.
    ASSERT_TRUE(a->SetDestination({10, 0, 2}));
    RunUntil(1.0f, nullptr);
    EXPECT_LT(Flat(a->transform()->position(), stoodAt), 1e-3f);
    a->SetStopped(false);
    EXPECT_TRUE(RunUntil(15.0f, [&] { return Arrived(a, {10, 0, 2}); }));
}

TEST_F(NavTest, ObstacleSwitchedOnMidRouteIsWalkedAround) {
    ASSERT_TRUE(nav->Build());
    NavMeshObstacle* car = Obstacle({0, 0.75f, 0}, {2, 1.5f, 24}, false);
    NavMeshAgent* a = Agent("Walker", {-15, 0, 0});
    const glm::vec3 goal(15, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    RunUntil(1.5f, nullptr);
    ASSERT_LT(a->transform()->position().x, -6.0f);  // still before the obstacle's place
    car->SetEnabled(true);
    EXPECT_TRUE(car->isCarved());
    bool inside = false;
    const bool arrived = RunUntil(
        40.0f, [&] { return Arrived(a, goal); },
        [&] {
            const glm::vec3 p = a->transform()->position();
            if (std::abs(p.x) < 1.0f + 0.2f && std::abs(p.z) < 12.0f + 0.2f) inside = true;
        });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(inside);
    EXPECT_GT(nav->CalculatePath({-15, 0, 0}, goal), 2.0f * std::sqrt(225.0f + 144.0f) - 1.0f);
    // Switched off, the way is straight again at once.
    car->SetEnabled(false);
    EXPECT_FALSE(car->isCarved());
    EXPECT_NEAR(nav->CalculatePath({-15, 0, 0}, goal), 30.0f, 0.5f);
    // An agent switched on where the obstacle stood a moment ago stays where it is put.
    car->SetEnabled(true);
    scene.Tick(kFrame);
    car->SetEnabled(false);
    NavMeshAgent* driver = Agent("Driver", {0, 0, 5});
    EXPECT_LT(Flat(driver->transform()->position(), {0, 0, 5}), 0.05f);
}

TEST_F(NavTest, ObstacleFollowsItsObjectAndItsTurn) {
    ASSERT_TRUE(nav->Build());
    NavMeshObstacle* bar = Obstacle({0, 0.5f, 0}, {12, 1, 1});  // long along x
    scene.Tick(kFrame);
    glm::vec3 out;
    // Blocked at (4, 0, 0); free at (0, 0, 4).
    ASSERT_TRUE(nav->SamplePosition({4, 0, 0}, out, 3.0f));
    EXPECT_GT(std::abs(out.z), 0.8f);
    ASSERT_TRUE(nav->SamplePosition({0, 0, 4}, out, 3.0f));
    EXPECT_LT(Flat(out, {0, 0, 4}), 0.05f);
    // A quarter turn: now long along z.
    bar->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    scene.Tick(kFrame);
    ASSERT_TRUE(nav->SamplePosition({4, 0, 0}, out, 3.0f));
    EXPECT_LT(Flat(out, {4, 0, 0}), 0.05f);
    ASSERT_TRUE(nav->SamplePosition({0, 0, 4}, out, 3.0f));
    EXPECT_GT(std::abs(out.x), 0.8f);
    // Moved away: both free.
    bar->transform()->SetPosition({0, 0.5f, -15});
    scene.Tick(kFrame);
    ASSERT_TRUE(nav->SamplePosition({0, 0, 4}, out, 3.0f));
    EXPECT_LT(Flat(out, {0, 0, 4}), 0.05f);
    // A 30 degree turn of a long bar: a point on its axis is blocked.
    bar->transform()->SetPositionAndRotation({0, 0.5f, 0},
                                             glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    scene.Tick(kFrame);
    const glm::vec3 onAxis = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) * glm::vec3(4, 0, 0);
    ASSERT_TRUE(nav->SamplePosition(onAxis, out, 3.0f));
    EXPECT_GT(Flat(out, onAxis), 0.8f);
}

TEST_F(NavTest, DisabledAgentNeitherMovesNorBlocks) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* still = Agent("Still", {0, 0, 0});
    NavMeshAgent* walker = Agent("Walker", {-8, 0, 0});
    const glm::vec3 goal(8, 0, 0);
    auto closest = [&](bool stillEnabled) {
        still->SetEnabled(stillEnabled);
        walker->Warp({-8, 0, 0});
        EXPECT_TRUE(walker->SetDestination(goal));
        float nearest = 1e9f;
        RunUntil(
            15.0f, [&] { return Arrived(walker, goal); },
            [&] {
                nearest =
                    std::min(nearest, Flat(walker->transform()->position(), still->transform()->position()));
            });
        return nearest;
    };
    EXPECT_GT(closest(true), 0.6f);  // steers round the standing agent
    still->SetEnabled(false);
    still->SetDestination(goal);  // refused: it is not on the mesh while disabled
    EXPECT_FALSE(still->isOnNavMesh());
    EXPECT_LT(closest(false), 0.15f);  // walks straight through where it stands
    EXPECT_LT(Flat(still->transform()->position(), {0, 0, 0}), 1e-4f);

    // Moved while disabled to somewhere off the mesh: enabling puts it on the nearest point.
    still->transform()->SetPosition({3, 4, 25});
    still->SetEnabled(true);
    EXPECT_TRUE(still->isOnNavMesh());
    const glm::vec3 p = still->transform()->position();
    EXPECT_NEAR(p.y, 0.0f, 0.2f);
    EXPECT_NEAR(p.x, 3.0f, 0.05f);
    EXPECT_NEAR(p.z, 20.0f - nav->agentRadius, 0.3f);
    // Deactivating the object counts as disabling.
    still->gameObject()->SetActive(false);
    EXPECT_FALSE(still->isOnNavMesh());
    still->gameObject()->SetActive(true);
    EXPECT_TRUE(still->isOnNavMesh());
}

TEST_F(NavTest, OffMeshGoalsResolveAndUnreachableOnesLeaveItStanding) {
    nav->AddWalkableBox({50, -1, -5}, {60, 0, 5});  // an island nobody can walk to
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {0, 0, 0});
    // Off the lot's edge: the nearest point on it.
    ASSERT_TRUE(a->SetDestination({30, 0, 0}));
    EXPECT_LT(a->destination().x, 20.0f);
    EXPECT_GT(a->destination().x, 19.0f);
    EXPECT_TRUE(RunUntil(15.0f, [&] { return Arrived(a, a->destination()); }));
    const glm::vec3 at = a->transform()->position();
    // The island: refused, no path, no movement.
    EXPECT_FALSE(a->SetDestination({55, 0, 0}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    RunUntil(1.0f, nullptr);
    EXPECT_LT(Flat(a->transform()->position(), at), 1e-3f);
    // Far from any ground at all.
    EXPECT_FALSE(a->SetDestination({5000, 0, 5000}));
    // An agent that has no mesh yet refuses too.
    NavMeshSystem* other = nullptr;
    {
        Scene s2("Other");
        other = s2.AddSystem<NavMeshSystem>();
        GameObject* go = s2.CreateGameObject("Lost");
        auto* lost = go->AddComponent<NavMeshAgent>();
        EXPECT_FALSE(lost->isOnNavMesh());
        EXPECT_FALSE(lost->SetDestination({1, 0, 1}));
        EXPECT_FALSE(lost->Warp({1, 0, 1}));
        s2.Tick(kFrame);
    }
    (void)other;
}

TEST_F(NavTest, WalledInOnTheWayItStopsAtTheNearestPointAndSaysSo) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-15, 0, 0});
    const glm::vec3 goal(15, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    RunUntil(0.5f, nullptr);
    // A wall right across the lot.
    GameObject* wall = scene.CreateGameObject("Wall");
    wall->transform()->SetPosition({0, 0.5f, 0});
    wall->AddComponent<NavMeshObstacle>()->size = {1, 1, 40};
    ASSERT_TRUE(RunUntil(20.0f, [&] { return !a->hasPath(); }));
    // Stands at the wall's near side with nothing left to walk, as a walker's arrival test expects.
    EXPECT_LT(a->transform()->position().x, -0.5f);
    EXPECT_GT(a->transform()->position().x, -2.5f);
    EXPECT_LT(a->remainingDistance(), 0.25f);
    EXPECT_LT(glm::length(a->velocity()), 1e-3f);
    EXPECT_NEAR(a->destination().x, 15.0f, 0.01f);
    // And a new goal beyond it is refused.
    EXPECT_FALSE(a->SetDestination(goal + glm::vec3(0, 0, 1)));
}

TEST_F(NavTest, NothingMovesAtTimeScaleZero) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    RunUntil(0.5f, nullptr);
    const glm::vec3 p = a->transform()->position();
    Time::timeScale = 0.0f;
    RunUntil(1.0f, nullptr);
    EXPECT_EQ(a->transform()->position(), p);
    Time::timeScale = 1.0f;
    RunUntil(0.5f, nullptr);
    EXPECT_GT(a->transform()->position().x, p.x + 1.0f);
}

TEST_F(NavTest, WarpAndMovingByCode) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    RunUntil(0.5f, nullptr);
    ASSERT_TRUE(a->Warp({5, 0, -5}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(Flat(a->transform()->position(), {5, 0, -5}), 1e-3f);
    RunUntil(0.5f, nullptr);
    EXPECT_LT(Flat(a->transform()->position(), {5, 0, -5}), 1e-3f);  // no path: stays
    // Put somewhere by code with a goal set: it goes on from there.
    ASSERT_TRUE(a->SetDestination({-10, 0, -5}));
    a->transform()->SetPosition({0, 0, 10});
    ASSERT_TRUE(RunUntil(15.0f, [&] { return Arrived(a, {-10, 0, -5}); }));
    EXPECT_FALSE(a->Warp({5000, 0, 0}));
}

TEST_F(NavTest, StoppingDistanceAndFacing) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-10, 0, 0});
    a->stoppingDistance = 3.0f;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    RunUntil(1.0f, nullptr);
    EXPECT_GT(a->transform()->forward().x, 0.95f);  // faces +x, the way it walks
    ASSERT_TRUE(RunUntil(15.0f, [&] { return !a->hasPath(); }));
    RunUntil(1.0f, nullptr);
    EXPECT_NEAR(Flat(a->transform()->position(), {10, 0, 0}), 3.0f, 0.3f);
    // updateRotation off keeps the heading.
    a->updateRotation = false;
    const glm::quat before = a->transform()->rotation();
    ASSERT_TRUE(a->SetDestination({10, 0, 15}));
    RunUntil(2.0f, nullptr);
    EXPECT_GT(std::abs(glm::dot(before, a->transform()->rotation())), 0.9999f);
}

TEST_F(NavTest, ChangedSpeedAndDestroyedAgents) {
    ASSERT_TRUE(nav->Build());
    NavMeshAgent* a = Agent("Walker", {-15, 0, 0});
    ASSERT_TRUE(a->SetDestination({15, 0, 0}));
    a->speed = 11.0f;
    a->acceleration = 40.0f;
    RunUntil(1.0f, nullptr);
    EXPECT_GT(a->transform()->position().x, -15.0f + 8.0f);
    EXPECT_LE(glm::length(a->velocity()), 11.0f * 1.001f);
    NavMeshAgent* b = Agent("Other", {0, 0, 10});
    b->SetDestination({0, 0, -10});
    scene.Destroy(b->gameObject());
    RunUntil(0.5f, nullptr);
    EXPECT_EQ(nav->agentCount(), 1u);
    // Rebuilding keeps the agents and their goals.
    nav->AddStaticObstacle({0, 1, 10}, {1, 1, 1}, 0.0f);
    ASSERT_TRUE(nav->Build());
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(RunUntil(10.0f, [&] { return Arrived(a, {15, 0, 0}); }));
}

}  // namespace

namespace {

// The crowd starts small and grows as agents join. Growing must not change anybody's walk: the
// same scene with a crowd that had room for everyone from the start gives the same positions, bit
// for bit, frame by frame. Agents join while others walk, a few leave (their slots stay free) and
// come back, and one joins right when others have just been sent off.
std::vector<glm::vec3> WalkWhileTheCrowdFills(int startRoom, int* roomAtEnd) {
    Time::ResetClocks();
    Time::timeScale = 1.0f;
    Scene scene("Growing");
    auto* nav = scene.AddSystem<NavMeshSystem>();
    nav->crowdStartCapacity = startRoom;
    nav->AddWalkableBox({-30, -1, -30}, {30, 0, 30});
    nav->AddStaticObstacle({0, 1, 0}, {1, 1, 12}, 0.0f);
    EXPECT_TRUE(nav->Build());
    std::vector<NavMeshAgent*> all;
    std::vector<glm::vec3> trace;
    for (int f = 0; f < 60 * 20; ++f) {
        if (f % 20 == 0 && all.size() < 45) {
            const int i = static_cast<int>(all.size());
            const float side = i % 2 ? 1.0f : -1.0f;
            GameObject* go = scene.CreateGameObject("Walker");
            go->transform()->SetPosition({25.0f * side, 0, -22.0f + static_cast<float>(i)});
            NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
            a->SetDestination({-25.0f * side, 0, 22.0f - static_cast<float>(i)});
            all.push_back(a);
        }
        if (f == 130) {  // two leave; the next joiners take their slots
            all[1]->gameObject()->SetActive(false);
            all[4]->SetEnabled(false);
        }
        if (f == 500) {
            all[1]->gameObject()->SetActive(true);
            all[1]->SetDestination({0, 0, 20});
            all[4]->SetEnabled(true);
            all[4]->SetDestination({0, 0, -20});
        }
        scene.Tick(kFrame);
        for (NavMeshAgent* a : all) trace.push_back(a->transform()->position());
    }
    *roomAtEnd = nav->crowdCapacity();
    return trace;
}

TEST(NavCrowdRoom, GrowingTheCrowdChangesNobodysWalk) {
    int bigRoom = 0, smallRoom = 0;
    const std::vector<glm::vec3> roomy = WalkWhileTheCrowdFills(1024, &bigRoom);
    const std::vector<glm::vec3> grown = WalkWhileTheCrowdFills(4, &smallRoom);
    EXPECT_EQ(bigRoom, 1024);
    EXPECT_EQ(smallRoom, 64);  // 4, 8, 16, 32, 64 for 45 agents
    ASSERT_EQ(roomy.size(), grown.size());
    size_t differ = 0, first = roomy.size();
    for (size_t i = 0; i < roomy.size(); ++i)
        if (roomy[i] != grown[i]) {
            ++differ;
            first = std::min(first, i);
        }
    EXPECT_EQ(differ, 0u) << "first difference at sample " << first;
}

TEST(NavCrowdRoom, TheCrowdStopsGrowingAtItsLimit) {
    Time::ResetClocks();
    Scene scene("Full");
    auto* nav = scene.AddSystem<NavMeshSystem>();
    nav->crowdStartCapacity = 2;
    nav->maxAgents = 5;
    nav->AddWalkableBox({-10, -1, -10}, {10, 0, 10});
    ASSERT_TRUE(nav->Build());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 7; ++i) {
        GameObject* go = scene.CreateGameObject("Agent");
        go->transform()->SetPosition({-6.0f + 2.0f * static_cast<float>(i), 0, 0});
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    EXPECT_EQ(nav->crowdCapacity(), 5);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(agents[static_cast<size_t>(i)]->isOnNavMesh(), i < 5) << i;
    // One leaves: a waiting one can join.
    agents[0]->SetEnabled(false);
    agents[5]->SetEnabled(false);
    agents[5]->SetEnabled(true);
    EXPECT_TRUE(agents[5]->isOnNavMesh());
    EXPECT_TRUE(agents[5]->SetDestination({0, 0, 8}));
    for (int f = 0; f < 300; ++f) scene.Tick(kFrame);
    const glm::vec3 at = agents[5]->transform()->position();
    EXPECT_LT(glm::length(glm::vec2(at.x, at.z - 8.0f)), 0.3f);
}

}  // namespace

// Figures that walk apart (the lot's scenery characters) must leave the main crowd's walks as they
// were, bit for bit: the same walkers cross the ground with and without a few apart-walkers standing
// and strolling in their way. The apart-walkers themselves still find their way and keep off each
// other.
struct ApartRun {
    std::vector<glm::vec3> mainTrace;
    std::vector<glm::vec3> apartEnd;
    float closestApart = 1e9f;
};
ApartRun WalkPastFiguresApart(int apartFigures) {
    Time::ResetClocks();
    Time::timeScale = 1.0f;
    Scene scene("Apart");
    auto* nav = scene.AddSystem<NavMeshSystem>();
    nav->AddWalkableBox({-20, -1, -20}, {20, 0, 20});
    EXPECT_TRUE(nav->Build());
    std::vector<NavMeshAgent*> walkers, apart;
    for (int i = 0; i < 6; ++i) {
        GameObject* go = scene.CreateGameObject("Walker");
        go->transform()->SetPosition({-15.0f, 0, -5.0f + 2.0f * static_cast<float>(i)});
        walkers.push_back(go->AddComponent<NavMeshAgent>());
        walkers.back()->SetDestination({15.0f, 0, 5.0f - 2.0f * static_cast<float>(i)});
    }
    for (int i = 0; i < apartFigures; ++i) {
        GameObject* go = scene.CreateGameObject("Figure");
        go->transform()->SetPosition({0.0f, 0, -3.0f + 2.0f * static_cast<float>(i)});
        auto* a = go->AddComponent<NavMeshAgent>();
        a->separateCrowd = true;
        apart.push_back(a);
        // Half of them stand in the way, the others walk across it towards each other.
        if (i % 2 == 1) a->SetDestination({0.0f, 0, i == 1 ? 10.0f : -10.0f});
    }
    ApartRun run;
    for (int f = 0; f < 60 * 12; ++f) {
        scene.Tick(kFrame);
        for (NavMeshAgent* a : walkers) run.mainTrace.push_back(a->transform()->position());
        for (size_t i = 0; i < apart.size(); ++i)
            for (size_t k = i + 1; k < apart.size(); ++k)
                run.closestApart = std::min(run.closestApart, glm::length(apart[i]->transform()->position() -
                                                                          apart[k]->transform()->position()));
    }
    for (NavMeshAgent* a : apart) run.apartEnd.push_back(a->transform()->position());
    EXPECT_EQ(nav->crowdCapacity(), 32);  // the main crowd's room is not taken by the figures
    return run;
}

TEST(NavApart, FiguresWalkingApartChangeNothingOfTheMainCrowdsWalk) {
    const ApartRun alone = WalkPastFiguresApart(0);
    const ApartRun withFigures = WalkPastFiguresApart(4);
    ASSERT_EQ(alone.mainTrace.size(), withFigures.mainTrace.size());
    size_t differ = 0;
    for (size_t i = 0; i < alone.mainTrace.size(); ++i)
        differ += alone.mainTrace[i] != withFigures.mainTrace[i];
    EXPECT_EQ(differ, 0u);
    // The two that walked got where they went, and the figures kept off one another.
    EXPECT_NEAR(withFigures.apartEnd[1].z, 10.0f, 0.5f);
    EXPECT_NEAR(withFigures.apartEnd[3].z, -10.0f, 0.5f);
    EXPECT_GT(withFigures.closestApart, 0.6f);
}
