/*
 * Gives physics tests a fixture with a fresh scene and physics world, plus a component that
 * records trigger and collision callbacks. Tests place colliders through the fixture, advance time
 * with Run or query the world directly, then check the recorded counts or the query results.
 */
#pragma once
// A small scene with a physics world, and helpers to put colliders into it.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

// Counts the physics messages its object hears.
class Recorder : public engine::Component {
  public:
    int enters = 0, exits = 0, contacts = 0;
    std::vector<engine::Collider*> entered, exited;
    engine::Collision lastContact;
    void OnTriggerEnter(engine::Collider* other) override {
        ++enters;
        // Keeps raw pointers in call order, so repeated entries by one collider appear repeatedly.
        entered.push_back(other);
    }
    void OnTriggerExit(engine::Collider* other) override {
        ++exits;
        exited.push_back(other);
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        ++contacts;
        lastContact = c;
    }
};

class PhysicsScene : public ::testing::Test {
  protected:
    // A derived fixture that overrides this must call it before using Box or world, which is null
    // until then.
    void SetUp() override {
        testsupport::ResetEngine();
        world = scene.AddSystem<engine::PhysicsWorld>();
    }

    engine::GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1.0f),
                            int layer = 0) {
        engine::GameObject* go = scene.CreateGameObject(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // The box is 1 thick and centred half a unit below y, so its top face lies exactly at y.
    engine::GameObject* Ground(float y = 0.0f) { return Box("Ground", {0, y - 0.5f, 0}, {200, 1, 200}); }

    // Runs game time in frames of 1/50 s (one physics step each).
    void Run(float seconds) {
        // Adding 0.5 before truncating rounds to the nearest frame: 0.25 s gives 12.5 + 0.5, so 13
        // frames.
        const int frames = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Tick(0.02f);
    }

    engine::Scene scene{"PhysicsTest"};
    engine::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
