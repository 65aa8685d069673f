// The driving kit (gas, brake, steering, the held controls, taking control away, reset) and
// the dent kit (reported once, visible, repaired).
#include "physics_test_util.h"

#include "engine/input/input.h"
#include "engine/physics/deformation.h"
#include "engine/physics/vehicle.h"
#include "engine/render/render.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

class VehicleTest : public PhysicsScene {
  protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        Input::Reset();
        Ground();
        car = Box("Car", {0, 1.2f, 0}, {1.8f, 0.8f, 4.2f});
        body = car->AddComponent<Rigidbody>();
        body->mass = 1200.0f;
        ctrl = car->AddComponent<CarController>();
        ctrl->canControl = false;
        Run(1.0f);  // settle on the springs
    }
    void TearDown() override { Input::Reset(); }
    glm::vec3 Pos() const { return car->transform()->position(); }

    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    CarController* ctrl = nullptr;
};

TEST_F(VehicleTest, StandsOnItsWheels) {
    EXPECT_EQ(ctrl->wheelCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ctrl->WheelOnGround(i)) << i;
    EXPECT_LT(ctrl->speedMs(), 0.05f);
    EXPECT_GT(Pos().y, 0.5f);  // the chassis is held above the ground by the suspension
    EXPECT_LT(Pos().y, 1.2f);
}

TEST_F(VehicleTest, AcceleratesUnderGasAndStopsUnderBrake) {
    ctrl->gas = 1.0f;
    Run(3.0f);
    const float fast = ctrl->speedMs();
    EXPECT_GT(fast, 8.0f);
    EXPECT_NEAR(ctrl->speedKmh(), fast * 3.6f, 1e-3f);
    EXPECT_GT(ctrl->forwardSpeedMs(), 0.95f * fast);  // forwards, along +z
    EXPECT_GT(Pos().z, 10.0f);
    EXPECT_NEAR(Pos().x, 0.0f, 0.5f);

    ctrl->gas = 0.0f;
    ctrl->brake = 1.0f;
    const float zAtBrake = Pos().z;
    Run(4.0f);
    EXPECT_LT(ctrl->speedMs(), 0.1f);
    const float stoppedAt = Pos().z;
    // About v^2 / (2 a) with the kit's 9 m/s^2, give or take the tyres.
    EXPECT_LT(stoppedAt - zAtBrake, fast * fast / (2.0f * 4.0f));
    Run(1.0f);
    EXPECT_NEAR(Pos().z, stoppedAt, 0.05f);  // stays stopped, does not reverse on the brake
}

TEST_F(VehicleTest, HeldControlsDriveWhileInControl) {
    ctrl->canControl = true;
    ctrl->held.gas = true;
    Run(2.0f);
    EXPECT_FLOAT_EQ(ctrl->gas, 1.0f);
    EXPECT_GT(ctrl->forwardSpeedMs(), 5.0f);
    ctrl->held.gas = false;
    ctrl->held.brake = true;
    Run(0.1f);
    EXPECT_FLOAT_EQ(ctrl->gas, 0.0f);
    EXPECT_FLOAT_EQ(ctrl->brake, 1.0f);
    Run(4.0f);
    // Held at a standstill, the brake becomes reverse.
    EXPECT_LT(ctrl->forwardSpeedMs(), -0.5f);
    EXPECT_FLOAT_EQ(ctrl->reverse, 1.0f);
    ctrl->held.brake = false;
    ctrl->held.right = true;
    Run(0.1f);
    EXPECT_NEAR(ctrl->steer, 0.3f, 0.05f);  // the wheels turn at steerSpeed, not at once
    Run(1.0f);
    EXPECT_FLOAT_EQ(ctrl->steer, 1.0f);
}

TEST_F(VehicleTest, TheKitReadsNoKeyboard) {
    ctrl->canControl = true;
    for (Key k : {Key::W, Key::Up, Key::A, Key::D}) Input::SetKey(k, true);
    Run(1.0f);
    EXPECT_FLOAT_EQ(ctrl->gas, 0.0f);
    EXPECT_FLOAT_EQ(ctrl->steer, 0.0f);
    EXPECT_LT(ctrl->speedMs(), 0.1f);
}

TEST_F(VehicleTest, SteeringRightTurnsTowardsPlusX) {
    ctrl->gas = 0.6f;
    ctrl->steer = 1.0f;
    Run(3.0f);
    EXPECT_GT(Pos().x, 2.0f);
    const glm::vec3 fwd = car->transform()->forward();
    EXPECT_GT(fwd.x, 0.3f);
}

TEST_F(VehicleTest, TakingControlAwayLetsGoOnceThenHonoursTheGame) {
    ctrl->canControl = true;
    ctrl->held.gas = true;
    Run(2.0f);
    ASSERT_FLOAT_EQ(ctrl->gas, 1.0f);
    ctrl->canControl = false;
    scene.Tick(0.02f);
    EXPECT_FLOAT_EQ(ctrl->gas, 0.0f);  // released though the gas is still held
    ctrl->brake = 1.0f;                // the game brakes a car it no longer lets the player drive
    Run(4.0f);
    EXPECT_FLOAT_EQ(ctrl->brake, 1.0f);
    EXPECT_LT(ctrl->speedMs(), 0.1f);
}

TEST_F(VehicleTest, ResetPutsItBackStandingStill) {
    ctrl->gas = 1.0f;
    Run(2.0f);
    ctrl->Reset({50, 1.2f, 50}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_FLOAT_EQ(ctrl->gas, 0.0f);
    EXPECT_LT(ctrl->speedMs(), 1e-3f);
    Run(1.0f);
    EXPECT_NEAR(Pos().x, 50.0f, 0.2f);
    EXPECT_NEAR(Pos().z, 50.0f, 0.2f);
    EXPECT_LT(ctrl->speedMs(), 0.1f);
    EXPECT_GT(car->transform()->forward().x, 0.99f);
}

TEST_F(VehicleTest, DrivesAgainAfterBeingPutAwayAndAfterAFrozenStart) {
    // Put away at the end of a drive and brought back for the next: the kit rebuilds on the new body.
    car->SetActive(false);
    Run(0.5f);
    car->transform()->SetPositionAndRotation({0, 1.2f, 0}, glm::quat(1, 0, 0, 0));
    car->SetActive(true);
    body->freezeRotation = true;  // held straight while it settles at the start line
    body->SetVelocity(glm::vec3(0.0f));
    Run(1.0f);
    body->freezeRotation = false;  // control handed over
    ctrl->gas = 0.6f;
    ctrl->steer = 1.0f;
    Run(3.0f);
    EXPECT_GT(ctrl->speedMs(), 4.0f);
    EXPECT_GT(car->transform()->forward().x, 0.3f);  // it turns: the rotation is free again
}

TEST_F(VehicleTest, CrashIntoAWallReportsTheImpactSpeedOnce) {
    auto* dent = car->AddComponent<MeshDeformer>();
    car->AddComponent<MeshRenderer>();
    int reports = 0;
    float reported = 0.0f;
    dent->onDamage = [&](float m) {
        ++reports;
        reported = m;
    };
    dent->doDamage = true;
    Box("Wall", {0, 1.5f, 40}, {10, 3, 1});
    ctrl->gas = 1.0f;
    float speedBefore = 0.0f;
    for (int i = 0; i < 400 && !dent->didDamage; ++i) {
        speedBefore = ctrl->speedMs();
        scene.Tick(0.02f);
    }
    ASSERT_TRUE(dent->didDamage);
    EXPECT_EQ(reports, 1);
    EXPECT_NEAR(reported, speedBefore, 0.1f * speedBefore + 0.5f);
    EXPECT_GT(dent->MaxDisplacement(), 0.0f);
    Run(2.0f);  // pushing on against the wall reports nothing new
    EXPECT_EQ(reports, 1);
}

class DentTest : public PhysicsScene {
  protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        Ground();
        crate = Box("Crate", {0, 5.5f, 0});
        crate->AddComponent<Rigidbody>()->mass = 20.0f;
        renderer = crate->AddComponent<MeshRenderer>();
        dent = crate->AddComponent<MeshDeformer>();
        dent->onDamage = [this](float m) { reports.push_back(m); };
    }
    void Drop(float height) {
        crate->transform()->SetPositionAndRotation({0, 0.5f + height, 0}, glm::quat(1, 0, 0, 0));
        crate->GetComponent<Rigidbody>()->Sleep();
        Run(2.5f);
    }
    GameObject* crate = nullptr;
    MeshRenderer* renderer = nullptr;
    MeshDeformer* dent = nullptr;
    std::vector<float> reports;
};

TEST_F(DentTest, FirstHardContactReportsOnceAndDentsTheMesh) {
    dent->doDamage = true;
    scene.Tick(0.02f);
    ASSERT_FALSE(dent->vertices.empty());  // made from the box
    EXPECT_NEAR(dent->vertices.front().x, -0.5f, 1e-6f);
    Run(2.5f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], std::sqrt(2.0f * 9.81f * 5.0f), 0.8f);
    EXPECT_TRUE(dent->didDamage);
    EXPECT_GT(renderer->dentDepth, 0.0f);
    EXPECT_NEAR(renderer->dentPoint.y, -0.5f, 0.1f);  // the bottom face took it
    // Points on the bottom moved up (into the box); the top stayed.
    bool bottomMoved = false, topMoved = false;
    for (size_t i = 0; i < dent->vertices.size(); ++i) {
        const glm::vec3 d = dent->vertices[i] - dent->originalVertices()[i];
        if (dent->originalVertices()[i].y < -0.49f && d.y > 1e-3f) bottomMoved = true;
        if (dent->originalVertices()[i].y > 0.49f && glm::length(d) > 1e-6f) topMoved = true;
    }
    EXPECT_TRUE(bottomMoved);
    EXPECT_FALSE(topMoved);

    // Once the flag is set, more crashes dent but report nothing; clearing it arms the report again.
    Drop(5.0f);
    EXPECT_EQ(reports.size(), 1u);
    dent->didDamage = false;
    Drop(2.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1], std::sqrt(2.0f * 9.81f * 2.0f), 0.6f);

    dent->Repair();
    EXPECT_FLOAT_EQ(dent->MaxDisplacement(), 0.0f);
    EXPECT_FLOAT_EQ(renderer->dentDepth, 0.0f);
    EXPECT_TRUE(dent->didDamage);  // repair mends the mesh, the game owns the flag
}

TEST_F(DentTest, NoDamageWhenSwitchedOffOrTooGentle) {
    Run(2.5f);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(dent->didDamage);
    EXPECT_FLOAT_EQ(dent->MaxDisplacement(), 0.0f);
    dent->doDamage = true;
    dent->minDamageSpeed = 3.0f;
    Drop(0.2f);  // lands at about 2 m/s
    EXPECT_TRUE(reports.empty());
    EXPECT_FLOAT_EQ(renderer->dentDepth, 0.0f);
}

}  // namespace
