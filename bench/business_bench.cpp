// Cost of the all-time sales report at a start: one row per sale ever made, built when the game
// loads. A long game holds thousands of sales.
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/core/player_manager.h"
#include "game/sales/reports_manager.h"
#include "game/ui/ui_builder.h"

#include <benchmark/benchmark.h>

namespace {

// Times LoadForeverReportStart and the row count alone. Every iteration gets a new scene and
// manager, so rows from one load cannot add to the next.
void BM_LoadForeverReport(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Made once and shared by all iterations, so filling the list is never timed.
    auto sales = game::MakeList<game::CarSoldData>();
    for (int i = 0; i < n; ++i) sales->push_back({"Calder Brisk", 15900, 12500, 3400});
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<engine::Scene>("Bench");
        scene->AddSystem<engine::UISystem>(scene.get());
        engine::GameObject* canvas = game::ui::MakeCanvas(*scene, "Canvas");
        engine::GameObject* manager = scene->CreateGameObject("Manager");
        auto* rm = manager->AddComponent<game::ReportsManager>();
        // The template is registered under the same name that recordCarPrefab is given, and both
        // are in place before the load.
        game::ReportsManager::RegisterRowTemplate(*scene, "Row", 1060, 72);
        rm->recordCarPrefab = "Row";
        game::ui::List l =
            game::ui::MakeList(canvas->transform(), "List", game::ui::kTop, {0, 0}, {1060, 400}, false, 72);
        rm->prefabParentForever = l.content->transform();
        rm->foreverList = l.list;
        rm->carsSoldForever = sales;
        state.ResumeTiming();
        rm->LoadForeverReportStart();
        benchmark::DoNotOptimize(rm->foreverRowCount());
        state.PauseTiming();
        // The scene is torn down while the clock is stopped, so destroying thousands of rows is
        // not counted.
        scene.reset();
        // The clock must be running again when the loop comes round, since the next pass, or the
        // library at the end, stops it.
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_LoadForeverReport)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One frame of the scene and its draw list while the all-time report with n rows is on screen.
void BM_FrameWithReportOpen(benchmark::State& state) {
    // Here the scene is built once, outside the loop, and the same open report is ticked in every
    // iteration.
    const int n = static_cast<int>(state.range(0));
    engine::Scene scene("Bench");
    scene.AddSystem<engine::UISystem>(&scene);
    engine::GameObject* canvas = game::ui::MakeCanvas(scene, "Canvas");
    engine::GameObject* manager = scene.CreateGameObject("Manager");
    auto* rm = manager->AddComponent<game::ReportsManager>();
    game::ReportsManager::RegisterRowTemplate(scene, "Row", 1060, 72);
    rm->recordCarPrefab = "Row";
    game::ui::List l =
        game::ui::MakeList(canvas->transform(), "List", game::ui::kTop, {0, 0}, {1060, 400}, false, 72);
    rm->prefabParentForever = l.content->transform();
    rm->foreverList = l.list;
    // Fills the list the manager already holds, and has to come before the load that reads it.
    for (int i = 0; i < n; ++i) rm->carsSoldForever->push_back({"Calder Brisk", 15900, 12500, 3400});
    rm->LoadForeverReportStart();
    auto* ui = engine::UISystem::Of(&scene);
    // One frame runs untimed, so work left over from building the rows does not fall on the first
    // measured frame.
    scene.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        scene.Tick(1.0f / 60.0f);
        // Using the size keeps the compiler from dropping the draw list call, whose cost belongs
        // to the frame.
        benchmark::DoNotOptimize(ui->DrawList().size());
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_FrameWithReportOpen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
