// Cost of the per-frame Update dispatch: the scene's loop over N components against a bare loop of
// virtual calls on the same objects.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

int gSink = 0;

class Ticker : public engine::Component {
  public:
    void Update() override { ++gSink; }
};

// Components without an Update cost nothing per frame.
class Idle : public engine::Component {};

void BM_SceneUpdatePerComponent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Scene scene("Bench");
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = scene.CreateGameObject("T");
        go->AddComponent<Ticker>();
        go->AddComponent<Idle>();
    }
    engine::Time::timeScale = 0.0f;  // no fixed steps: the frame is the Update loop plus bookkeeping
    scene.Tick(0.0f);
    for (auto _ : state) {
        scene.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(gSink);
    }
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Time::timeScale = 1.0f;
}
BENCHMARK(BM_SceneUpdatePerComponent)->Arg(1000)->Arg(100000);

void BM_BareVirtualLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Scene scene("Bench");
    std::vector<engine::Component*> list;
    // The same objects as above, so both loops walk the same memory.
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = scene.CreateGameObject("T");
        list.push_back(go->AddComponent<Ticker>());
        go->AddComponent<Idle>();
    }
    for (auto _ : state) {
        for (engine::Component* c : list) c->Update();
        benchmark::DoNotOptimize(gSink);
    }
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
