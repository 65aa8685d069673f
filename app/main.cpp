// Forecourt: the command line, then one of the runs (window, headless, screenshot, benchmark).
#include "app/game_app.h"
#include "app/headless_days.h"
#include "app/options.h"
#include "game/core/game_info.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "forecourt: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", game::kGameName, game::GameVersion());
        return 0;
    }
    if (options->days) return app::RunHeadlessDays(*options);
    return app::Run(*options);
}
