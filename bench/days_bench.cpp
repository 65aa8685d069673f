// Whole autoplayed business days, headless, from a new game: wall time per simulated day and how
// many simulated seconds pass per wall second, at day 1, day 10 and day 30 (the lot, the staff, the
// crowd and the sold-car history grow as the game goes on). A simulated second is a second of real
// time a player would wait; the days run at the headless frame of 0.1 s, and, for comparison, the
// first days at the played frame of 1/60 s.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "game/autoplay/autoplayer.h"
#include "game/autoplay/day_runner.h"
#include "game/core/festival_manager.h"
#include "game/customers/npc_manager.h"
#include "game/scenes/scenes.h"

#include "bench/bench_data_folder.h"
#include "bench/bench_runs.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct DataFolder : BenchDataFolder {
    DataFolder() : BenchDataFolder("days-bench") {}
};

// Plays `days` days of a new game at frames of `frameSeconds`; per day, the wall seconds and the
// simulated seconds.
struct DayTimes {
    std::vector<double> wall, sim;
    std::vector<int> sold, customers, cars;
};
DayTimes PlayDays(int days, float frameSeconds) {
    DataFolder folder;
    game::RegisterGameScenes();
    engine::Time::ResetClocks();
    engine::Input::Reset();
    engine::Random::Seed(9);
    game::autoplay::RunSettings s;
    s.autoplay = true;
    s.frameSeconds = frameSeconds;
    game::autoplay::DayRunner runner(s);
    std::string error;
    DayTimes t;
    if (!runner.Start(error)) return t;
    size_t peakCustomers = 0;
    runner.afterFrame = [&] {
        if ((runner.frames() & 31) == 0)
            peakCustomers = std::max(peakCustomers, game::NPCManager::npcMan->curCustomers.size());
    };
    for (int d = 0; d < days; ++d) {
        peakCustomers = 0;
        game::autoplay::DayFigures f;
        const auto t0 = std::chrono::steady_clock::now();
        if (!runner.RunDay(f, error)) break;
        t.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        t.sim.push_back(f.simSeconds);
        t.sold.push_back(f.carsSold);
        t.customers.push_back(static_cast<int>(peakCustomers));
        t.cars.push_back(game::autoplay::Autoplayer::CarsOnLot());
    }
    return t;
}

void Report(benchmark::State& state, const DayTimes& t, std::initializer_list<int> days) {
    for (int day : days) {
        const size_t i = static_cast<size_t>(day - 1);
        if (i >= t.wall.size()) continue;
        const std::string d = fmt::format("day{}_", day);
        state.counters[d + "wall_s"] = t.wall[i];
        state.counters[d + "x_real_time"] = t.sim[i] / t.wall[i];
        state.counters[d + "sold"] = t.sold[i];
        state.counters[d + "peak_customers"] = t.customers[i];
    }
}

// Thirty days at the headless frame.
void BM_AutoplayDays(benchmark::State& state) {
    for (auto _ : state) {
        const DayTimes t = PlayDays(30, game::autoplay::RunSettings::kHeadlessFrame);
        Report(state, t, {1, 10, 30});
        double wall = 0, sim = 0;
        for (size_t i = 0; i < t.wall.size(); ++i) {
            wall += t.wall[i];
            sim += t.sim[i];
        }
        state.counters["days"] = static_cast<double>(t.wall.size());
        state.counters["all_x_real_time"] = wall > 0 ? sim / wall : 0;
    }
}
BENCHMARK(BM_AutoplayDays)->Unit(benchmark::kSecond)->Iterations(1);

// The first two days at the played frame, for comparison with the headless frame.
void BM_AutoplayDaysPlayedFrame(benchmark::State& state) {
    for (auto _ : state) {
        const DayTimes t = PlayDays(2, game::autoplay::RunSettings::kPlayedFrame);
        Report(state, t, {1, 2});
    }
}
BENCHMARK(BM_AutoplayDaysPlayedFrame)->Unit(benchmark::kSecond)->Iterations(1);

class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::map<std::string, double>> runs;
    void ReportRuns(const std::vector<Run>& rs) override {
        for (const Run& r : rs)
            if (IsClosingRow(r))
                for (auto& [k, c] : r.counters) runs[r.run_name.function_name][k] = c.value;
        ConsoleReporter::ReportRuns(rs);
    }
};

}  // namespace

// The closing table: how fast the autoplayed days ran at the headless frame (run it on one core,
// `taskset -c N`, for figures that compare; the aim for day 30 is 1,000 times real time).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    if (auto it = rep.runs.find("BM_AutoplayDays"); it != rep.runs.end()) {
        auto& r = it->second;
        std::printf("\nAutoplayed days at the headless frame   wall s   times real time   cars sold\n");
        for (int day : {10, 30}) {
            const std::string d = fmt::format("day{}_", day);
            if (!r.count(d + "wall_s")) continue;
            std::printf("  day %2d                                %6.2f   %15.0f   %9.0f\n", day,
                        r[d + "wall_s"], r[d + "x_real_time"], r[d + "sold"]);
        }
        std::printf("  all %2.0f days                            %6s   %15.0f\n", r["days"], "",
                    r["all_x_real_time"]);
    }
    benchmark::Shutdown();
    return 0;
}
