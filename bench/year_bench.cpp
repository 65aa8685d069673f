// A year of autoplayed business days, headless, from a new game: whether a day costs the same at day
// 365 as at day 10 and how much memory the game holds as its history grows. Per day it measures the
// wall time, the main thread's processor time and the whole process's (the save writer included),
// the scene's objects and the size of the game save; at the end the largest resident memory.
//
// It takes minutes (about 365 days at a second or two each), so it is no part of .ci/run. Run it on
// one core, with the saves on a RAM disk:
//
//     TMPDIR=/dev/shm taskset -c 3 build/release/bench/bench_year_bench [--days N] [--keep DIR]
//
// --days N plays N days instead of 365 (the last day's row is day N); --keep DIR plays in DIR and
// keeps the saved game there, to load it again with `forecourt --headless --days 1 --autoplay
// --data-dir DIR` under `/usr/bin/time -v` (the memory of a start with a long history).
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "game/autoplay/day_runner.h"
#include "game/flow/save_manager.h"
#include "game/scenes/scenes.h"

#include "bench/bench_data_folder.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident memory now, in MB (from /proc/self/statm).
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double PeakResidentMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1e3;  // kilobytes on Linux
}

struct Day {
    double wall = 0, mainCpu = 0, processCpu = 0, sim = 0;
    size_t objects = 0;
    uintmax_t gameSaveBytes = 0;
    double residentMB = 0;
    int sold = 0;
};

struct Mean {
    double wall = 0, mainCpu = 0, processCpu = 0;
};

// The mean of days [first, last] (1-based, both kept within the days played).
Mean MeanOf(const std::vector<Day>& days, int first, int last) {
    Mean m;
    first = std::max(first, 1);
    last = std::min<int>(last, static_cast<int>(days.size()));
    if (last < first) return m;
    for (int d = first; d <= last; ++d) {
        const Day& day = days[static_cast<size_t>(d - 1)];
        m.wall += day.wall;
        m.mainCpu += day.mainCpu;
        m.processCpu += day.processCpu;
    }
    const double n = last - first + 1;
    m.wall /= n;
    m.mainCpu /= n;
    m.processCpu /= n;
    return m;
}

// A data folder named by --keep, kept afterwards; otherwise the benchmark's own, removed at the end.
struct KeptFolder {
    explicit KeptFolder(const std::string& dir) {
        std::filesystem::create_directories(dir);
        engine::Storage::SetDataDir(dir);
        engine::Log::SetQuiet(true);
    }
    ~KeptFolder() {
        engine::SceneManager::Shutdown(false);
        engine::Storage::SetDataDir("");
    }
};

}  // namespace

int main(int argc, char** argv) {
    int dayCount = 365;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--days") == 0 && i + 1 < argc) {
            dayCount = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--days N] [--keep DIR]\n", argv[0]);
            return 2;
        }
    }

    std::unique_ptr<BenchDataFolder> folder;
    std::unique_ptr<KeptFolder> kept;
    if (keep.empty())
        folder = std::make_unique<BenchDataFolder>("year-bench");
    else
        kept = std::make_unique<KeptFolder>(keep);
    const std::filesystem::path dataDir = keep.empty() ? folder->dir : std::filesystem::path(keep);

    game::RegisterGameScenes();
    engine::Time::ResetClocks();
    engine::Input::Reset();
    engine::Random::Seed(1);
    game::autoplay::RunSettings settings;
    settings.autoplay = true;
    game::autoplay::DayRunner runner(settings);
    std::string error;
    if (!runner.Start(error)) {
        std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
        return 1;
    }

    std::vector<Day> days;
    for (int d = 0; d < dayCount; ++d) {
        game::autoplay::DayFigures f;
        const auto wall0 = std::chrono::steady_clock::now();
        const double main0 = Seconds(CLOCK_THREAD_CPUTIME_ID), process0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!runner.RunDay(f, error)) {
            std::fprintf(stderr, "day %d did not end: %s\n", d + 1, error.c_str());
            break;
        }
        Day day;
        day.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        day.mainCpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - main0;
        day.processCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        day.sim = f.simSeconds;
        day.sold = f.carsSold;
        if (engine::Scene* scene = engine::SceneManager::ActiveScene()) {
            day.objects = scene->objects().size();
            if (std::getenv("YEAR_BENCH_NAMES")) {
                std::map<std::string, int> names;
                for (auto& go : scene->objects()) names[go->name]++;
                for (auto& [n, c] : names)
                    if (c > 8) std::fprintf(stderr, "  %d %s\n", c, n.c_str());
            }
        }
        std::error_code ec;
        day.gameSaveBytes = std::filesystem::file_size(dataDir / game::SaveManager::kGameFile, ec);
        day.residentMB = ResidentMB();
        days.push_back(day);
        std::fprintf(stderr, "\rday %d of %d: %.2f s, %zu objects, %.0f MB   ", d + 1, dayCount, day.wall,
                     day.objects, day.residentMB);
    }
    std::fprintf(stderr, "\n");
    if (days.empty()) return 1;

    const int last = static_cast<int>(days.size());
    std::printf(
        "\nAutoplayed days, headless   wall s   main cpu s   process cpu s   times real time   "
        "sold   objects   game save KB   resident MB\n");
    for (int d : {1, 10, last}) {
        if (d > last) continue;
        const Day& day = days[static_cast<size_t>(d - 1)];
        std::printf(
            "  day %3d                   %6.2f   %10.2f   %13.2f   %15.0f   %4d   %7zu   %12.0f   %11.0f\n",
            d, day.wall, day.mainCpu, day.processCpu, day.sim / day.wall, day.sold, day.objects,
            static_cast<double>(day.gameSaveBytes) / 1e3, day.residentMB);
    }
    // Single days vary by a tenth or so on a shared machine: ten days around day 10 against the last ten.
    const Mean early = MeanOf(days, 6, 15), late = MeanOf(days, last - 9, last);
    std::printf("  mean of days 6-15         %6.2f   %10.2f   %13.2f\n", early.wall, early.mainCpu,
                early.processCpu);
    std::printf("  mean of days %3d-%3d      %6.2f   %10.2f   %13.2f\n", std::max(1, last - 9), last,
                late.wall, late.mainCpu, late.processCpu);
    if (early.wall > 0 && early.mainCpu > 0 && early.processCpu > 0)
        std::printf("  last ten / days 6-15      %6.2f   %10.2f   %13.2f   (aim: 1.1 or less)\n",
                    late.wall / early.wall, late.mainCpu / early.mainCpu, late.processCpu / early.processCpu);
    std::printf("  largest resident memory   %.0f MB (aim: under 60 MB at day 365)\n", PeakResidentMB());
    if (!keep.empty()) std::printf("  the saved game is in %s\n", keep.c_str());
    return 0;
}
