#pragma once
// `forecourt --headless --days N`: whole business days as fast as the machine allows, one line of
// figures per day on standard output, a progress line on standard error, and on request the figures
// as CSV (--report) and a chart of cash and profit (--plot).
#include "app/options.h"
#include "game/autoplay/day_runner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// Runs the days the options ask for. Returns the process exit code.
int RunHeadlessDays(const Options& o);

// The CSV text of the figures: a header line, then one line per day.
std::string DaysCsv(const std::vector<game::autoplay::DayFigures>& days);

// Says on standard error when saving stops working and when it works again, once each time; Check
// after every frame (cheap while nothing changed). `beforeLine` clears what a line would spoil (a
// progress line).
class SaveWatch {
  public:
    explicit SaveWatch(std::function<void()> beforeLine = nullptr) : beforeLine_(std::move(beforeLine)) {}
    void Check();

  private:
    std::function<void()> beforeLine_;
    uint64_t seen_ = ~0ull;
    bool failing_ = false;
};

// The saves of the run in one line on standard error ("N of M saves failed (why); ..."), said only
// when one failed unless `evenWhenNoneFailed`. False when one failed: the run then ends with
// kExitSavesFailed.
bool SaysSaves(bool evenWhenNoneFailed);

// Writes `text` to `path` whole (a temporary file in the same folder, renamed over the target).
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace app
