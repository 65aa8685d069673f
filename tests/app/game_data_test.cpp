// Where the game finds its own data files: --game-data, beside the program, the installed share
// folder, and the source tree only for a program that runs from the build folder.
#include "app/game_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Builds a small folder tree under the temp folder and checks which data folder app::FindGameData
// picks from it. SetUp lays out an installed prefix, a build folder, a source tree and a folder
// outside them all. Places puts the program in one of these, and At gives the canonical path the
// answer is compared with. A test adds its own files to the tree before the lookup.
class GameDataFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("forecourt-gamedata-" + std::to_string(::getpid()));
        // The name holds only the process id, so tests in one process reuse the path; clearing it
        // keeps one test's files out of the next.
        fs::remove_all(root);
        for (const char* d :
             {"prefix/bin", "prefix/share/forecourt/data", "build/app", "source/data", "elsewhere"})
            fs::create_directories(root / d);
        for (const char* d : {"prefix/share/forecourt/data", "source/data"})
            std::ofstream(root / d / "town.json") << "{}";
    }
    void TearDown() override { fs::remove_all(root); }

    // The share folder is relative to the program: from prefix/bin it leads to
    // prefix/share/forecourt/data, from build/app to build/share, which does not exist.
    app::GameDataPlaces Places(const char* exeDir) const {
        return {(root / exeDir).string(), "../share/forecourt/data", (root / "build").string(),
                (root / "source/data").string()};
    }
    std::string At(const char* d) const { return fs::weakly_canonical(root / d).string(); }

    fs::path root;
};

TEST_F(GameDataFolders, EachRunFindsTheFolderItShould) {
    // Makes this folder valid for --game-data. Run from here, the program still finds nothing,
    // because the place beside it is elsewhere/data.
    std::ofstream(root / "elsewhere/town.json") << "{}";
    const struct {
        const char* exeDir;
        const char* given;
        const char* found;  // nullptr: none
    } cases[] = {
        {"prefix/bin", "", "prefix/share/forecourt/data"},  // installed
        {"build/app", "", "source/data"},                   // run from the build folder
        {"elsewhere", "", nullptr},                         // a copied program never reads the source tree
        {"prefix/bin", "elsewhere", "elsewhere"},           // --game-data wins
        {"build/app", "prefix/share/forecourt/data", "prefix/share/forecourt/data"},
    };
    for (const auto& c : cases) {
        std::string error;
        // An empty choice must stay empty: joined to root it would name root itself and count as
        // given.
        const std::string given = *c.given ? (root / c.given).string() : "";
        const auto found = app::FindGameData(given, Places(c.exeDir), error);
        if (c.found) {
            ASSERT_TRUE(found) << c.exeDir << ": " << error;
            EXPECT_EQ(*found, At(c.found)) << c.exeDir;
        } else {
            EXPECT_FALSE(found) << c.exeDir << " found " << *found;
            EXPECT_NE(error.find("--game-data DIR"), std::string::npos) << error;
            EXPECT_NE(error.find(At("elsewhere") + "/data"), std::string::npos)
                << "names where it looked: " << error;
        }
    }
}

TEST_F(GameDataFolders, DataBesideTheProgramComesFirst) {
    // The installed share folder holds town.json too, so only the order of the search decides.
    fs::create_directories(root / "prefix/bin/data");
    std::ofstream(root / "prefix/bin/data/town.json") << "{}";
    std::string error;
    EXPECT_EQ(app::FindGameData("", Places("prefix/bin"), error).value_or(error), At("prefix/bin/data"));
}

TEST_F(GameDataFolders, AGivenFolderMustHoldTheData) {
    const struct {
        std::string given;
        const char* says;
    } cases[] = {
        {(root / "nowhere").string(), "is not a folder"},
        {(root / "prefix/bin").string(), "holds no town.json"},
    };
    for (const auto& c : cases) {
        std::string error;
        // From prefix/bin the share folder would be found, so failing here shows that a bad given
        // folder is not replaced by another.
        EXPECT_FALSE(app::FindGameData(c.given, Places("prefix/bin"), error)) << c.given;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.given), std::string::npos) << error;
    }
}

}  // namespace
