// Cost of one ray cast against 500 box colliders on a 100 x 100 lot: through our physics layer
// (Bullet's broadphase, exact shape tests, layer mask, trigger and enabled filtering, hit record)
// and through a bare Bullet rayTest with ClosestRayResultCallback on the very same Bullet world and
// the same stretch of ray. Prints both and our overhead; then the cost of one physics step.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"

#include "bench/bench_runs.h"

namespace {

using namespace engine;

constexpr int kColliders = 500;
constexpr int kRays = 1024;

struct Lot {
    Scene scene{"RayBench"};
    PhysicsWorld* world = nullptr;
    std::vector<Ray> rays;

    Lot() {
        world = scene.AddSystem<PhysicsWorld>();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-50.0f, 50.0f), size(0.5f, 4.5f), turn(0.0f, 6.283f);
        for (int i = 0; i < kColliders; ++i) {
            GameObject* go = scene.CreateGameObject("Box" + std::to_string(i));
            go->layer = i % 8;
            go->transform()->SetPositionAndRotation({pos(rng), size(rng) * 0.5f, pos(rng)},
                                                    glm::angleAxis(turn(rng), glm::vec3(0, 1, 0)));
            go->AddComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
        }
        // Taps from a camera high over the lot's corner, down to points on the ground.
        const glm::vec3 eye(-60.0f, 40.0f, -60.0f);
        for (int i = 0; i < kRays; ++i) {
            const glm::vec3 target(pos(rng), 0.0f, pos(rng));
            rays.push_back(Ray{eye, glm::normalize(target - eye)});
        }
        world->SyncTransforms();
        // The bare side casts the same stretch of each ray that ours does: the part inside the
        // world's bounds (ours cuts it there itself, and that is counted in our time).
        btVector3 bmin, bmax;
        world->bulletWorld()->getBroadphase()->getBroadphaseAabb(bmin, bmax);
        const glm::vec3 lo(bmin.x() - 1, bmin.y() - 1, bmin.z() - 1),
            hi(bmax.x() + 1, bmax.y() + 1, bmax.z() + 1);
        for (const Ray& r : rays) {
            float t0 = 0.0f, t1 = 1.0e5f;
            for (int a = 0; a < 3; ++a) {
                float ta = (lo[a] - r.origin[a]) / r.direction[a],
                      tb = (hi[a] - r.origin[a]) / r.direction[a];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
            }
            segments.emplace_back(r.GetPoint(t0), r.GetPoint(std::max(t0, t1)));
        }
    }
    std::vector<std::pair<glm::vec3, glm::vec3>> segments;
};

Lot& TheLot() {
    static Lot lot;
    return lot;
}

// Both sides cast the same block of rays in turn, each block timed on its own, so a busy machine
// weighs on both alike. range(0) = 1 casts ours against half the layers (the bare side has no mask).
void BM_Ray(benchmark::State& state) {
    Lot& lot = TheLot();
    const uint32_t mask =
        state.range(0) ? (LayerBit(0) | LayerBit(1) | LayerBit(2) | LayerBit(3)) : kAllLayers;
    btDiscreteDynamicsWorld* bw = lot.world->bulletWorld();
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 64;
    double oursNs = 0.0, bareNs = 0.0;
    size_t oursHits = 0, bareHits = 0, block = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const size_t first = (block * kBlock) & (kRays - 1);
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side == 0) == (block % 2 == 0);
            const auto t0 = Clock::now();
            for (size_t k = first; k < first + kBlock; ++k) {
                if (ours) {
                    const Ray& r = lot.rays[k];
                    oursHits += lot.world->Raycast(r, hit, INFINITY, mask) ? 1 : 0;
                    benchmark::DoNotOptimize(hit);
                } else {
                    const auto& [a, b] = lot.segments[k];
                    const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
                    btCollisionWorld::ClosestRayResultCallback cb(from, to);
                    bw->rayTest(from, to, cb);
                    bareHits += cb.hasHit() ? 1 : 0;
                    benchmark::DoNotOptimize(cb.m_hitPointWorld);
                }
            }
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            (ours ? oursNs : bareNs) += ns;
        }
        ++block;
    }
    const double rays = static_cast<double>(state.iterations()) * kBlock;
    state.counters["ours_us"] = oursNs / rays / 1e3;
    state.counters["bare_us"] = bareNs / rays / 1e3;
    state.counters["ours_hits"] = static_cast<double>(oursHits) / rays;
    state.counters["bare_hits"] = static_cast<double>(bareHits) / rays;
}

BENCHMARK(BM_Ray)->Arg(0)->Arg(1)->ArgName("half_layers")->MinTime(2.0);

// One physics step of a lot: 500 colliders standing (parked cars, props), 34 flat tile triggers
// switched on (as while placing) with a car on every other one, and 40 people's capsules moved by
// code every step, as walkers move them. Reported per step.
void BM_Step(benchmark::State& state) {
    Scene scene("StepBench");
    auto* world = scene.AddSystem<PhysicsWorld>();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), turn(0.0f, 6.283f);
    for (int i = 0; i < kColliders; ++i) {
        GameObject* go = scene.CreateGameObject("Standing");
        go->transform()->SetPositionAndRotation({pos(rng), 0.75f, pos(rng)},
                                                glm::angleAxis(turn(rng), glm::vec3(0, 1, 0)));
        go->AddComponent<BoxCollider>()->size = {2.0f, 1.5f, 4.5f};
    }
    for (int i = 0; i < 34; ++i) {
        GameObject* tile = scene.CreateGameObject("Tile");
        tile->transform()->SetPosition({-54.0f + 3.2f * static_cast<float>(i), 0.1f, 60.0f});
        auto* box = tile->AddComponent<BoxCollider>();
        box->size = {3.0f, 0.2f, 5.6f};
        box->isTrigger = true;
        if (i % 2) continue;
        GameObject* car = scene.CreateGameObject("Parked");
        car->transform()->SetPosition({-54.0f + 3.2f * static_cast<float>(i), 0.75f, 60.0f});
        car->AddComponent<BoxCollider>()->size = {1.9f, 1.5f, 4.4f};
    }
    std::vector<Transform*> people;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = scene.CreateGameObject("Person");
        go->transform()->SetPosition({pos(rng), 0.0f, pos(rng)});
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = 0.4f;
        c->height = 1.8f;
        c->center = {0.0f, 0.9f, 0.0f};
        people.push_back(go->transform());
    }
    for (int i = 0; i < 10; ++i) world->FixedStep(0.02f);
    int step = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const float a = 0.01f * static_cast<float>(step++);
        for (size_t k = 0; k < people.size(); ++k) {
            const glm::vec3 p = people[k]->position();
            people[k]->SetPosition(p + 0.025f * glm::vec3(std::cos(a + static_cast<float>(k)), 0.0f,
                                                          std::sin(a + static_cast<float>(k))));
        }
        world->FixedStep(0.02f);
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    state.counters["us_per_step"] = us / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Step)->MinTime(2.0);

// Collects the figures of each run for the closing comparison.
class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::map<std::string, double>> runs;
    void ReportRuns(const std::vector<Run>& rs) override {
        for (const Run& r : rs)
            if (IsClosingRow(r))
                for (auto& [k, c] : r.counters) runs[r.run_name.args][k] = c.value;
        ConsoleReporter::ReportRuns(rs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto& all = rep.runs["half_layers:0"];
    auto& half = rep.runs["half_layers:1"];
    if (all["bare_us"] > 0 && half["bare_us"] > 0) {
        std::printf("\nOne ray cast against %d colliders (us)   ours   bare Bullet rayTest   overhead\n",
                    kColliders);
        std::printf("  all layers                             %6.3f   %6.3f                %+6.1f %%\n",
                    all["ours_us"], all["bare_us"],
                    100.0 * (all["ours_us"] - all["bare_us"]) / all["bare_us"]);
        std::printf("  half the layers (ours only masks)      %6.3f   %6.3f\n", half["ours_us"],
                    half["bare_us"]);
    }
    if (auto it = rep.runs.find(""); it != rep.runs.end() && it->second.count("us_per_step"))
        std::printf("\nOne physics step (%d standing, 34 tile triggers, 40 people moving): %.2f us\n",
                    kColliders, it->second["us_per_step"]);
    benchmark::Shutdown();
    return 0;
}
