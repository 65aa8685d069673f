/*
 * Drives a scene frame by frame with Tick and checks which component callbacks come, and in what
 * order, as objects are switched, reparented and destroyed. Probe components append "id.Callback"
 * entries to the shared gLog; a test clears the log before the step it examines, then compares the
 * whole list or searches it. The fixture empties the log and resets the engine before each test,
 * because that state outlives a single scene. Further cases cover lookups by tag, name and type,
 * templates, and the update order after many removals, where Counter components write numbers to a
 * log local to the test.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> gLog;

class Probe : public Component {
  public:
    std::string id;
    // The id comes through the constructor because on an active object AddComponent calls Awake
    // and OnEnable before it returns; an id set afterwards would be missing from those two
    // entries.
    explicit Probe(std::string i) : id(std::move(i)) {}
    void Awake() override { gLog.push_back(id + ".Awake"); }
    void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
    void Start() override { gLog.push_back(id + ".Start"); }
    void Update() override { gLog.push_back(id + ".Update"); }
    void FixedUpdate() override { gLog.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { gLog.push_back(id + ".LateUpdate"); }
    void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
    void OnApplicationQuit() override { gLog.push_back(id + ".Quit"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    // The scene is a fixture member, so it is already built when this runs and is destroyed only
    // after TearDown. Clearing here also drops whatever was logged after the previous test's last
    // check.
    void SetUp() override {
        gLog.clear();
        testsupport::ResetEngine();
    }
    void TearDown() override { Time::timeScale = 1.0f; }
    Scene scene{"Test"};
};

TEST_F(LifecycleTest, FrameRunsCallbacksInOrder) {
    GameObject* go = scene.CreateGameObject("A");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    gLog.clear();
    // 1/50 s at scale 1 is exactly one fixed step of 0.02 s.
    scene.Tick(0.02f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}))
        << "FixedUpdate waits for Start: the fixed step of the first frame comes before it";
    gLog.clear();
    scene.Tick(0.02f);
    // The component is started by now, so the same 0.02 s frame gives it the FixedUpdate it missed
    // the first time.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForFirstActivationBeforeAwakeAndStart) {
    GameObject* go = scene.CreateGameObject("A");
    go->SetActive(false);
    go->AddComponent<Probe>("a");
    scene.Tick(0.016f);
    EXPECT_TRUE(gLog.empty());
    go->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    scene.Tick(0.016f);
    // The log wasn't cleared since the activation, so Awake and OnEnable hold indices 0 and 1 and
    // Start must be the third entry.
    EXPECT_EQ(gLog[2], "a.Start");
    // Start runs once only, across deactivation and reactivation.
    go->SetActive(false);
    go->SetActive(true);
    // Drops the entries of the switching itself, so that the counts below cover one frame only.
    gLog.clear();
    scene.Tick(0.016f);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "a.Start"), 0);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "a.Update"), 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    GameObject* go = scene.CreateGameObject("A");
    auto* p = go->AddComponent<Probe>("a");
    p->SetEnabled(false);
    gLog.clear();
    scene.Tick(0.016f);
    EXPECT_TRUE(gLog.empty());
    p->SetEnabled(true);
    scene.Tick(0.016f);
    // Awake is absent because it already ran inside AddComponent, before the component was
    // disabled. The two frames add up to 0.032 s, enough for one fixed step, but that step comes
    // before Start and so gives no FixedUpdate.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationCascadesToChildrenButNotToInactiveOnes) {
    GameObject* parent = scene.CreateGameObject("P");
    GameObject* child = scene.CreateGameObject("C", parent->transform());
    GameObject* off = scene.CreateGameObject("Off", parent->transform());
    GameObject* grand = scene.CreateGameObject("G", off->transform());
    // Switched off before its child gets a component, so "g" has had no Awake yet. That is why "g"
    // stays silent while the parent is toggled and hears Awake only when this object is activated
    // at the end.
    off->SetActive(false);
    child->AddComponent<Probe>("c");
    grand->AddComponent<Probe>("g");
    gLog.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnDisable"}));
    gLog.clear();

    parent->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnEnable"}));
    EXPECT_FALSE(grand->activeInHierarchy()) << "a child that is inactive itself stays inactive";
    gLog.clear();

    off->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"g.Awake", "g.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDeactivates) {
    GameObject* hidden = scene.CreateGameObject("Hidden");
    hidden->SetActive(false);
    GameObject* go = scene.CreateGameObject("A");
    go->AddComponent<Probe>("a");
    gLog.clear();
    go->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    // The message comes from within SetParent; no Tick is needed for the change to take effect.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    GameObject* parent = scene.CreateGameObject("P");
    GameObject* child = scene.CreateGameObject("C", parent->transform());
    parent->AddComponent<Probe>("p");
    child->AddComponent<Probe>("c");
    scene.Tick(0.016f);
    // A raw pointer couldn't tell whether the object still exists. The weak one turns false once
    // it is gone, so it can be tested on both sides of the Tick.
    Weak<GameObject> weakChild(child);
    scene.Destroy(parent);
    EXPECT_TRUE(weakChild) << "still alive until the frame ends";
    gLog.clear();
    scene.Tick(0.016f);
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(scene.objects().size(), 0u);
    // Both heard OnDisable and OnDestroy, after this frame's updates.
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "c.OnDestroy"), gLog.end());
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "p.OnDestroy"), gLog.end());
    // Both searches run over the same log, so the earlier iterator is the earlier entry. A missing
    // Update would give end() and fail the comparison too.
    EXPECT_LT(std::find(gLog.begin(), gLog.end(), "p.Update"),
              std::find(gLog.begin(), gLog.end(), "p.OnDestroy"));
}

TEST_F(LifecycleTest, DestroyedChildIsUnlinkedFromLivingParent) {
    GameObject* parent = scene.CreateGameObject("P");
    GameObject* child = scene.CreateGameObject("C", parent->transform());
    scene.Destroy(child);
    scene.Tick(0.016f);
    // The parent lives on, so a link left in its list would point to a destroyed child.
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(LifecycleTest, FindsByTagAndNameInCreationOrderSkippingInactive) {
    GameObject* a = scene.CreateGameObject("Car");
    GameObject* b = scene.CreateGameObject("Car");
    GameObject* c = scene.CreateGameObject("Car");
    a->tag = b->tag = c->tag = "Vehicle_Lot";
    b->SetActive(false);
    EXPECT_EQ(scene.FindWithTag("Vehicle_Lot"), a);
    EXPECT_EQ(scene.FindGameObjectsWithTag("Vehicle_Lot"), (std::vector<GameObject*>{a, c}));
    a->SetActive(false);
    // With the first two cars inactive, Find passes over them to the third, while FindAny also
    // accepts inactive objects and returns the first.
    EXPECT_EQ(scene.Find("Car"), c);
    EXPECT_EQ(scene.FindAny("Car"), a);
    EXPECT_EQ(scene.FindWithTag("Nothing"), nullptr);
}

TEST_F(LifecycleTest, TemplatesBuildFreshCopies) {
    int built = 0;
    // The builder holds a reference to the local counter, so this template may be instantiated
    // only while the test body runs.
    scene.RegisterTemplate("Customer", [&](Scene& s) {
        ++built;
        GameObject* go = s.CreateGameObject("Customer");
        go->AddComponent<Probe>("t");
        return go;
    });
    // The quaternion takes w first, so this is no rotation. The builder sets no position itself;
    // Instantiate applies the one given here.
    GameObject* one = scene.Instantiate("Customer", {1, 0, 2}, glm::quat(1, 0, 0, 0));
    GameObject* two = scene.Instantiate("Customer");
    EXPECT_NE(one, two);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(one->transform()->position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(scene.Instantiate("Missing"), nullptr);
}

TEST_F(LifecycleTest, QuitReachesEveryComponent) {
    scene.CreateGameObject("A")->AddComponent<Probe>("a");
    GameObject* b = scene.CreateGameObject("B");
    b->AddComponent<Probe>("b");
    // An inactive object gets no updates but must still hear the quit. The log is cleared next to
    // drop the OnDisable this causes.
    b->SetActive(false);
    gLog.clear();
    scene.ApplicationQuit();
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Quit", "b.Quit"}));
}

// A component that creates another in Update: the new one starts next frame, never mid-loop.
class Spawner : public Component {
  public:
    void Update() override {
        // Without the flag each later frame would add another object.
        if (!spawned) {
            spawned = true;
            scene()->CreateGameObject("New")->AddComponent<Probe>("n");
        }
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    scene.CreateGameObject("S")->AddComponent<Spawner>();
    scene.Tick(0.016f);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "n.Update"), 0);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "n.LateUpdate"), 0);
    // The new component's Awake and OnEnable were logged while it was being added, so without this
    // clear they would be at the front instead of Start.
    gLog.clear();
    scene.Tick(0.016f);
    EXPECT_EQ(gLog.front(), "n.Start");
}

// Lookups by type: the component's own type, a type it derives from, an interface it also
// implements, and none of these, on an object holding several.
class Shape : public Component {};
class Round : public Shape {};
class Ball final : public Round {};
// Not a Component, so a lookup by this type can't rely on the Component inheritance chain alone.
class Talker {
  public:
    virtual ~Talker() = default;
    virtual int Say() const = 0;
};
class Parrot : public Component, public Talker {
  public:
    int Say() const override { return 7; }
};

TEST_F(LifecycleTest, ComponentsAreFoundByTheirTypeAndTheTypesTheyDeriveFrom) {
    GameObject* go = scene.CreateGameObject("Lookups");
    auto* probe = go->AddComponent<Probe>("p");
    auto* shape = go->AddComponent<Shape>();
    auto* ball = go->AddComponent<Ball>();
    auto* parrot = go->AddComponent<Parrot>();
    for (int round = 0; round < 2; ++round) {  // the second round answers from what the first learnt
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Component>(), probe);
        EXPECT_EQ(go->GetComponent<Probe>(), probe);
        EXPECT_EQ(go->GetComponent<Shape>(), shape);  // the first of the two shapes
        EXPECT_EQ(go->GetComponent<Round>(), ball);
        EXPECT_EQ(go->GetComponent<Ball>(), ball);
        EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{shape, ball}));
        EXPECT_EQ(go->GetComponents<Component>().size(), 4u);
        Talker* talker = go->GetComponent<Talker>();
        ASSERT_NE(talker, nullptr);
        // Parrot has two bases, and its Talker part need not share the address of its Component
        // part. The lookup must return the adjusted pointer, or the call to Say below would go
        // through the wrong base.
        EXPECT_EQ(talker, static_cast<Talker*>(parrot));
        EXPECT_EQ(talker->Say(), 7);
        EXPECT_EQ(scene.CreateGameObject("Empty")->GetComponent<Shape>(), nullptr);
        EXPECT_EQ(probe->As<Round>(), nullptr);
        EXPECT_EQ(shape->As<Round>(), nullptr);
    }
    // No Tick follows before the lookup, so the component must be passed over at once. Ball
    // derives from Shape through Round and is the next match.
    scene.Destroy(shape);
    EXPECT_EQ(go->GetComponent<Shape>(), ball);  // a destroyed component is never found
}

// Counts its Updates in a shared log, by number.
class Counter : public Component {
  public:
    // The log is borrowed and belongs to the test body, which ends before the scene does. Update
    // is the only callback that touches it, so no Tick may follow once the vector is gone.
    explicit Counter(int n, std::vector<int>* log) : n_(n), log_(log) {}
    void Update() override { log_->push_back(n_); }

  private:
    int n_;
    std::vector<int>* log_;
};

TEST_F(LifecycleTest, UpdatesFollowSwitchingAndDestroyingInCreationOrder) {
    std::vector<int> log;
    std::vector<Counter*> counters;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 100; ++i) {
        objects.push_back(scene.CreateGameObject("C"));
        counters.push_back(objects.back()->AddComponent<Counter>(i, &log));
    }
    scene.Tick(0.016f);
    // Most of them go (enough for the scene to close up its lists), some are switched off, some
    // objects deactivated; then a survivor is switched off and on again.
    std::vector<int> expected;
    // Of the 100, the 80 not divisible by 5 go: odd ones lose their component, even ones their
    // whole object. Of the remaining 20, the seven multiples of 15 are disabled, and 25 and 50
    // have their objects deactivated (0 and 75 were already taken by the 15 test). Eleven stay in
    // expected: 5, 10, 20, 35, 40, 55, 65, 70, 80, 85 and 95.
    for (int i = 0; i < 100; ++i) {
        if (i % 5 != 0) {
            if (i % 2)
                scene.Destroy(counters[static_cast<size_t>(i)]);
            else
                scene.Destroy(objects[static_cast<size_t>(i)]);
        } else if (i % 15 == 0) {
            counters[static_cast<size_t>(i)]->SetEnabled(false);
        } else if (i % 25 == 0) {
            objects[static_cast<size_t>(i)]->SetActive(false);
        } else {
            expected.push_back(i);
        }
    }
    // Lets the deferred destroys finish; what this frame logs is thrown away.
    scene.Tick(0.016f);
    log.clear();
    // Number 5 is still in expected, and switching it off and on must not move it to the end of
    // the order.
    counters[5]->SetEnabled(false);
    counters[5]->SetEnabled(true);
    counters[15]->SetEnabled(true);
    // Number 15 returns to its place by creation, not by the time it was enabled: upper_bound
    // finds 20, so it goes in between 10 and 20.
    expected.insert(std::upper_bound(expected.begin(), expected.end(), 15), 15);
    scene.Tick(0.016f);
    EXPECT_EQ(log, expected);

    // A component switched off or destroyed by an earlier one in the same frame is not called.
    struct Stopper : Component {
        Component* off = nullptr;
        Component* gone = nullptr;
        void Update() override {
            off->SetEnabled(false);
            scene()->Destroy(gone);
        }
    };
    // Must be created before its two targets, since updates follow creation order and it has to
    // reach them first. Both pointers must be set before the Tick, as Update uses them unchecked.
    auto* stopper = scene.CreateGameObject("Stopper")->AddComponent<Stopper>();
    stopper->off = scene.CreateGameObject("Off")->AddComponent<Counter>(1000, &log);
    stopper->gone = scene.CreateGameObject("Gone")->AddComponent<Counter>(1001, &log);
    log.clear();
    scene.Tick(0.016f);
    // The list is the same as before: neither 1000 nor 1001 got its Update, although both were
    // enabled when the frame began.
    EXPECT_EQ(log, expected);
}

}  // namespace
