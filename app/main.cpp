// Forecourt: the command line, then one of the runs (window, headless, screenshot, benchmark).
#include "app/game_app.h"
#include "app/game_data.h"
#include "app/headless_days.h"
#include "app/headless_test_drive.h"
#include "app/options.h"
#include "game/core/game_info.h"
#include "game/scenes/town_data.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (options && argc > 0 && argv[0][0]) options->program = argv[0];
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
        const auto data = app::FindGameData(options->gameData, app::ThisProgramsPlaces(), error);
        std::printf("game data: %s\n", data ? data->c_str() : error.c_str());
        return data ? 0 : 1;
    }
    try {
        if (options->days) return app::RunHeadlessDays(*options);
        if (options->testDrive) return app::RunHeadlessTestDrive(*options);
        return app::Run(*options);
    } catch (const game::DataFileError& e) {
        // A broken file of the game's own data: said in one line, and nothing of the half-built
        // game is saved on the way out.
        std::fprintf(stderr, "forecourt: %s\n", e.what());
        std::fflush(nullptr);
        std::_Exit(1);
    }
}
