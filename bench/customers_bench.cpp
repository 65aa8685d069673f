// Per-frame cost of the lot scene with 20, 100 and 400 customers walking it (and two salespeople),
// headless, one frame of 1/60 s per iteration. Customers want all three vehicle types on a lot of
// coupes and sports cars, so most of them roam and scan the lot while a few claim cars.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/storage.h"
#include "engine/nav/navigation.h"
#include "game/core/festival_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_json.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/sales/random_events.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void StartLot(int customers, int salespeople = 2) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("forecourt-bench-customers-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Storage::SetDataDir(dir.string());
    engine::Log::SetQuiet(true);
    const game::TownData town = game::LoadTownData(game::DataFolder() + "/town.json");
    // Twelve parked cars: coupes and sports cars in turn.
    game::TileData tiles;
    int parked = 0;
    for (size_t i = 0; i < town.tiles.size() && i < tiles.tileProps.size(); ++i) {
        auto rec = std::make_shared<game::myProp>();
        if (town.tiles[i].parking && parked < 12) {
            rec->tileObjectUsed = true;
            rec->currentObjectOn = (parked % 2) * static_cast<int>(town.vehicleTypes[0].models.size());
            rec->currentObjectPosition = town.tiles[i].position;
            rec->currentObjectOrientation = {0.0f, town.tiles[i].yaw, 0.0f};
            ++parked;
        }
        tiles.tileProps[i] = rec;
    }
    engine::Storage::WriteAll(game::SaveManager::kTileFile, game::savejson::Write(tiles));
    engine::Random::Seed(11);
    game::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow("Town");
    engine::SceneManager::Frame(1.0f / 60.0f);
    game::DayNightCycle::timeGoing = false;  // no traffic of its own
    for (int i = 0; i < salespeople; ++i) game::EmployeeManager::Instance->HireSalesNew();
    for (int i = 0; i < customers; ++i) game::NPCManager::npcMan->popGenCustomers_Coupe->SpawnPeople(i % 3);
    // Let them get going: out of the spawner and walking in.
    for (int i = 0; i < 120; ++i) engine::SceneManager::Frame(1.0f / 60.0f);
}

void StopLot() {
    engine::SceneManager::Shutdown(false);
    const std::string dir = engine::Storage::DataDir();
    engine::Storage::SetDataDir("");
    std::filesystem::remove_all(dir);
}

void BM_LotFrame(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    StartLot(customers);
    for (auto _ : state) engine::SceneManager::Frame(1.0f / 60.0f);
    state.counters["customers_on_lot"] = static_cast<double>(game::NPCManager::npcMan->curCustomers.size());
    state.counters["agents"] =
        static_cast<double>(engine::NavMeshSystem::Of(engine::SceneManager::ActiveScene())->agentCount());
    StopLot();
}
// 1200 frames: 24 s of game time, well inside the customers' 100 s of roaming.
BENCHMARK(BM_LotFrame)->Arg(0)->Arg(20)->Arg(100)->Arg(400)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Day after day of the lot's own traffic (marketing bought for every type, nobody on staff, so the
// cars stay and every customer claims, waits and leaves, or roams and gives up), at 60 frames per
// second of game play. Prints the time one whole business day takes to simulate on the first and
// the last day, and what is left in the scene at each of those day ends: a long game must neither
// slow down nor pile up objects.
void BM_DayAfterDay(benchmark::State& state) {
    const int dayCount = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        StartLot(0, 0);
        auto* market = game::MarketingManager::marketMan;
        market->curCoupePeopleMin = 2;
        market->curSportsPeopleMin = 2;
        market->curTruckPeopleMin = 2;
        game::DayNightCycle::timeGoing = true;
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        auto* staff = game::EmployeeManager::Instance;
        double firstMs = 0.0, lastMs = 0.0, earlyMs = 0.0, lateMs = 0.0;
        size_t firstObjects = 0, lastObjects = 0, lastProfiles = 0, lastCalls = 0;
        long frames = 0;
        for (int day = 0; day < dayCount; ++day) {
            const auto t0 = Clock::now();
            while (!staff->mLog->activeSelf()) {
                engine::SceneManager::Frame(1.0f / 60.0f);
                ++frames;
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            engine::SceneManager::Frame(1.0f / 60.0f);
            const size_t objects = scene->objects().size();
            if (day == 0) {
                firstMs = ms;
                firstObjects = objects;
            }
            lastMs = ms;
            // Means of days 2 to 6 and of the last five days, steadier than any one day.
            if (day >= 1 && day <= 5) earlyMs += ms / 5.0;
            if (day >= dayCount - 5) lateMs += ms / 5.0;
            lastObjects = objects;
            lastProfiles = game::RandomEvents::randScript->npcC.size();
            lastCalls = scene->pendingCallCount();
            staff->CloseEmpScreen();
        }
        state.counters["first_day_ms"] = firstMs;
        state.counters["last_day_ms"] = lastMs;
        state.counters["days_2_to_6_ms"] = earlyMs;
        state.counters["last_5_days_ms"] = lateMs;
        state.counters["objects_first_day_end"] = static_cast<double>(firstObjects);
        state.counters["objects_last_day_end"] = static_cast<double>(lastObjects);
        state.counters["profiles_last_day_end"] = static_cast<double>(lastProfiles);
        state.counters["calls_last_day_end"] = static_cast<double>(lastCalls);
        state.counters["frames"] = static_cast<double>(frames);
        StopLot();
    }
}
BENCHMARK(BM_DayAfterDay)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
