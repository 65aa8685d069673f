#pragma once
// Where the game's own data files (town.json and the others of data/) are found: the folder
// --game-data names; else beside the executable (BIN/data); else the installed share folder
// (BIN/../share/forecourt/data); else, for a program that runs from the build folder it was built
// in, the source tree's data folder.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct GameDataPlaces {
    std::string exeDir;        // the folder of the running program
    std::string installedRel;  // the installed data folder relative to exeDir
    std::string buildDir;      // the build folder the program was built in
    std::string sourceData;    // the data folder of the source tree it was built from
};

// The places of this program, as built and as it runs now.
GameDataPlaces ThisProgramsPlaces();

// A folder holds the game's data when town.json is a file in it.
bool IsGameDataFolder(const std::string& dir);

// The folder to read the game's data from: `given` (--game-data) when not empty, which must then be
// such a folder, else the first of the places that is one. Nothing, with a one-line `error` naming
// the folders looked at, when there is none.
std::optional<std::string> FindGameData(const std::string& given, const GameDataPlaces& places,
                                        std::string& error);

}  // namespace app
