/*
 * Settles which folder the game reads its data files from. A folder given on the command line is
 * taken or refused on its own, with no fallback to the other places. Without one, the places
 * gathered from the executable's path and the build macros are tried in a fixed order, and the
 * first that holds town.json wins. Failures come back as an empty optional with the message in
 * `error`.
 */
#include "app/game_data.h"

#include "engine/core/printable.h"

#include <filesystem>
#include <system_error>

namespace app {
namespace fs = std::filesystem;
namespace {

// `inner` lies inside `outer` (both made absolute and free of "..", links followed).
bool Inside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec || b.empty()) return false;
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // a trailing separator
        // Whole path components are compared, not characters, so /a/build2 does not count as
        // inside /a/build.
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

std::string Clean(const fs::path& p) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(p, ec);
    return (ec ? p.lexically_normal() : c).string();
}

}  // namespace

GameDataPlaces ThisProgramsPlaces() {
    GameDataPlaces p;
    std::error_code ec;
    // When the link cannot be read, exeDir stays empty and FindGameData has no place of its own to
    // try.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) p.exeDir = exe.parent_path().string();
#ifdef FORECOURT_INSTALLED_DATA
    p.installedRel = FORECOURT_INSTALLED_DATA;
#endif
#if defined(FORECOURT_BUILD_DIR) && defined(FORECOURT_SOURCE_DATA)
    p.buildDir = FORECOURT_BUILD_DIR;
    p.sourceData = FORECOURT_SOURCE_DATA;
#endif
    return p;
}

bool IsGameDataFolder(const std::string& dir) {
    std::error_code ec;
    // An empty name is refused first, since joined with town.json it would mean the current
    // folder. The error_code overload turns an unreadable path into false instead of an exception.
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "town.json", ec);
}

std::optional<std::string> FindGameData(const std::string& given, const GameDataPlaces& places,
                                        std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        if (!fs::is_directory(given, ec)) {
            error = "--game-data " + engine::Printable(given, 200) + " is not a folder";
            return std::nullopt;
        }
        if (!IsGameDataFolder(given)) {
            error = "--game-data " + engine::Printable(given, 200) +
                    " holds no town.json: give the folder with the game's data files";
            return std::nullopt;
        }
        return Clean(given);
    }
    std::vector<fs::path> tried;
    if (!places.exeDir.empty()) {
        tried.push_back(fs::path(places.exeDir) / "data");
        if (!places.installedRel.empty()) tried.push_back(fs::path(places.exeDir) / places.installedRel);
        // The source tree counts only while the executable sits under its build folder, so a copy
        // moved elsewhere does not pick it up.
        if (!places.buildDir.empty() && !places.sourceData.empty() && Inside(places.exeDir, places.buildDir))
            tried.push_back(places.sourceData);
    }
    for (const fs::path& dir : tried)
        if (IsGameDataFolder(dir.string())) return Clean(dir);
    error = "cannot find the game's data files (town.json and the others); looked in ";
    for (size_t i = 0; i < tried.size(); ++i) error += (i ? ", " : "") + Clean(tried[i]);
    if (tried.empty()) error += "no folder (the program's own folder is unknown)";
    error += "; give their folder with --game-data DIR";
    return std::nullopt;
}

}  // namespace app
