// Particles' cost on the game's side of a frame: a rain of a few thousand drops moved on for one
// frame, and the emitters of a night sky (a hundred small ones of a few particles each).
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/particles.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RainFrame(benchmark::State& state) {
    engine::Scene scene("Bench");
    auto* p = scene.CreateGameObject("Rain")->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->shape = engine::ParticleSystem::Shape::Box;
    p->shapeSize = {90, 0, 70};
    p->emissionRate = static_cast<float>(state.range(0));
    p->maxParticles = 20000;
    p->startLifetime = 1.4f;
    p->velocity = {1.5f, -20, 0};
    p->spread = 2;
    p->worldSpace = true;
    p->killBelowY = -25.0f;
    p->Play();
    for (int i = 0; i < 120; ++i) p->Simulate(1.0f / 60.0f);
    for (auto _ : state) p->Simulate(1.0f / 60.0f);
    state.counters["particles"] = p->particleCount();
}
BENCHMARK(BM_RainFrame)->Arg(1000)->Arg(2500)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_SkyItemsFrame(benchmark::State& state) {
    engine::Scene scene("Bench");
    engine::GameObject* parent = scene.CreateGameObject("Sky");
    for (int i = 0; i < 100; ++i) {
        engine::GameObject* go = scene.CreateGameObject("Item", parent->transform());
        go->transform()->SetLocalPosition({static_cast<float>(i), 1100.0f, 0.0f});
        auto* p = go->AddComponent<engine::ParticleSystem>();
        p->playOnAwake = false;
        p->shape = engine::ParticleSystem::Shape::Sphere;
        p->shapeSize = {40, 0, 0};
        p->burstCount = 6;
        p->emissionRate = 0;
        p->duration = 8;
        p->startLifetime = 8;
        p->velocity = glm::vec3(0.0f);
        p->Play();
    }
    for (auto _ : state) {
        // A whole frame of the scene: every emitter's Update, as the game runs it.
        scene.Tick(1.0f / 60.0f);
        parent->transform()->Rotate({0.0f, 0.01f, 0.0f});
    }
}
BENCHMARK(BM_SkyItemsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
