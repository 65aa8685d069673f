#pragma once
// `forecourt --headless --days N`: whole business days as fast as the machine allows, one line of
// figures per day on standard output, a progress line on standard error, and on request the figures
// as CSV (--report) and a chart of cash and profit (--plot).
#include "app/options.h"
#include "game/autoplay/day_runner.h"

#include <string>
#include <vector>

namespace app {

// Runs the days the options ask for. Returns the process exit code.
int RunHeadlessDays(const Options& o);

// The CSV text of the figures: a header line, then one line per day.
std::string DaysCsv(const std::vector<game::autoplay::DayFigures>& days);

// Writes `text` to `path` whole (a temporary file in the same folder, renamed over the target).
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace app
