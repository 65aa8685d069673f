// Cost of the per-frame Update dispatch: the scene's frame over N components against a bare loop of
// virtual calls on the very same objects. Both run in turn inside one benchmark, each pass timed on
// its own and the order swapped every time, so a busy machine weighs on both alike; the closing
// table prints both per component and their ratio.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

#include "bench/bench_runs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

int gSink = 0;

class Ticker : public engine::Component {
  public:
    void Update() override { ++gSink; }
};

// Components without an Update cost nothing per frame.
class Idle : public engine::Component {};

void BM_UpdateLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Scene scene("Bench");
    std::vector<engine::Component*> list;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = scene.CreateGameObject("T");
        list.push_back(go->AddComponent<Ticker>());
        go->AddComponent<Idle>();
    }
    engine::Time::timeScale = 0.0f;  // no fixed steps: the frame is the Update loop plus bookkeeping
    scene.Tick(0.0f);
    using Clock = std::chrono::steady_clock;
    double sceneNs = 0.0, bareNs = 0.0;
    bool sceneFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side == 0) == sceneFirst;
            const auto t0 = Clock::now();
            if (ours) {
                scene.Tick(1.0f / 60.0f);
            } else {
                for (engine::Component* c : list) c->Update();
            }
            benchmark::DoNotOptimize(gSink);
            (ours ? sceneNs : bareNs) += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        }
        sceneFirst = !sceneFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * n;
    state.counters["scene_ns_per_update"] = sceneNs / calls;
    state.counters["bare_ns_per_update"] = bareNs / calls;
    state.counters["ratio"] = bareNs > 0 ? sceneNs / bareNs : 0.0;
    engine::Time::timeScale = 1.0f;
}
BENCHMARK(BM_UpdateLoop)->Arg(1000)->Arg(100000);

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
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nUpdate per component   scene frame (ns)   bare virtual loop (ns)   scene / bare\n");
    for (auto& [n, row] : rep.runs)
        std::printf("  %8s             %8.2f                 %8.2f             %6.2f\n", n.c_str(),
                    row["scene_ns_per_update"], row["bare_ns_per_update"], row["ratio"]);
    benchmark::Shutdown();
    return 0;
}
