// Trigger enter/exit and contact messages, and how switching things off ends an overlap.
#include "physics_test_util.h"

using namespace engine;
using physics_test::PhysicsScene;
using physics_test::Recorder;

namespace {

class TriggerTest : public PhysicsScene {
  protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        zoneRec = zone->AddComponent<Recorder>();
        walker = Box("Walker", {-5, 0, 0}, {0.5f, 0.5f, 0.5f});
        walker->AddComponent<Rigidbody>()->isKinematic = true;
        walkerRec = walker->AddComponent<Recorder>();
    }
    void MoveTo(float x) {
        walker->transform()->SetPosition({x, 0, 0});
        scene.Tick(0.02f);
    }

  public:  // the case tables below reach these
    GameObject *zone = nullptr, *walker = nullptr;
    Recorder *zoneRec = nullptr, *walkerRec = nullptr;
};

TEST_F(TriggerTest, EnterAndExitOncePerPassToBothSides) {
    for (float x = -5.0f; x <= 5.0f; x += 0.25f) MoveTo(x);
    EXPECT_EQ(zoneRec->enters, 1);
    EXPECT_EQ(zoneRec->exits, 1);
    EXPECT_EQ(walkerRec->enters, 1);
    EXPECT_EQ(walkerRec->exits, 1);
    ASSERT_EQ(zoneRec->entered.size(), 1u);
    EXPECT_EQ(zoneRec->entered[0], walker->GetComponent<BoxCollider>());
    EXPECT_EQ(walkerRec->entered[0], zone->GetComponent<BoxCollider>());
    EXPECT_EQ(zoneRec->contacts, 0);  // triggers never make contacts
    // Back again: a second entry and exit.
    for (float x = 5.0f; x >= -5.0f; x -= 0.25f) MoveTo(x);
    EXPECT_EQ(zoneRec->enters, 2);
    EXPECT_EQ(zoneRec->exits, 2);
}

TEST_F(TriggerTest, StandingInsideSaysNothingMore) {
    MoveTo(0.0f);
    Run(2.0f);
    EXPECT_EQ(zoneRec->enters, 1);
    EXPECT_EQ(zoneRec->exits, 0);
}

TEST_F(TriggerTest, AFallingBodyEntersAndAColliderWithoutBodyToo) {
    walker->transform()->SetPosition({-50, 0, 0});
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform()->SetPosition({0, 4, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    ball->AddComponent<Rigidbody>();
    auto* ballRec = ball->AddComponent<Recorder>();
    Run(1.5f);  // falls through the zone (nothing below it)
    EXPECT_EQ(ballRec->enters, 1);
    EXPECT_EQ(ballRec->exits, 1);

    GameObject* plain = Box("Plain", {0, 30, 0});
    auto* plainRec = plain->AddComponent<Recorder>();
    plain->transform()->SetPosition({0.5f, 0, 0});
    scene.Tick(0.02f);
    EXPECT_EQ(plainRec->enters, 1);
    EXPECT_EQ(zoneRec->enters, 2);
}

TEST_F(TriggerTest, SwitchingASideOffInsideEndsTheOverlap) {
    struct Case {
        const char* what;
        std::function<void(TriggerTest&)> off, on;
        bool walkerHearsExit;  // the walker side stays switched on
        bool zoneHearsExit;
    };
    const Case cases[] = {
        {"walker deactivated", [](TriggerTest& t) { t.walker->SetActive(false); },
         [](TriggerTest& t) { t.walker->SetActive(true); }, false, true},
        {"walker collider disabled",
         [](TriggerTest& t) { t.walker->GetComponent<BoxCollider>()->SetEnabled(false); },
         [](TriggerTest& t) { t.walker->GetComponent<BoxCollider>()->SetEnabled(true); }, true, true},
        {"trigger disabled", [](TriggerTest& t) { t.zone->GetComponent<BoxCollider>()->SetEnabled(false); },
         [](TriggerTest& t) { t.zone->GetComponent<BoxCollider>()->SetEnabled(true); }, true, true},
        {"trigger object deactivated", [](TriggerTest& t) { t.zone->SetActive(false); },
         [](TriggerTest& t) { t.zone->SetActive(true); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(-5.0f);
        MoveTo(0.0f);
        const int zoneEnters = zoneRec->enters, zoneExits = zoneRec->exits;
        const int walkerEnters = walkerRec->enters, walkerExits = walkerRec->exits;
        ASSERT_EQ(zoneEnters, walkerEnters);
        c.off(*this);
        Run(0.5f);
        // The component of a deactivated object is switched off and hears nothing; a disabled
        // collider's object still does.
        EXPECT_EQ(zoneRec->exits - zoneExits, c.zoneHearsExit ? 1 : 0);
        EXPECT_EQ(walkerRec->exits - walkerExits, c.walkerHearsExit ? 1 : 0);
        c.on(*this);
        Run(0.5f);
        EXPECT_EQ(zoneRec->enters - zoneEnters, 1);
        EXPECT_EQ(walkerRec->enters - walkerEnters, 1);
        MoveTo(-5.0f);
    }
}

TEST_F(TriggerTest, DestroyedInsideEndsSilently) {
    MoveTo(0.0f);
    ASSERT_EQ(zoneRec->enters, 1);
    scene.Destroy(walker);
    Run(0.5f);  // a stale exit would hand out a freed collider (the sanitizer would notice)
    EXPECT_EQ(zoneRec->exits, 0);
    // The trigger goes on working for others.
    GameObject* other = Box("Other", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    scene.Tick(0.02f);
    EXPECT_EQ(zoneRec->enters, 2);
    other->transform()->SetPosition({9, 0, 0});
    scene.Tick(0.02f);
    EXPECT_EQ(zoneRec->exits, 1);
    ASSERT_EQ(zoneRec->exited.size(), 1u);
    EXPECT_EQ(zoneRec->exited[0], other->GetComponent<BoxCollider>());
}

TEST_F(TriggerTest, ACallbackThatSwitchesThingsOffIsSafe) {
    // The zone deactivates whatever enters it, as a "hide the customer at the exit" would.
    struct Hider : Component {
        void OnTriggerEnter(Collider* other) override { other->gameObject()->SetActive(false); }
    };
    zone->AddComponent<Hider>();
    MoveTo(0.0f);
    EXPECT_FALSE(walker->activeSelf());
    Run(0.5f);
    EXPECT_EQ(zoneRec->enters, 1);
    EXPECT_EQ(zoneRec->exits, 1);
    EXPECT_EQ(walkerRec->exits, 0);
}

TEST_F(TriggerTest, TriggerOnAChildOfAMovingBodyReportsToTheBody) {
    // A sensor under a car: the car's own components hear what the sensor touches.
    GameObject* car = scene.CreateGameObject("Car");
    car->transform()->SetPosition({0, 10, 0});
    car->AddComponent<Rigidbody>()->isKinematic = true;
    auto* carRec = car->AddComponent<Recorder>();
    GameObject* sensor = Box("Sensor", {0, 0, 0}, {1, 1, 1});
    sensor->transform()->SetParent(car->transform(), false);
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* post = Box("Post", {0, 0, 20});
    for (int i = 0; i <= 20; ++i) {
        car->transform()->SetPosition({0, 0, static_cast<float>(i)});
        scene.Tick(0.02f);
    }
    EXPECT_EQ(carRec->enters, 2);  // the zone at the start, then the post
    ASSERT_FALSE(carRec->entered.empty());
    EXPECT_EQ(carRec->entered.back(), post->GetComponent<BoxCollider>());
}

TEST_F(TriggerTest, ASensorCarriedByAFallingBodyEntersInTheStepItArrives) {
    // The sensor hangs under a falling body; the step that carries it into the box reports it, not
    // the one after.
    walker->transform()->SetPosition({-50, 0, 0});
    GameObject* faller = scene.CreateGameObject("Faller");
    faller->transform()->SetPosition({10, 8, 0});
    faller->AddComponent<SphereCollider>()->radius = 0.2f;
    faller->AddComponent<Rigidbody>();
    auto* fallerRec = faller->AddComponent<Recorder>();
    GameObject* sensor = scene.CreateGameObject("Sensor");
    sensor->transform()->SetParent(faller->transform(), false);
    sensor->transform()->SetLocalPosition({0, -1, 0});
    auto* ball = sensor->AddComponent<SphereCollider>();
    ball->radius = 0.5f;
    ball->isTrigger = true;
    Box("Bin", {10, 0, 0}, {4, 1, 4});  // top at 0.5
    int steps = 0;
    for (; steps < 100 && fallerRec->enters == 0; ++steps) {
        scene.Tick(0.02f);
        const float bottom = sensor->transform()->position().y - 0.5f;
        if (fallerRec->enters == 0)
            EXPECT_GT(bottom, 0.5f - 1e-3f) << "inside the bin, not reported";
        else
            EXPECT_LT(bottom, 0.5f + 1e-3f) << "reported before it got there";
    }
    EXPECT_EQ(fallerRec->enters, 1);
    EXPECT_LT(steps, 100);
}

// A trigger is followed only while one side can hear it; whichever side can still hears every
// entry and exit.
class TriggerListenerTest : public PhysicsScene {};

TEST_F(TriggerListenerTest, EitherSideThatListensHearsTheOverlap) {
    enum class Ear { Trigger, Solid, SolidsBody, TriggersBody, OtherTrigger };
    struct Case {
        const char* what;
        Ear ear;
    };
    const Case cases[] = {
        {"the trigger's own object", Ear::Trigger},
        {"the solid collider's object", Ear::Solid},
        {"the body a solid child collider belongs to", Ear::SolidsBody},
        {"the body a trigger rides on", Ear::TriggersBody},
        {"a second trigger overlapping the first", Ear::OtherTrigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s("Listeners");
        PhysicsWorld* w = s.AddSystem<PhysicsWorld>();
        // A trigger on a carrier (a body when the case needs one), a solid box on a mover.
        GameObject* carrier = s.CreateGameObject("Carrier");
        if (c.ear == Ear::TriggersBody) carrier->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* zone = s.CreateGameObject("Zone");
        zone->transform()->SetParent(carrier->transform(), false);
        auto* zoneBox = zone->AddComponent<BoxCollider>();
        zoneBox->size = {2, 2, 2};
        zoneBox->isTrigger = true;
        GameObject* mover = s.CreateGameObject("Mover");
        mover->transform()->SetPosition({-5, 0, 0});
        if (c.ear == Ear::SolidsBody) mover->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* part = s.CreateGameObject("Part");
        part->transform()->SetParent(mover->transform(), false);
        auto* moverBox = part->AddComponent<BoxCollider>();
        moverBox->size = {0.5f, 0.5f, 0.5f};
        if (c.ear == Ear::OtherTrigger) moverBox->isTrigger = true;
        GameObject* ear = c.ear == Ear::Trigger        ? zone
                          : c.ear == Ear::TriggersBody ? carrier
                          : c.ear == Ear::SolidsBody   ? mover
                                                       : part;
        auto* rec = ear->AddComponent<Recorder>();
        for (float x : {-5.0f, 0.0f, 0.0f, 5.0f}) {
            mover->transform()->SetPosition({x, 0, 0});
            s.Tick(0.02f);
        }
        EXPECT_EQ(rec->enters, 1);
        EXPECT_EQ(rec->exits, 1);
        EXPECT_GE(w->triggersTested(), 1u);
    }
}

TEST_F(TriggerListenerTest, NobodyListeningTestsNothingUntilSomeoneDoes) {
    // Tiles of a lot are triggers nobody listens to; a car rolls onto one.
    for (int i = 0; i < 5; ++i) {
        GameObject* tile = Box("Tile", {3.0f * static_cast<float>(i), 0, 0}, {2.5f, 0.2f, 2.5f});
        tile->GetComponent<BoxCollider>()->isTrigger = true;
    }
    GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 1});
    Run(0.1f);
    EXPECT_EQ(world->triggersTested(), 0u);

    // A listener that arrives while its car stands on a tile hears it at the next step.
    auto* rec = car->AddComponent<Recorder>();
    scene.Tick(0.02f);
    EXPECT_EQ(world->triggersTested(), 5u);
    EXPECT_EQ(rec->enters, 1);
    car->transform()->SetPosition({3, 0, 0});
    scene.Tick(0.02f);
    EXPECT_EQ(rec->exits, 1);
    EXPECT_EQ(rec->enters, 2);

    // Gone again: the tiles stop being tested.
    scene.Destroy(rec);
    Run(0.1f);
    EXPECT_EQ(world->triggersTested(), 0u);
}

class ContactTest : public PhysicsScene {};

TEST_F(ContactTest, ALandingReportsOnceWithTheSpeedItLandedAt) {
    GameObject* ground = Ground();
    auto* groundRec = ground->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", {0, 5.5f, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->mass = 10.0f;
    auto* crateRec = crate->AddComponent<Recorder>();
    Run(3.0f);
    EXPECT_EQ(crateRec->contacts, 1);
    EXPECT_EQ(groundRec->contacts, 1);
    // Dropped 5 m: about sqrt(2 g h) = 9.9 m/s at impact.
    const float v = std::sqrt(2.0f * 9.81f * 5.0f);
    EXPECT_NEAR(glm::length(crateRec->lastContact.relativeVelocity), v, 0.08f * v);
    EXPECT_LT(crateRec->lastContact.relativeVelocity.y, 0.0f);   // crate minus ground: downwards
    EXPECT_GT(groundRec->lastContact.relativeVelocity.y, 0.0f);  // seen from the ground
    EXPECT_EQ(crateRec->lastContact.gameObject, ground);
    EXPECT_EQ(groundRec->lastContact.rigidbody, rb);
    EXPECT_GT(crateRec->lastContact.normal.y, 0.9f);  // from the ground towards the crate
    EXPECT_NEAR(crateRec->lastContact.point.y, 0.0f, 0.1f);
    // At rest on the ground.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

TEST_F(ContactTest, TwoMovingBodiesEachSeeTheirClosingSpeed) {
    // Head on: 3 m/s to the right against 2 m/s to the left meet at 5 m/s, seen from either side.
    auto ball = [&](const char* name, float x, float vx) {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition({x, 10, 0});
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->SetVelocity({vx, 0, 0});
        return go->AddComponent<physics_test::Recorder>();
    };
    auto* left = ball("Left", -3.0f, 3.0f);
    auto* right = ball("Right", 3.0f, -2.0f);
    Run(1.5f);
    ASSERT_EQ(left->contacts, 1);
    ASSERT_EQ(right->contacts, 1);
    EXPECT_NEAR(left->lastContact.relativeVelocity.x, 5.0f, 0.05f);
    EXPECT_NEAR(right->lastContact.relativeVelocity.x, -5.0f, 0.05f);
    EXPECT_NEAR(glm::length(left->lastContact.relativeVelocity), 5.0f, 0.05f);
    EXPECT_EQ(left->lastContact.gameObject, right->gameObject());
    EXPECT_LT(left->lastContact.normal.x, -0.9f);  // from the right ball towards the left one
    EXPECT_GT(right->lastContact.normal.x, 0.9f);
}

TEST_F(ContactTest, IgnoredLayersPassThrough) {
    Ground();
    world->IgnoreLayerCollision(0, 7);
    GameObject* ghost = Box("Ghost", {0, 3, 0}, glm::vec3(1.0f), 7);
    ghost->AddComponent<Rigidbody>();
    auto* rec = ghost->AddComponent<Recorder>();
    Run(1.5f);
    EXPECT_EQ(rec->contacts, 0);
    EXPECT_LT(ghost->transform()->position().y, -2.0f);
    EXPECT_TRUE(world->GetIgnoreLayerCollision(7, 0));
}

class BodyTest : public PhysicsScene {};

TEST_F(BodyTest, GravityKinematicVelocityAndFrozenRotation) {
    GameObject* faller = Box("Faller", {0, 100, 0});
    faller->AddComponent<Rigidbody>();
    GameObject* floater = Box("Floater", {10, 100, 0});
    floater->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* kin = Box("Kinematic", {20, 100, 0});
    kin->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* pushed = Box("Pushed", {30, 100, 0});
    auto* prb = pushed->AddComponent<Rigidbody>();
    prb->useGravity = false;
    prb->SetVelocity({2, 0, 0});
    Run(1.0f);
    EXPECT_NEAR(faller->transform()->position().y, 100.0f - 0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(faller->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.2f);
    EXPECT_NEAR(floater->transform()->position().y, 100.0f, 1e-3f);
    EXPECT_NEAR(kin->transform()->position().y, 100.0f, 1e-4f);
    EXPECT_NEAR(pushed->transform()->position().x, 32.0f, 0.05f);

    // A spinning body with frozen rotation keeps its heading.
    GameObject* spinner = Box("Spinner", {40, 100, 0});
    auto* srb = spinner->AddComponent<Rigidbody>();
    srb->useGravity = false;
    srb->freezeRotation = true;
    scene.Tick(0.02f);
    srb->SetAngularVelocity({0, 5, 0});
    Run(0.5f);
    EXPECT_NEAR(std::abs(spinner->transform()->rotation().w), 1.0f, 1e-4f);

    // A force accelerates by F / m.
    GameObject* rocket = Box("Rocket", {50, 100, 0});
    auto* rrb = rocket->AddComponent<Rigidbody>();
    rrb->useGravity = false;
    rrb->mass = 2.0f;
    scene.Tick(0.02f);
    for (int i = 0; i < 50; ++i) {
        rrb->AddForce({4, 0, 0});
        scene.Tick(0.02f);
    }
    EXPECT_NEAR(rrb->velocity().x, 2.0f, 0.05f);
}

TEST_F(BodyTest, MovingADynamicBodyByCodeTeleportsIt) {
    Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0});
    crate->AddComponent<Rigidbody>();
    Run(0.5f);
    crate->transform()->SetPosition({10, 3, 0});
    Run(1.5f);
    EXPECT_NEAR(crate->transform()->position().x, 10.0f, 0.01f);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, AColliderMovedByCodeCatchesWhatFallsOnIt) {
    // A shelf without a body, put under a falling crate after the world knew it elsewhere: Bullet
    // must see it where it is now, every time it is moved.
    GameObject* shelf = Box("Shelf", {40, 0, 0}, {4, 0.5f, 4});
    Run(0.2f);
    GameObject* crate = Box("Crate", {0, 6, 0});
    crate->AddComponent<Rigidbody>();
    auto* rec = crate->AddComponent<physics_test::Recorder>();
    shelf->transform()->SetPosition({0, 2, 0});
    Run(2.0f);
    EXPECT_EQ(rec->contacts, 1);
    EXPECT_NEAR(crate->transform()->position().y, 2.75f, 0.05f);  // on the shelf's top at 2.25
    // Moved again, further down and to the side, before the next crate.
    shelf->transform()->SetPosition({10, -1, 0});
    GameObject* second = Box("Second", {10, 6, 0});
    second->AddComponent<Rigidbody>();
    Run(2.0f);
    EXPECT_NEAR(second->transform()->position().y, -0.25f, 0.05f);
}

TEST_F(BodyTest, AKinematicBodyPushesADynamicOne) {
    Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0});
    crate->AddComponent<Rigidbody>();
    GameObject* pusher = Box("Pusher", {-2, 0.5f, 0});
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 100; ++i) {
        pusher->transform()->SetPosition({-2.0f + 0.04f * static_cast<float>(i), 0.5f, 0});
        scene.Tick(0.02f);
    }
    EXPECT_GT(crate->transform()->position().x, 1.0f);
}

TEST_F(BodyTest, RemovingTheBodyLeavesItsCollidersStanding) {
    GameObject* crate = Box("Crate", {0, 0, 5});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->useGravity = false;
    scene.Tick(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    rb->SetEnabled(false);
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, crate);
    scene.Destroy(rb);
    scene.Tick(0.02f);
    ASSERT_TRUE(world->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(world->bodyCount(), 0u);
}

}  // namespace
