// The frame's contract, as one log of every callback in the order a frame makes them: fixed steps
// (FixedUpdate, the scene systems' fixed step, the physics step and its trigger messages), Start,
// the systems' pointer pass, Update, due delayed calls, routine steps, the navigation crowd,
// LateUpdate, the systems' late pass and the deferred destroys. Game code leans on this order (a
// trigger seen before the next FixedUpdate, a destroyed object still updated to the end of its
// frame), so any change of it, or of the fixed-step cap, fails here.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_reset.h"
#include "tests/support/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> gLog;
const Transform* gWalker = nullptr;  // the crowd's agent, watched between entries
glm::vec3 gWalkerAt{0.0f};

// Logs one callback. The crowd moves its agent inside the navigation system's frame step, where no
// callback of ours runs, so its move is logged where it is first seen: before the next entry.
void Note(const std::string& entry) {
    if (gWalker && gWalker->position() != gWalkerAt) {
        gWalkerAt = gWalker->position();
        gLog.push_back("crowd moved the walker");
    }
    gLog.push_back(entry);
}

size_t Count(const std::string& entry) {
    return static_cast<size_t>(std::count(gLog.begin(), gLog.end(), entry));
}

// A scene system of our own, added before physics and navigation (systems run in the order added).
class ProbeSystem : public SceneSystem {
  public:
    void FixedStep(float) override { Note("system FixedStep"); }
    void PreUpdate() override { Note("system PreUpdate"); }
    void FrameStep(float) override { Note("system FrameStep"); }
    void LateStep() override { Note("system LateStep"); }
};

struct PhysicsProbe : PhysicsWorld::StepHook {
    void AfterStep(float) override { Note("physics step"); }
};

class Probe : public Component {
  public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> onFixedUpdate, onUpdate;
    std::vector<float> fixedDeltas, updateDeltas;

    void Start() override { Note(name + ".Start"); }
    void FixedUpdate() override {
        fixedDeltas.push_back(Time::deltaTime());
        Note(name + ".FixedUpdate");
        if (onFixedUpdate) onFixedUpdate();
    }
    void Update() override {
        updateDeltas.push_back(Time::deltaTime());
        Note(name + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note(name + ".LateUpdate"); }
    void OnDisable() override { Note(name + ".OnDisable"); }
    void OnDestroy() override { Note(name + ".OnDestroy"); }
    void OnTriggerEnter(Collider*) override { Note(name + ".OnTriggerEnter"); }
    void OnTriggerExit(Collider*) override { Note(name + ".OnTriggerExit"); }

    void Ping() { Note(name + ".Ping (delayed call)"); }
    Routine Steps(float wait) {
        Note(name + " routine begins");
        co_await NextFrame();
        Note(name + " routine after a frame");
        co_await WaitForSeconds(wait);
        Note(name + " routine after a game-time wait");
    }
    Routine RealTimeWait(float wait) {
        co_await WaitForSecondsRealtime(wait);
        Note(name + " routine after a real-time wait");
    }
};

// Only the trigger messages of the gate are logged (the ball hears them too).
class Gate : public Component {
  public:
    void OnTriggerEnter(Collider*) override { Note("gate.OnTriggerEnter"); }
    void OnTriggerExit(Collider*) override { Note("gate.OnTriggerExit"); }
};

class FrameContract : public ::testing::Test {
  protected:
    void SetUp() override {
        gLog.clear();
        gWalker = nullptr;
        testsupport::ResetEngine();

        scene.AddSystem<ProbeSystem>();
        physics = scene.AddSystem<PhysicsWorld>();
        physics->AddStepHook(&physicsProbe);
        auto* nav = scene.AddSystem<NavMeshSystem>();
        nav->AddWalkableBox({-20, -1, -20}, {20, 0, 20});
        ASSERT_TRUE(nav->Build());

        a = scene.CreateGameObject("A")->AddComponent<Probe>("A");
        b = scene.CreateGameObject("B")->AddComponent<Probe>("B");
        // A moves the ball in its FixedUpdate, one planned x a step, through the gate at x = 0.
        a->onFixedUpdate = [this] {
            if (ballPath.empty()) return;
            ball->transform()->SetPosition({ballPath.front(), 0.0f, 0.0f});
            ballPath.pop_front();
        };
        GameObject* gate = scene.CreateGameObject("Gate");
        gate->AddComponent<BoxCollider>()->isTrigger = true;
        gate->AddComponent<Gate>();
        ball = scene.CreateGameObject("Ball");
        ball->transform()->SetPosition({-5.0f, 0.0f, 0.0f});
        ball->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
        ball->AddComponent<Rigidbody>()->isKinematic = true;

        GameObject* walker = scene.CreateGameObject("Walker");
        walker->transform()->SetPosition({-15.0f, 0.0f, 10.0f});
        ASSERT_TRUE(walker->AddComponent<NavMeshAgent>()->SetDestination({15.0f, 0.0f, 10.0f}));

        // Under way: everything started, the walker walking.
        for (int i = 0; i < 10; ++i) scene.Tick(0.02f);
        gWalker = walker->transform();
        gWalkerAt = gWalker->position();
        a->fixedDeltas.clear();
        a->updateDeltas.clear();
        gLog.clear();
    }
    void TearDown() override {
        gWalker = nullptr;
        Time::timeScale = 1.0f;
    }

    // An object created now, after A and B: it is updated after them.
    Probe* Late(const std::string& name) { return scene.CreateGameObject(name)->AddComponent<Probe>(name); }

    PhysicsProbe physicsProbe;  // outlives the scene's physics world, which holds it
    Scene scene{"FrameContract"};
    PhysicsWorld* physics = nullptr;
    Probe *a = nullptr, *b = nullptr;
    GameObject* ball = nullptr;
    std::deque<float> ballPath;
};

using Log = std::vector<std::string>;

Log operator+(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The end of a frame in which the object Doomed, created after A and B and before Fresh, was
// destroyed: it still has its LateUpdate, and goes after the systems' late pass.
const Log kEndOfFrameDoomedGone = {"A.LateUpdate",     "B.LateUpdate",    "Doomed.LateUpdate",
                                   "Fresh.LateUpdate", "system LateStep", "Doomed.OnDisable",
                                   "Doomed.OnDestroy"};

// The frame's log against the expected one, with a line diff when they differ.
::testing::AssertionResult LogIs(const Log& expected) {
    if (gLog == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << testing_support::LineDiff(expected, gLog);
}

TEST_F(FrameContract, OneFixedStepFrameRunsEveryCallbackInItsPlace) {
    Probe* doomed = Late("Doomed");  // destroyed by A's Update below, after it started
    scene.Tick(0.02f);
    Late("Fresh");  // starts in the frame under test
    a->onUpdate = [&] { scene.Destroy(doomed->gameObject()); };
    // A routine started in Update runs to its first wait there and goes on in a later frame.
    b->onUpdate = [&] { b->StartCoroutine(b->Steps(1.0f)); };
    // Due in this frame, scheduled in this order: the earlier due time runs first.
    a->Invoke(&Probe::Ping, 0.015f);
    scene.Schedule(0.005f, [] { Note("scene call (delayed)"); });
    ballPath = {0.0f};  // into the gate in this frame's one fixed step
    gLog.clear();
    a->StartCoroutine(a->Steps(1.0f));  // a routine runs at once up to its first wait
    scene.Tick(0.02f);
    EXPECT_TRUE(LogIs(Log{
                          "A routine begins",
                          // the fixed step: FixedUpdate of started components, then the systems in the
                          // order they were added, the physics step and its trigger messages last
                          "A.FixedUpdate",
                          "B.FixedUpdate",
                          "Doomed.FixedUpdate",
                          "system FixedStep",
                          "physics step",
                          "gate.OnTriggerEnter",
                          // a component added since the last frame starts after the fixed steps
                          "Fresh.Start",
                          "system PreUpdate",
                          "A.Update",
                          "B.Update",
                          "B routine begins",
                          // destroyed by A this frame, it lives to the end of the frame
                          "Doomed.Update",
                          "Fresh.Update",
                          "scene call (delayed)",
                          "A.Ping (delayed call)",
                          "A routine after a frame",
                          "system FrameStep",
                          "crowd moved the walker",
                      } +
                      kEndOfFrameDoomedGone));
}

TEST_F(FrameContract, ALongFrameRunsEveryFixedStepBeforeTheRestOnce) {
    // 0.1 s is five fixed steps: the ball enters the gate in the second and leaves in the fourth.
    ballPath = {-5.0f, 0.0f, 0.0f, 5.0f, 5.0f};
    a->StartCoroutine(a->Steps(0.0f));
    a->Invoke(&Probe::Ping, 0.01f);  // due after the first step, run after Update all the same
    scene.Schedule(0.07f, [] { Note("scene call (delayed)"); });
    gLog.clear();
    scene.Tick(0.1f);
    const Log step = {"A.FixedUpdate", "B.FixedUpdate", "system FixedStep", "physics step"};
    Log expected;
    for (int i = 1; i <= 5; ++i) {
        expected.insert(expected.end(), step.begin(), step.end());
        if (i == 2) expected.push_back("gate.OnTriggerEnter");
        if (i == 4) expected.push_back("gate.OnTriggerExit");
    }
    for (const char* e :
         {"system PreUpdate", "A.Update", "B.Update", "A.Ping (delayed call)", "scene call (delayed)",
          // its next wait (0 s) is over at once, but a routine runs once a frame
          "A routine after a frame", "system FrameStep", "crowd moved the walker", "A.LateUpdate",
          "B.LateUpdate", "system LateStep"})
        expected.push_back(e);
    EXPECT_TRUE(LogIs(expected));
    EXPECT_EQ(a->fixedDeltas, std::vector<float>(5, 0.02f)) << "FixedUpdate sees the fixed step";
    EXPECT_EQ(a->updateDeltas, std::vector<float>{0.1f}) << "Update sees the whole frame";

    gLog.clear();
    scene.Tick(0.02f);
    EXPECT_EQ(Count("A routine after a game-time wait"), 1u) << "the routine goes on in the next frame";
}

TEST_F(FrameContract, FixedStepsAreCappedAndTheBacklogDropped) {
    const struct {
        float timeScale, realSeconds;
        size_t steps;      // fixed steps in that frame
        float delta;       // the frame's deltaTime
        size_t nextSteps;  // fixed steps in a following frame of 0.02 real seconds
    } cases[] = {
        // A long hitch counts as 1/3 s at most: 16 steps, the leftover 1/150 s carried over.
        {1.0f, 1.0f, 16, 1.0f / 3.0f, 1},
        // Four times faster the same third of a second would be 66 steps: 64 run and the backlog
        // goes, so the next frame of 0.08 game seconds runs its own four and no more.
        {4.0f, 1.0f, 64, 4.0f / 3.0f, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << ", " << c.realSeconds << " s");
        Time::timeScale = c.timeScale;
        a->fixedDeltas.clear();
        a->updateDeltas.clear();
        gLog.clear();
        scene.Tick(c.realSeconds);
        EXPECT_EQ(a->fixedDeltas.size(), c.steps);
        EXPECT_EQ(Count("physics step"), c.steps);
        ASSERT_EQ(a->updateDeltas.size(), 1u);
        EXPECT_FLOAT_EQ(a->updateDeltas[0], c.delta);
        EXPECT_EQ(gLog[c.steps * 4], "system PreUpdate") << "all fixed steps come before the rest";
        a->fixedDeltas.clear();
        scene.Tick(0.02f);
        EXPECT_EQ(a->fixedDeltas.size(), c.nextSteps);
    }
}

TEST_F(FrameContract, AtTimeScaleZeroOnlyGameTimeStandsStill) {
    Probe* doomed = Late("Doomed");
    scene.Tick(0.02f);
    Late("Fresh");
    a->StartCoroutine(a->Steps(0.01f));
    a->StartCoroutine(a->RealTimeWait(0.01f));
    a->Invoke(&Probe::Ping, 0.01f);
    ballPath = {0.0f};
    scene.Destroy(doomed->gameObject());
    Time::timeScale = 0.0f;
    a->updateDeltas.clear();
    gLog.clear();
    scene.Tick(0.02f);
    EXPECT_TRUE(LogIs(Log{
                          // no fixed step, no physics, no trigger
                          "Fresh.Start",
                          "system PreUpdate",
                          "A.Update",
                          "B.Update",
                          "Doomed.Update",
                          "Fresh.Update",
                          // no delayed call; a routine waiting a frame or real seconds goes on
                          "A routine after a frame",
                          "A routine after a real-time wait",
                          // the crowd stands
                          "system FrameStep",
                      } +
                      kEndOfFrameDoomedGone));
    EXPECT_EQ(a->updateDeltas, std::vector<float>{0.0f});

    // Still paused a second later: the game-time wait and the delayed call stay where they were.
    gLog.clear();
    for (int i = 0; i < 50; ++i) scene.Tick(0.02f);
    EXPECT_EQ(Count("A routine after a game-time wait"), 0u);
    EXPECT_EQ(Count("A.Ping (delayed call)"), 0u);
    EXPECT_EQ(Count("A.FixedUpdate"), 0u);
    EXPECT_EQ(Count("crowd moved the walker"), 0u);

    // Running again, they come due in the first frame.
    Time::timeScale = 1.0f;
    gLog.clear();
    scene.Tick(0.02f);
    EXPECT_EQ(Count("A.FixedUpdate"), 1u);
    EXPECT_EQ(Count("gate.OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("A.Ping (delayed call)"), 1u);
    EXPECT_EQ(Count("A routine after a game-time wait"), 1u);
    EXPECT_EQ(Count("crowd moved the walker"), 1u);
}

}  // namespace
