// Cost of a save with 1,000 and 10,000 sold-vehicle records in the game record: end to end (the
// request until the changed files are flushed to disk as one set, BM_SaveDataToDisk) and the main
// thread's part alone (the live values copied into the records and the three texts made and handed
// to the writer thread, BM_SaveMainThread); and the time to build the lot scene and load a saved game
// (a lot with parked cars and a prop, the full game record).
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/file_set.h"
#include "engine/io/storage.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/flow/save_json.h"
#include "game/flow/save_manager.h"
#include "game/lot/tile_property.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/scenes.h"

#include "bench/bench_data_folder.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <filesystem>

namespace {

struct DataFolder : BenchDataFolder {
    DataFolder() : BenchDataFolder("save-bench") {}
};

// A data folder of its own for the run.

game::SharedList<game::CarSoldData> SoldList(int n) {
    static const char* kNames[] = {"Calder Brisk",  "Calder Vela",     "Verano Lyric",
                                   "Verano Strada", "Hollis Arrow GT", "Hollis Comet RS",
                                   "Tough XL",      "Ridgeback Haul",  "Ridgeback Summit HD"};
    auto list = game::MakeList<game::CarSoldData>();
    list->reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int cost = 12000 + (i * 7919) % 46000;
        const int sale = cost + 2500 + (i * 131) % 9000;
        list->push_back({kNames[i % 9], sale, cost, sale - cost});
    }
    return list;
}

void StartTown() {
    engine::SceneManager::LoadSceneNow("Town");
    engine::SceneManager::Frame(1.0f / 60.0f);  // the load runs in the first frame
}

// Puts `n` sold records where the save takes them from.
void SetSold(int n) {
    auto list = SoldList(n);
    if (game::ReportsManager::reportMan) game::ReportsManager::reportMan->carsSoldForever = list;
    game::SaveManager::saveDat.carsSoldForeverReport = list;
}

void BM_SaveDataToDisk(benchmark::State& state) {
    DataFolder folder;
    game::RegisterGameScenes();
    StartTown();
    SetSold(static_cast<int>(state.range(0)));
    game::SaveManager::SaveDataToDisk();
    const bool allFiles = state.range(1) != 0;
    auto* save = game::SaveManager::saveMan;
    size_t bytes = 0;
    for (auto _ : state) {
        // Something changes before every save, as in play: the cash (game file), and with the
        // second argument also a tile record and a staff salary (all three files).
        game::PlayerManager::mCurrentCash += 1;
        if (allFiles) {
            save->tilePropScripts[0]->properties->daysOnLot += 1;
            if (save->empsStats_Sales && !save->empsStats_Sales->empty())
                (*save->empsStats_Sales)[0].salary += 1;
            if (game::SaveManager::empDat.empSalesStats && !game::SaveManager::empDat.empSalesStats->empty())
                (*game::SaveManager::empDat.empSalesStats)[0].salary += 1;
        }
        game::SaveManager::SaveDataToDisk();
        game::SaveManager::FlushSaves();  // on disk: the end-to-end latency
        benchmark::ClobberMemory();
    }
    for (const char* f :
         {game::SaveManager::kGameFile, game::SaveManager::kTileFile, game::SaveManager::kEmployeeFile})
        bytes += std::filesystem::file_size(folder.dir / f);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveDataToDisk)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->ArgNames({"sold", "all_files"})
    ->Unit(benchmark::kMillisecond);

// The main thread's part: what a frame pays for a save. The writer thread writes meanwhile, keeping
// only the newest set, so the disk never holds up the loop.
void BM_SaveMainThread(benchmark::State& state) {
    DataFolder folder;
    game::RegisterGameScenes();
    StartTown();
    SetSold(static_cast<int>(state.range(0)));
    game::SaveManager::SaveDataToDisk();
    game::SaveManager::FlushSaves();
    const bool allFiles = state.range(1) != 0;
    auto* save = game::SaveManager::saveMan;
    double mainMs = 0.0;
    for (auto _ : state) {
        game::PlayerManager::mCurrentCash += 1;
        if (allFiles) save->tilePropScripts[0]->properties->daysOnLot += 1;
        game::SaveManager::SaveDataToDisk();
        mainMs += save->lastSaveMilliseconds;
    }
    game::SaveManager::FlushSaves();  // after the timed loop
    state.counters["main_us"] =
        1000.0 * mainMs / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SaveMainThread)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->ArgNames({"sold", "all_files"})
    ->Unit(benchmark::kMicrosecond);

// The disk alone: the atomic write (temporary file, flush, rename, folder flush) of a text the size
// of the game file, without the game. What SaveDataToDisk costs above this is the game's own work.
void BM_AtomicWriteAlone(benchmark::State& state) {
    DataFolder folder;
    game::GameData d;
    d.carsSoldForeverReport = SoldList(static_cast<int>(state.range(0)));
    const std::string text = game::savejson::Write(d);
    for (auto _ : state) engine::Storage::WriteAll(game::SaveManager::kGameFile, text);
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_AtomicWriteAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The serialising alone, without the disk.
void BM_SerialiseGameRecord(benchmark::State& state) {
    game::GameData d;
    d.carsSoldForeverReport = SoldList(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        game::savejson::WriteTo(out, d);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SerialiseGameRecord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The digest the writer thread works out of each changed file for the journal of a set, on the game
// file's text: today's (range 1) and the byte-at-a-time FNV-1a it replaced (range 0), side by side.
void BM_JournalDigest(benchmark::State& state) {
    game::GameData d;
    d.carsSoldForeverReport = SoldList(static_cast<int>(state.range(0)));
    const std::string text = game::savejson::Write(d);
    const bool today = state.range(1) == 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(today ? engine::FileSet::Digest(text) : engine::FileSet::Fnv1aDigest(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(today ? "digest" : "FNV-1a");
}
BENCHMARK(BM_JournalDigest)->ArgsProduct({{10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_BuildTownAndLoad(benchmark::State& state) {
    DataFolder folder;
    game::RegisterGameScenes();
    // A saved game to load: cars on the first parking tiles, a prop, 1,000 sold records.
    StartTown();
    SetSold(1000);
    auto* save = game::SaveManager::saveMan;
    for (int i = 0; i < 12; ++i) {
        game::TileProperty* t = save->tilePropScripts[static_cast<size_t>(i)];
        t->tileUsed = true;
        t->objectOn = i % 9;
        t->objectPosition = t->transform()->position();
        t->objectRotation = t->rotationAngle;
        t->properties->tileObjectUsed = true;
        t->properties->currentObjectOn = i % 9;
        t->properties->currentObjectPosition = t->objectPosition;
        t->properties->currentObjectOrientation = t->objectRotation;
    }
    for (auto* t : save->tilePropScripts)
        if (!t->isParkingSpot) {
            t->properties->tileObjectUsed = true;
            t->properties->currentObjectOn = 1;
            t->properties->currentObjectPosition = t->transform()->position();
            break;
        }
    game::SaveManager::SaveDataToDisk();
    for (auto _ : state) StartTown();
    state.counters["cars_restored"] = static_cast<double>(
        game::FestivalManager::mThisManager ? game::FestivalManager::mThisManager->vehOnLot.size() : 0);
}
BENCHMARK(BM_BuildTownAndLoad)->Unit(benchmark::kMillisecond);

// A business day simulated headless at 60 frames per second (7:00 to the day end), with a parked
// car on the lot. The counter says how many times faster than real time it ran.
void BM_SimulateDay(benchmark::State& state) {
    DataFolder folder;
    game::RegisterGameScenes();
    double realSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        StartTown();
        auto* fest = game::FestivalManager::mThisManager;
        fest->lastDayEndSteps.clear();
        state.ResumeTiming();
        int frames = 0;
        while (fest->lastDayEndSteps.empty() && frames < 200000) {
            engine::SceneManager::Frame(1.0f / 60.0f);
            ++frames;
        }
        realSeconds += frames / 60.0;
    }
    state.counters["times_real_time"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateDay)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
