// Wall time of one whole business day (7:00 to the day end at 20:00), headless at 60 (and 30) frames
// a second of real time, on a busy lot: 17 parked cars of all three types, 5 salespeople and marketing
// bringing 10 customers a minute of each type. Counters: wall seconds per simulated day, how many
// times faster than real time the day ran (real time = frames × frame time, what a player waits),
// and what happened (customers, sales, the hour the last parked car was sold; after that the
// customers roam the empty lot until they give up).
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/storage.h"
#include "engine/nav/navigation.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/customers/npc_manager.h"
#include "game/flow/save_json.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/time/world_clock.h"

#include "bench/bench_data_folder.h"
#include "tests/support/parked_lot.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

struct DataFolder : BenchDataFolder {
    DataFolder() : BenchDataFolder("day-bench") {}
};

constexpr int kParkedCars = 17;
constexpr int kSalespeople = 5;
constexpr int kCustomersPerMinute = 10;

// A saved lot of 17 cars on the first parking tiles, the three types in turn, written as the tile
// file; the lot scene starts from it.
void WriteParkedLot(const game::TownData& town) {
    const game::TileData tiles = game::testing::ParkedLotTiles(town, kParkedCars);
    engine::Storage::WriteAll(game::SaveManager::kTileFile, game::savejson::Write(tiles));
}

void StartBusyLot(const game::TownData& town, float frame) {
    engine::SceneManager::Shutdown(false);
    for (const char* f :
         {game::SaveManager::kGameFile, game::SaveManager::kTileFile, game::SaveManager::kEmployeeFile})
        engine::Storage::Delete(f);
    WriteParkedLot(town);
    engine::Random::Seed(7);
    engine::SceneManager::LoadSceneNow("Town");
    engine::SceneManager::Frame(frame);  // the load
    for (int i = 0; i < kSalespeople; ++i) game::EmployeeManager::Instance->HireSalesNew();
    auto* mm = game::MarketingManager::marketMan;
    mm->curCoupePeopleMin = kCustomersPerMinute;
    mm->curSportsPeopleMin = kCustomersPerMinute;
    mm->curTruckPeopleMin = kCustomersPerMinute;
}

// Argument: frames a second of real time (60 as the game runs; 30 shows what the frame rate costs;
// 10 is the headless day runner's step of 0.1 s).
void BM_BusinessDay(benchmark::State& state) {
    const float kFrame = 1.0f / static_cast<float>(state.range(0));
    DataFolder folder;
    game::RegisterGameScenes();
    const game::TownData town = game::LoadTownData(game::DataFolder() + "/town.json");
    double wall = 0.0, real = 0.0;
    int days = 0;
    size_t parked = 0, maxCustomers = 0, maxAgents = 0;
    int sold = 0;
    double emptyAtHour = -1.0;  // clock hour when the last parked car was sold (-1: never)
    for (auto _ : state) {
        state.PauseTiming();
        StartBusyLot(town, kFrame);
        auto* fest = game::FestivalManager::mThisManager;
        parked = fest->vehOnLot.size();
        fest->lastDayEndSteps.clear();
        auto* nav = engine::NavMeshSystem::Of(engine::SceneManager::ActiveScene());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        while (fest->lastDayEndSteps.empty() && frames < 2000000) {
            engine::SceneManager::Frame(kFrame);
            ++frames;
            if ((frames & 63) == 0) {
                maxCustomers = std::max(maxCustomers, game::NPCManager::npcMan->curCustomers.size());
                maxAgents = std::max(maxAgents, nav->agentCount());
                if (emptyAtHour < 0.0 && fest->vehOnLot.empty()) {
                    const game::TimeStamp t = game::WorldClock::CurrentTime();
                    emptyAtHour = t.hour + t.minute / 60.0;
                }
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        real += frames * static_cast<double>(kFrame);
        sold = static_cast<int>(game::ReportsManager::reportMan->carsSoldForever->size());
        ++days;
    }
    state.counters["parked_at_start"] = static_cast<double>(parked);
    state.counters["wall_s_per_day"] = wall / days;
    state.counters["real_s_per_day"] = real / days;
    state.counters["x_real_time"] = real / wall;
    state.counters["cars_sold"] = sold;
    state.counters["lot_empty_at_hour"] = emptyAtHour;
    state.counters["max_customers"] = static_cast<double>(maxCustomers);
    state.counters["max_agents"] = static_cast<double>(maxAgents);
}
BENCHMARK(BM_BusinessDay)->Arg(60)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
