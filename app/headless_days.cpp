/*
 * Plays a set number of game days back to back, prints each day's line as it ends and then writes
 * the requested CSV and chart. RunHeadlessDays prepares the game, checks the output paths and
 * takes the data folder before it starts the DayRunner. While a day runs, the runner's afterFrame
 * hook feeds SaveWatch and Progress, which share standard error, so a save message first clears
 * the progress line. Finished days collect in one vector, which feeds both output files even when
 * a later day fails. The shutdown and its save come before the tally of saves, so that the tally
 * and the exit status include it.
 */
#include "app/headless_days.h"

#include "app/day_plot.h"
#include "app/frontend.h"
#include "app/game_app.h"
#include "app/output_check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/io/settings.h"
#include "engine/io/storage.h"
#include "engine/render/camera.h"
#include "game/autoplay/autoplayer.h"
#include "game/flow/save_manager.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
using game::autoplay::DayFigures;

void Fail(const std::string& msg) {
    std::fprintf(stderr, "forecourt: %s\n", msg.c_str());
}

// The progress line: rewritten in place on a terminal, a plain line now and then otherwise.
class Progress {
  public:
    // Descriptor 2 is standard error. last_ copies start_, which works because start_ is declared
    // before it; the first unforced line therefore waits a full interval.
    explicit Progress(int64_t days)
        : days_(days), tty_(::isatty(2) != 0), start_(Clock::now()), last_(start_) {}

    void Update(int done, double simSeconds, bool force = false) {
        const auto now = Clock::now();
        const double since = std::chrono::duration<double>(now - last_).count();
        // A terminal gets at most four updates a second, other output one line every ten seconds,
        // so a log stays short. A forced call skips the wait but still restarts the interval.
        if (!force && since < (tty_ ? 0.25 : 10.0)) return;
        last_ = now;
        const double wall = std::chrono::duration<double>(now - start_).count();
        // The rate is simulated time over real time: 6000 simulated seconds in 10 real ones shows
        // 600. A wall time of zero shows 0 rather than dividing by it.
        const std::string line =
            fmt::format("{} of {} days done, {:.0f} simulated s per wall s, {:.1f} s so far", done, days_,
                        wall > 0.0 ? simSeconds / wall : 0.0, wall);
        // The carriage return goes back to the start of the line, and padding to 78 columns covers
        // what a longer earlier text left behind.
        if (tty_)
            std::fprintf(stderr, "\r%-78s", line.c_str());
        else
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    // Wipes the line on a terminal, so that a day's line printed next starts clean.
    void Clear() {
        if (!tty_ || !shown_) return;
        std::fprintf(stderr, "\r%-78s\r", "");
        std::fflush(stderr);
    }
    // Ends the rewritten line so that the next message starts on a line of its own. Without a
    // terminal each line already ended itself.
    void Finish() {
        if (tty_ && shown_) std::fputc('\n', stderr);
    }

  private:
    int64_t days_;
    bool tty_;
    Clock::time_point start_, last_;
    bool shown_ = false;
};

}  // namespace

void SaveWatch::Check() {
    // The generation is read before the health, so if it moves on between the two reads the next
    // Check looks again. An unchanged generation returns here without asking for the health.
    const uint64_t gen = game::SaveManager::Writer().generation();
    if (gen == seen_) return;
    seen_ = gen;
    const game::SaveManager::SaveHealth h = game::SaveManager::Health();
    // Only a change of state is told: five failed saves in a row give one line, and the first good
    // one after them gives the second. failing_ starts false, so a healthy start says nothing.
    if (h.failing == failing_) return;
    failing_ = h.failing;
    if (beforeLine_) beforeLine_();
    if (failing_)
        std::fprintf(stderr,
                     "forecourt: your game could not be saved: %s (%s); the run goes on and tries again at "
                     "every save\n",
                     h.reason.c_str(), h.detail.c_str());
    else
        std::fprintf(stderr, "forecourt: saving works again; the game is saved\n");
    std::fflush(stderr);
}

bool SaysSaves(bool evenWhenNoneFailed) {
    // The result depends on the failed count, not on the current state: one failure among forty
    // saves returns false even if later saves worked. Only the wording tells the two cases apart.
    const game::SaveManager::SaveHealth health = game::SaveManager::Health();
    if (health.failed == 0) {
        if (evenWhenNoneFailed)
            std::fprintf(stderr, "forecourt: %llu saves, none failed\n",
                         static_cast<unsigned long long>(health.saves));
        return true;
    }
    std::fprintf(stderr, "forecourt: %llu of %llu saves failed (%s); %s\n",
                 static_cast<unsigned long long>(health.failed),
                 static_cast<unsigned long long>(health.saves), health.reason.c_str(),
                 health.failing
                     ? "the files on disk are the last save that went through, not the end of this run"
                     : "a later save went through, so the files on disk are the end of this run");
    return false;
}

std::string DaysCsv(const std::vector<DayFigures>& days) {
    // The eleven names here and the eleven values below must keep the same order, since nothing
    // else ties them together. With no days the text is the header alone.
    std::string out =
        "day,cars_sold,sales,profit,service_revenue,cash,customers_served,customers_sent_away,wages,"
        "repairs,washes\n";
    for (const DayFigures& d : days)
        out += fmt::format("{},{},{},{},{},{},{},{},{},{},{}\n", d.day, d.carsSold, d.sales, d.profit,
                           d.serviceRevenue, d.cash, d.served, d.sentAway, d.wages, d.repairs, d.washes);
    return out;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path tmp = target;
    // The suffix is added to the file name itself, so process 412 writes days.csv.tmp412 beside
    // days.csv. Staying in one folder lets the rename work without a copy, and the process id
    // keeps two runs apart.
    tmp += fmt::format(".tmp{}", ::getpid());
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Written text may still sit in the stream's buffer, so a full disk may show only at the
        // flush; the check has to follow it.
        out.flush();
        if (!out) {
            error = "cannot write " + path + " (disk full?)";
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    // On POSIX this replaces an existing target in one step, so a reader finds the old file or the
    // new one, never half of one.
    fs::rename(tmp, target, ec);
    if (ec) {
        // The message is built before the clean-up because remove overwrites ec.
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

int RunHeadlessDays(const Options& o) {
    // The game's own start-up (data folder, seed, scenes, input script) without the frame count.
    Options prepared = o;
    // Only the copy loses the count. The loop below still reads o.days, which must be set.
    prepared.days.reset();
    std::string error;
    if (!PrepareGame(prepared, error)) {
        Fail(error);
        return kExitUsage;
    }
    // The outputs are checked before the days run, so a long run never ends in an unwritable file.
    if ((!o.report.empty() && !CheckOutputFile("--report", o.report, error)) ||
        (!o.plot.empty() && !CheckOutputFile("--plot", o.plot, error))) {
        Fail(error);
        return kExitUsage;
    }
    if (!TakeDataFolder(error)) {
        Fail(error);
        return kExitFolderInUse;
    }
    // The height is read whenever a width is set, so the options must carry both or neither.
    if (o.width) {
        engine::Screen::width = *o.width;
        engine::Screen::height = *o.height;
    }
    engine::Log::SetQuiet(true);  // standard error carries the progress line

    game::autoplay::RunSettings settings;
    settings.autoplay = o.autoplay;
    game::autoplay::DayRunner runner(settings);
    if (!runner.Start(error)) {
        Fail(error);
        return 1;
    }
    // What the load really did: a saved game continued only when its file was read, and any file
    // it had to set aside said as the window's notice says it.
    const game::SaveManager* saves = game::SaveManager::saveMan;
    std::fprintf(stderr, "forecourt: %s in %s, seed %llu, %s\n",
                 saves && saves->ContinuedSavedGame() ? "continuing the saved game" : "a new game",
                 engine::Storage::DataDir().c_str(),
                 static_cast<unsigned long long>(engine::Random::CurrentSeed()),
                 o.autoplay ? "autoplay" : "nobody playing");
    if (saves)
        for (const std::string& notice : saves->loadNotices) Fail(notice);

    if (saves && !saves->lastRecoveryNote.empty()) Fail(saves->lastRecoveryNote);

    std::vector<DayFigures> days;
    Progress progress(*o.days);
    // The callback holds progress by reference, so progress has to be declared first and outlive
    // the watch.
    SaveWatch watch([&progress] { progress.Clear(); });
    int status = 0;
    for (int64_t i = 0; i < *o.days; ++i) {
        runner.afterFrame = [&] {
            watch.Check();
            // The clock is looked at once in 256 frames; Update then applies its own time limit.
            if ((runner.frames() & 255) == 0) progress.Update(static_cast<int>(i), runner.simulatedSeconds());
        };
        DayFigures d;
        // A failed day is not added to the figures, but the days before it still reach the report
        // and the chart.
        if (!runner.RunDay(d, error)) {
            progress.Finish();
            Fail(error);
            status = 1;
            break;
        }
        days.push_back(d);
        progress.Clear();
        std::printf("%s\n", d.Line().c_str());
        // Output to a pipe or file is buffered, so without the flush a reader would not see the
        // day when it ends.
        std::fflush(stdout);
        progress.Update(static_cast<int>(i + 1), runner.simulatedSeconds(), true);
    }
    progress.Finish();
    // The hook refers to the loop counter, which is gone by now, and to progress and watch, which
    // are destroyed before the runner. Clearing it keeps a later frame from calling it.
    runner.afterFrame = nullptr;
    if (auto* p = runner.autoplayer()) {
        const auto& m = p->moves();
        std::fprintf(
            stderr,
            "forecourt: autoplay made %d designs, %d purchases, %d parkings, %d hires, %d marketing, "
            "%d lot levels, %d unlocks, %d repairs and %d washes (%d moves did not work out)\n",
            m.designs, m.purchases, m.parked, m.hires, m.marketing, m.lotLevels, m.unlocks, m.repairs,
            m.washes, m.failed);
    }
    engine::SceneManager::Shutdown(true);  // the quit's save, waited for
    engine::Settings::Save();
    // The quit's save happens after the last frame hook, so one more look is needed to tell of a
    // change it brought.
    watch.Check();
    // The saves in one line; a run whose saves failed ends with its own status.
    if (!SaysSaves(true) && status == 0) status = kExitSavesFailed;

    if (!o.report.empty()) {
        // A failed write sets status 1 even over kExitSavesFailed, and the chart is still tried
        // afterwards.
        if (!WriteWholeFile(o.report, DaysCsv(days), error)) {
            Fail(error);
            status = 1;
        }
    }
    if (!o.plot.empty()) {
        std::vector<DayPoint> points;
        for (const DayFigures& d : days) points.push_back({d.day, d.cash, d.profit});
        const Pixels pix = DrawDayPlot(points);
        if (!WritePng(o.plot, pix.width, pix.height, pix.rgba, error)) {
            Fail(error);
            status = 1;
        }
    }
    return status;
}

}  // namespace app
