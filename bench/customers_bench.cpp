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
#include "game/core/save_json.h"
#include "game/core/save_manager.h"
#include "game/customers/npc_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/time/day_night_cycle.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

void StartLot(int customers) {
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
    game::EmployeeManager::Instance->HireSalesNew();
    game::EmployeeManager::Instance->HireSalesNew();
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

}  // namespace

BENCHMARK_MAIN();
