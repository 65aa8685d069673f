#pragma once
// The game's command line: one parser, clear errors for bad values.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The program's exit status (also in the help text and the README).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // a broken game data file, a run that could not go on
inline constexpr int kExitUsage = 2;        // a mistake on the command line
inline constexpr int kExitFolderInUse = 3;  // another copy of the game uses the data folder
inline constexpr int kExitSavesFailed = 4;  // headless days: a save did not reach the disk

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after N frames
    std::optional<int64_t> days;    // run N business days headless (app/headless_days.h)
    // with --headless: run the test track's sequence for this vehicle type and model
    // (app/headless_test_drive.h)
    std::optional<std::pair<int, int>> testDrive;
    bool autoplay = false;  // with --days: the autoplayer plays
    std::string report;     // with --days: a CSV file of the day figures
    std::string plot;       // with --days: a PNG chart of cash and profit per day
    std::optional<uint64_t> seed;
    std::string dataDir;      // saves and settings
    std::string gameData;     // the game's own data files (app/game_data.h finds them without it)
    std::string screenshot;   // PNG file to write after the frames
    std::string recordAudio;  // with --screenshot or --headless: a WAV file of the frames' sound
    std::string scene;        // start in this scene instead of the first one (development)
    std::string inputFile;    // an input script (engine/input/input_script.h) played from frame 0
    std::optional<int64_t> benchFrames;
    std::string
        look;  // with --bench-frames or --screenshot: day, rain, night or night-rain (app/bench_look.h)
    std::optional<int> width, height;
    bool fullscreen = false;
    bool version = false;
    bool help = false;
    std::string program = "forecourt";  // as the program was started (argv[0]), for the hints it prints
};

// Parses argv (without argv[0]). On failure returns nothing and sets `error` to a sentence naming
// the option and what is wrong with it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The text --help prints.
std::string UsageText();

}  // namespace app
