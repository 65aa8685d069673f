/*
 * Checks that saved files survive failed writes, bad names and broken contents, and that settings
 * come back from disk. Each test works in its own temporary folder, which the fixture makes the
 * data folder before the test and removes afterwards. Storage and Settings hold state for the
 * whole process, so Settings must be reloaded each time the folder changes. Settings are kept in
 * memory until Save, and Reload replaces them with what the file holds.
 */
#include "engine/io/storage.h"
#include "engine/io/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs out of each other's folders;
        // remove_all then clears what an earlier run may have left.
        dir = fs::temp_directory_path() / ("forecourt_storage_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Storage::SetDataDir(dir.string());
        Settings::Reload();
    }
    // The folder is switched before Reload, so this test's settings do not stay in memory for the
    // next one.
    void TearDown() override {
        Storage::SetDataDir("");
        Settings::Reload();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(StorageTest, WriteReadDelete) {
    EXPECT_FALSE(Storage::Exists("save.json"));
    EXPECT_FALSE(Storage::ReadAll("save.json").has_value());
    ASSERT_TRUE(Storage::WriteAll("save.json", "{\"a\":1}"));
    EXPECT_TRUE(Storage::Exists("save.json"));
    EXPECT_EQ(*Storage::ReadAll("save.json"), "{\"a\":1}");
    ASSERT_TRUE(Storage::WriteAll("save.json", "{}"));
    EXPECT_EQ(*Storage::ReadAll("save.json"), "{}");
    EXPECT_TRUE(Storage::Delete("save.json"));
    EXPECT_FALSE(Storage::Exists("save.json"));
    EXPECT_FALSE(Storage::Delete("save.json"));
}

TEST_F(StorageTest, CrashBeforeRenameLeavesTheOldFileWhole) {
    // Much longer than the new text, so a file written in place would show up as cut or mixed.
    const std::string old(100000, 'x');
    ASSERT_TRUE(Storage::WriteAll("game.json", old));
    // Holds for one write: the save after the failed one succeeds without any reset.
    Storage::SimulateCrash(Storage::CrashPoint::AfterTempWrite);
    std::string err;
    EXPECT_FALSE(Storage::WriteAll("game.json", "short", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(*Storage::ReadAll("game.json"), old);
    // The next save goes through and replaces it.
    ASSERT_TRUE(Storage::WriteAll("game.json", "new"));
    EXPECT_EQ(*Storage::ReadAll("game.json"), "new");
}

TEST_F(StorageTest, NamesCannotLeaveTheDataFolder) {
    for (const char* bad : {"../escape.json", "a/b.json", "..", "", "/etc/passwd"}) {
        EXPECT_FALSE(Storage::IsSafeName(bad)) << bad;
        EXPECT_FALSE(Storage::WriteAll(bad, "x")) << bad;
    }
    // A refused name must also leave no file beside the data folder.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.json"));
}

TEST_F(StorageTest, MoveAsideKeepsEveryBadCopy) {
    ASSERT_TRUE(Storage::WriteAll("tiles.json", "{broken"));
    EXPECT_EQ(Storage::MoveAside("tiles.json").value_or(""), "tiles.json.corrupt");
    EXPECT_FALSE(Storage::Exists("tiles.json"));
    ASSERT_TRUE(Storage::WriteAll("tiles.json", "{broken again"));
    // The second bad copy gets a number, since taking the first name again would overwrite the
    // earlier one.
    EXPECT_EQ(Storage::MoveAside("tiles.json").value_or(""), "tiles.json.corrupt.1");
    EXPECT_EQ(*Storage::ReadAll("tiles.json.corrupt"), "{broken");
}

TEST_F(StorageTest, SettingsRoundTripThroughTheFile) {
    Settings::SetString("PlayerName", "Ada");
    Settings::SetInt("WindowWidth", 1600);
    Settings::SetFloat("Volume", 0.25f);
    ASSERT_TRUE(Settings::Save());
    // Drops the values in memory, so the checks below read what Save wrote.
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("PlayerName"), "Ada");
    EXPECT_EQ(Settings::GetInt("WindowWidth"), 1600);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Settings::GetInt("Missing", 7), 7);
    EXPECT_EQ(Settings::GetString("WindowWidth", "none"), "none") << "a number is not a string";
    Settings::DeleteKey("PlayerName");
    EXPECT_FALSE(Settings::HasKey("PlayerName"));
}

TEST_F(StorageTest, UnreadableSettingsFileIsKeptAsideNotOverwritten) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Reload reads it.
    std::ofstream(dir / Settings::kFileName) << "not json";
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("PlayerName", "fallback"), "fallback");
    EXPECT_TRUE(fs::exists(dir / (std::string(Settings::kFileName) + ".corrupt")));
}

}  // namespace
