// The test track: the wall time of one whole test sequence headless (the lot scene of a new game,
// the built-in driver from the sequence's start to the final rating and the put-away; aim: under a
// second), and the cost of one physics step of the lot scene with a car driven on the track at full
// gas. Counters: play seconds the sequence stands for, and frames.
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/autoplay/test_driver.h"
#include "game/scenes/scenes.h"
#include "game/track/drive_vehicle.h"

#include "bench/bench_data_folder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void StartLot() {
    game::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow("Town");
    engine::SceneManager::Frame(kFrame);
}

void BM_WholeTestSequence(benchmark::State& state) {
    BenchDataFolder folder("track-bench");
    const int type = static_cast<int>(state.range(0)), model = static_cast<int>(state.range(1));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartLot();
        state.ResumeTiming();
        game::DriveVehicle* dv = game::DriveVehicle::drvehScript;
        dv->Select(type, model);
        dv->DriveCrashVehicle();
        game::autoplay::TestDriver driver([] { engine::SceneManager::Frame(kFrame); });
        game::autoplay::TestDriveResult r;
        std::string error;
        if (!driver.Run(r, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        frames = r.frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["play_s"] = static_cast<double>(frames) * kFrame;
}
BENCHMARK(BM_WholeTestSequence)->Args({0, 0})->Args({1, 2})->Args({2, 0})->Unit(benchmark::kMillisecond);

void BM_PhysicsStepDriving(benchmark::State& state) {
    BenchDataFolder folder("track-bench-step");
    StartLot();
    game::DriveVehicle* dv = game::DriveVehicle::drvehScript;
    dv->Select(1, 1);
    dv->DriveAVehicle();
    game::DriveInput::driver.gas = true;
    for (int i = 0; i < 30; ++i) engine::SceneManager::Frame(kFrame);
    auto* world = engine::PhysicsWorld::Of(engine::SceneManager::ActiveScene());
    int steps = 0;
    for (auto _ : state) {
        world->FixedStep(engine::Time::fixedDeltaTime);
        // Back to the start now and then, so the car keeps driving on the road.
        if (++steps % 200 == 0) {
            state.PauseTiming();
            dv->ResetVehicleToStartTest();
            state.ResumeTiming();
        }
    }
    game::DriveInput::driver = {};
}
BENCHMARK(BM_PhysicsStepDriving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
