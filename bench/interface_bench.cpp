// Cost of the interface's hit test (what a tap, and every "is the pointer over the interface"
// check, asks) and of the draw list, on the lot scene of a new game at 1280 x 720: the HUD, the bottom
// bar and the hidden windows. The same points are asked every time; "after a change" switches a
// window on and off between two tests, so each test follows a change of the interface tree.
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/scenes/scenes.h"

#include "bench/bench_data_folder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Lot {
    BenchDataFolder folder{"interface-bench"};
    engine::UISystem* ui = nullptr;
    engine::GameObject* window = nullptr;
    // The bottom bar's tabs, the HUD's clock controls and two points over the lot.
    std::vector<glm::vec2> points{{89, 52},   {365, 52},  {1191, 52}, {615, 665},
                                  {757, 665}, {640, 360}, {200, 300}};

    Lot() {
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        game::RegisterGameScenes();
        engine::SceneManager::LoadSceneNow("Town");
        for (int i = 0; i < 30; ++i) engine::SceneManager::Frame(1.0f / 60.0f);
        ui = engine::UISystem::Of(engine::SceneManager::ActiveScene());
        for (const char* name : {"SettingsObject", "pauseMenu"})
            if (!window) window = engine::SceneManager::ActiveScene()->FindAny(name);
    }
};

Lot& TheLot() {
    static Lot lot;
    return lot;
}

void BM_HitTest(benchmark::State& state) {
    Lot& lot = TheLot();
    size_t hits = 0;
    for (auto _ : state)
        for (glm::vec2 p : lot.points) hits += lot.ui->RaycastTop(p) ? 1 : 0;
    state.counters["per_test"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lot.points.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_round"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTest);

void BM_HitTestAfterAChange(benchmark::State& state) {
    Lot& lot = TheLot();
    if (!lot.window) {
        state.SkipWithError("no window to switch");
        return;
    }
    const bool was = lot.window->activeSelf();
    for (auto _ : state) {
        lot.window->SetActive(!lot.window->activeSelf());
        benchmark::DoNotOptimize(lot.ui->RaycastTop(lot.points[0]));
    }
    lot.window->SetActive(was);
    state.counters["per_test"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitTestAfterAChange);

void BM_DrawList(benchmark::State& state) {
    Lot& lot = TheLot();
    size_t items = 0;
    for (auto _ : state) items = lot.ui->DrawList().size();
    state.counters["items"] = static_cast<double>(items);
    state.counters["per_list"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawList);

}  // namespace

BENCHMARK_MAIN();
