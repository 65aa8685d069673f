// Particle emitters as the sky and the weather use them: births at the rate asked, deaths at the
// end of a life, emitters that end by themselves and say when the last particle is gone, and the
// same particles on every run.
#include "engine/render/particles.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class ParticlesTest : public ::testing::Test {
  protected:
    // Nothing is born until the test calls Play or Emit, because playOnAwake is off. Zero fades
    // and a fixed seed keep alpha and the draws the same on each run. The scene owns the emitter,
    // so tests keep the bare pointer without freeing it.
    ParticleSystem* Make(const char* name = "Emitter") {
        auto* p = scene.CreateGameObject(name)->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->fadeIn = p->fadeOut = 0.0f;
        p->randomSeed = 5;
        return p;
    }
    // Calls Simulate directly, without the scene's frame loop. The step count is rounded, not cut,
    // since 1.0 / (1/60) in floats may come out just under 60 and would lose a step.
    static void Run(ParticleSystem* p, float seconds, float step = 1.0f / 60.0f) {
        const int n = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < n; ++i) p->Simulate(step);
    }
    Scene scene{"Particles"};
};

TEST_F(ParticlesTest, BirthsFollowTheRateAndDeathsTheLifetime) {
    ParticleSystem* p = Make();
    p->emissionRate = 120.0f;
    p->startLifetime = 2.0f;
    p->Play();
    // One second is shorter than the 2 s lifetime, so nothing has died yet and the count is the
    // births alone: 120 × 1.
    Run(p, 1.0f);
    EXPECT_EQ(p->particleCount(), 120);
    // At 2.5 s there were 300 births, and the 60 from the first half second have passed their 2 s,
    // which leaves 240.
    Run(p, 1.5f);
    // A steady state: rate × lifetime.
    EXPECT_NEAR(p->particleCount(), 240, 2);
    p->Stop();
    EXPECT_TRUE(p->IsAlive()) << "the particles already born live on";
    // The last births were at about 2.5 s and die at about 4.5 s. This run ends at 4.4 s, just
    // before that, and the next one at 4.6 s, just after.
    Run(p, 1.9f);
    EXPECT_GT(p->particleCount(), 0);
    Run(p, 0.2f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive()) << "all have died";
    // Stop with clear ends at once.
    p->Play();
    Run(p, 0.5f);
    p->Stop(true);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticlesTest, AnEmitterThatDoesNotLoopEndsByItself) {
    ParticleSystem* p = Make();
    p->looping = false;
    p->duration = 0.5f;
    p->emissionRate = 100.0f;
    p->startLifetime = 1.0f;
    p->Play();
    // The 0.5 s cycle at 100 a second gives 50 births. At 1.0 s the oldest are right at the end of
    // their life, hence the tolerance of one.
    Run(p, 1.0f);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_NEAR(p->particleCount(), 50, 1) << "births only within the half second";
    EXPECT_TRUE(p->IsAlive());
    // The last particle is born near 0.5 s and dies near 1.5 s; the clock now reaches 1.6 s.
    Run(p, 0.6f);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticlesTest, LoopingSwitchedOffEndsAtTheEndOfTheCycleAndBurstsStartEachCycle) {
    ParticleSystem* p = Make();
    p->duration = 1.0f;
    p->emissionRate = 0.0f;
    p->burstCount = 3;
    // A lifetime far longer than the test means no deaths, so the count is the total of births so
    // far.
    p->startLifetime = 100.0f;
    // Play makes the first burst itself: the count is 3 before any Simulate call.
    p->Play();
    EXPECT_EQ(p->particleCount(), 3) << "a burst at the start";
    // Crosses the cycle starts at 1 s and 2 s, so 3 + 3 + 3 = 9.
    Run(p, 2.5f);
    EXPECT_EQ(p->particleCount(), 9) << "and at the start of the second and third cycles";
    p->looping = false;
    // The clock goes to 2.9 s, still inside the third cycle, then to 3.1 s, past its end at 3.0 s
    // where a fourth burst would have come.
    Run(p, 0.4f);
    EXPECT_TRUE(p->isEmitting()) << "the cycle it is in runs on";
    Run(p, 0.2f);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_EQ(p->particleCount(), 9) << "no burst after looping was switched off";
    EXPECT_TRUE(p->IsAlive());
}

TEST_F(ParticlesTest, ParticlesMoveWithVelocitySpreadAndGravity) {
    ParticleSystem* p = Make();
    p->velocity = {0, 10, 0};
    p->gravity = {0, -10, 0};
    p->startLifetime = 10.0f;
    p->Emit(1);
    // The small step keeps the integration error below the tolerance. With plain Euler steps the
    // height is off by about 5 × step: 0.005 here, but 0.083 at 1/60.
    Run(p, 1.0f, 1.0f / 1000.0f);
    EXPECT_NEAR(p->particles()[0].position.y, 5.0f, 0.05f) << "up at 10 and back down at 10 a second²";
    EXPECT_NEAR(p->particles()[0].velocity.y, 0.0f, 1e-3f);

    struct Case {
        float spread;
    };
    // Spread is the largest angle in degrees between a birth's velocity and the set direction, so
    // 180 covers the whole sphere. It must turn the velocity without changing its length of 5.
    for (const Case c : {Case{0.0f}, Case{10.0f}, Case{45.0f}, Case{180.0f}}) {
        ParticleSystem* q = Make();
        q->velocity = {0, 0, 5};
        q->spread = c.spread;
        q->Emit(300);
        float widest = 0.0f;
        for (const auto& part : q->particles()) {
            EXPECT_NEAR(glm::length(part.velocity), 5.0f, 1e-3f) << c.spread;
            // Rounding can push z / 5 slightly past 1, where acos gives NaN. std::max would then
            // keep the old value and hide that particle, so the ratio is clamped first.
            widest =
                std::max(widest, glm::degrees(std::acos(std::clamp(part.velocity.z / 5.0f, -1.0f, 1.0f))));
        }
        EXPECT_LE(widest, c.spread + 0.01f) << c.spread;
        EXPECT_GE(widest, c.spread * 0.8f) << c.spread << ": the whole cone is used";
    }
}

TEST_F(ParticlesTest, ShapesPlaceBirthsWithinThem) {
    ParticleSystem* box = Make();
    box->shape = ParticleSystem::Shape::Box;
    // Box sizes are full extents centred on the emitter: 10 wide gives x from -5 to 5, and a
    // height of 0 keeps y at exactly 0.
    box->shapeSize = {10, 0, 4};
    box->Emit(200);
    for (const auto& part : box->particles()) {
        EXPECT_LE(std::abs(part.position.x), 5.0f);
        EXPECT_EQ(part.position.y, 0.0f);
        EXPECT_LE(std::abs(part.position.z), 2.0f);
    }
    ParticleSystem* ball = Make();
    ball->shape = ParticleSystem::Shape::Sphere;
    // For a sphere the x component is the radius, so births may lie up to 3 from the centre.
    ball->shapeSize = {3, 0, 0};
    ball->Emit(200);
    for (const auto& part : ball->particles()) EXPECT_LE(glm::length(part.position), 3.0f + 1e-4f);
}

TEST_F(ParticlesTest, LocalParticlesFollowTheEmitterAndWorldOnesStayWhereTheyWereBorn) {
    ParticleSystem* local = Make("Local");
    ParticleSystem* world = Make("World");
    world->worldSpace = true;
    // Both are born with the emitter at x = 1, which then moves to 11. With no velocity, a
    // difference in WorldPosition can come only from the space the particle is kept in.
    for (ParticleSystem* p : {local, world}) {
        p->velocity = glm::vec3(0.0f);
        p->transform()->SetPosition({1, 2, 3});
        p->Emit(1);
        p->transform()->SetPosition({11, 2, 3});
    }
    EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 11.0f, 1e-5f);
    EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 1.0f, 1e-5f);
}

TEST_F(ParticlesTest, TheCapTheFloorAndTheFadesHold) {
    ParticleSystem* p = Make();
    p->maxParticles = 25;
    p->emissionRate = 1000.0f;
    p->Play();
    // Half a second at this rate asks for 500 births, and the cap holds the count at 25.
    Run(p, 0.5f);
    EXPECT_EQ(p->particleCount(), 25);

    ParticleSystem* rain = Make();
    rain->worldSpace = true;
    rain->transform()->SetPosition({0, 10, 0});
    rain->velocity = {0, -20, 0};
    rain->killBelowY = 0.0f;
    rain->startLifetime = 30.0f;
    rain->Emit(5);
    // Falling at 20 from a height of 10 takes 0.5 s. At 0.45 s the drops are at y = 1, and at 0.55
    // s they would be at -1, below killBelowY.
    Run(rain, 0.45f);
    EXPECT_EQ(rain->particleCount(), 5);
    Run(rain, 0.1f);
    EXPECT_EQ(rain->particleCount(), 0) << "drops die on the ground, not at the end of their lifetime";

    ParticleSystem* f = Make();
    f->fadeIn = 0.2f;
    f->fadeOut = 0.2f;
    f->startLifetime = 1.0f;
    f->endSize = 3.0f;
    f->startSize = 2.0f;
    f->Emit(1);
    struct Case {
        float age, alpha, size;
    };
    // Size runs from startSize to startSize × endSize over the life: at 0.1 it is 2 × 1.2 = 2.4,
    // at 0.9 it is 2 × 2.8 = 5.6. Alpha is 0.1 / 0.2 = 0.5 at both of those ages, once rising and
    // once falling.
    for (const Case c :
         {Case{0.0f, 0.0f, 2.0f}, Case{0.1f, 0.5f, 2.4f}, Case{0.5f, 1.0f, 4.0f}, Case{0.9f, 0.5f, 5.6f}}) {
        // A copy, so the age can be set freely without touching the emitter's own particle.
        ParticleSystem::Particle part = f->particles()[0];
        part.age = c.age;
        EXPECT_NEAR(f->ColorNow(part).a, c.alpha, 1e-4f) << c.age;
        EXPECT_NEAR(f->SizeNow(part), c.size, 1e-4f) << c.age;
    }
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticlesAndTheGamesDrawsAreUntouched) {
    Random::Seed(42);
    const float before = [] {
        Random::Seed(42);
        return Random::value();
    }();
    // Seeds again so that the next draw from the game's generator must equal `before`, unless
    // something draws in between.
    Random::Seed(42);
    auto make = [&](uint64_t seed) {
        ParticleSystem* p = Make();
        p->randomSeed = seed;
        p->shape = ParticleSystem::Shape::Box;
        p->spread = 30.0f;
        p->lifetimeRandomness = 0.5f;
        p->emissionRate = 200.0f;
        p->Play();
        Run(p, 0.5f);
        return p;
    };
    ParticleSystem* a = make(9);
    ParticleSystem* b = make(9);
    ParticleSystem* c = make(10);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    bool same = true, differ = false;
    for (int i = 0; i < a->particleCount(); ++i) {
        // Exact equality is meant: equal seeds and equal steps must repeat the same arithmetic,
        // bit for bit.
        same = same && a->particles()[static_cast<size_t>(i)].position ==
                           b->particles()[static_cast<size_t>(i)].position;
        differ = differ || a->particles()[static_cast<size_t>(i)].position !=
                               c->particles()[static_cast<size_t>(i)].position;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differ);
    EXPECT_EQ(Random::value(), before) << "the emitters drew nothing from the game's generator";
}

TEST_F(ParticlesTest, NonsenseSettingsNeitherHangNorBreed) {
    ParticleSystem* p = Make();
    // A looping cycle of zero length could restart without end within one step, with a burst each
    // time.
    p->duration = 0.0f;
    p->burstCount = 1;
    p->emissionRate = NAN;
    p->maxParticles = -5;
    p->startLifetime = -1.0f;
    p->Play();
    Run(p, 0.2f);
    EXPECT_EQ(p->particleCount(), 0);
    // With a usable cap again, births are possible, so a NaN or negative step now has something it
    // could upset.
    p->maxParticles = 100;
    p->Simulate(NAN);
    p->Simulate(-1.0f);
    EXPECT_TRUE(p->isEmitting());
}

// In a scene: a playing emitter moves on with the game's frames, and stands still while paused.
TEST_F(ParticlesTest, TheSceneFrameMovesEmittersOnGameTime) {
    // Not made with Make, so playOnAwake keeps its default and the emitter starts without a call
    // to Play.
    auto* p = scene.CreateGameObject("Rain")->AddComponent<ParticleSystem>();
    p->emissionRate = 60.0f;
    for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60.0f);
    EXPECT_NEAR(p->particleCount(), 59, 1) << "played on its first frame";
    // timeScale is shared by the whole process, so it is saved and put back; otherwise later tests
    // would run paused.
    const float scale = Time::timeScale;
    Time::timeScale = 0.0f;
    const int n = p->particleCount();
    for (int i = 0; i < 30; ++i) scene.Tick(1.0f / 60.0f);
    Time::timeScale = scale;
    EXPECT_EQ(p->particleCount(), n);
}

}  // namespace
