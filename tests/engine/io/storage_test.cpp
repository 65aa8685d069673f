#include "engine/io/storage.h"
#include "engine/core/log.h"
#include "engine/io/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("forecourt_storage_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Storage::SetDataDir(dir.string());
        Settings::Reload();
    }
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
    const std::string old(100000, 'x');
    ASSERT_TRUE(Storage::WriteAll("game.json", old));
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
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.json"));
}

TEST_F(StorageTest, MoveAsideKeepsEveryBadCopy) {
    ASSERT_TRUE(Storage::WriteAll("tiles.json", "{broken"));
    EXPECT_EQ(Storage::MoveAside("tiles.json").value_or(""), "tiles.json.corrupt");
    EXPECT_FALSE(Storage::Exists("tiles.json"));
    ASSERT_TRUE(Storage::WriteAll("tiles.json", "{broken again"));
    EXPECT_EQ(Storage::MoveAside("tiles.json").value_or(""), "tiles.json.corrupt.1");
    EXPECT_EQ(*Storage::ReadAll("tiles.json.corrupt"), "{broken");
}

// The browser build copies the data folder to the page's storage after a frame in which the count
// moved: every way a file changes on disk must move it, and a step that changed nothing must not.
TEST_F(StorageTest, EveryChangeOnDiskIsCounted) {
    struct Case {
        const char* what;
        std::function<bool()> step;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"a new file", [] { return Storage::WriteAll("a.json", "1"); }, true},
        {"a replaced file", [] { return Storage::WriteAll("a.json", "2"); }, true},
        {"a copy kept aside", [] { return Storage::CopyAside("a.json").has_value(); }, true},
        {"a file moved aside", [] { return Storage::MoveAside("a.json").has_value(); }, true},
        {"a removal", [] { return Storage::Delete("a.json.corrupt"); }, true},
        {"a removal of nothing", [] { return !Storage::Delete("missing.json"); }, false},
        {"a refused name", [] { return !Storage::WriteAll("../out.json", "x"); }, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = Storage::Changes();
        ASSERT_TRUE(c.step()) << c.what;
        EXPECT_EQ(Storage::Changes() != before, c.counts) << c.what;
    }
}

TEST_F(StorageTest, SettingsRoundTripThroughTheFile) {
    Settings::SetString("PlayerName", "Ada");
    Settings::SetInt("WindowWidth", 1600);
    Settings::SetFloat("Volume", 0.25f);
    ASSERT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("PlayerName"), "Ada");
    EXPECT_EQ(Settings::GetInt("WindowWidth"), 1600);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Settings::GetInt("Missing", 7), 7);
    EXPECT_EQ(Settings::GetString("WindowWidth", "none"), "none") << "a number is not a string";
    Settings::DeleteKey("PlayerName");
    EXPECT_FALSE(Settings::HasKey("PlayerName"));
}

// Numbers a hand-edited file holds past what the game's types hold are not used: the fallback is.
TEST_F(StorageTest, StoredNumbersPastTheirTypeGiveTheFallback) {
    fs::create_directories(dir);
    std::ofstream(dir / Settings::kFileName) << R"({"Big": 4294967296000, "Huge": 18446744073709551615,
        "Low": -4294967296000, "Far": 1e300, "Fine": -12, "Scale": 1.5})";
    Settings::Reload();
    ASSERT_EQ(Settings::Problem(), "");
    EXPECT_EQ(Settings::GetInt("Big", 7), 7);
    EXPECT_EQ(Settings::GetInt("Huge", 7), 7);
    EXPECT_EQ(Settings::GetInt("Low", 7), 7);
    EXPECT_EQ(Settings::GetInt("Fine", 7), -12);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Far", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Big", 0.5f), 4294967296000.0f) << "a whole number is a number";
    EXPECT_FLOAT_EQ(Settings::GetFloat("Scale", 0.5f), 1.5f);
}

// A settings file the game cannot read at all is reported once and left as it is: the defaults are
// used and nothing is written over it. (A file that is there but not JSON is kept aside, below.)
TEST_F(StorageTest, SettingsThatCannotBeReadAreReportedAndLeftAlone) {
    const struct {
        const char* what;
        void (*make)(const fs::path& file);
        const char* says;
    } cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "it is a folder"},
        {"a link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "levels of symbolic links"},
        {"a link to nothing", [](const fs::path& f) { fs::create_symlink("gone.json", f); },
         "a link to nothing"},
        // A pipe would stall a reader that opened it: it is never opened.
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a plain file"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / Settings::kFileName;
        c.make(file);
        Settings::Reload();
        Log::ClearCaptured();
        Log::SetCapture(true);
        EXPECT_EQ(Settings::GetInt("WindowWidth", 1280), 1280) << c.what;
        Settings::SetInt("WindowWidth", 1600);
        EXPECT_FALSE(Settings::Save()) << c.what << ": written over a file it could not read";
        Log::SetCapture(false);
        EXPECT_NE(Settings::Problem().find(file.string()), std::string::npos)
            << c.what << ": " << Settings::Problem();
        EXPECT_NE(Settings::Problem().find(c.says), std::string::npos)
            << c.what << ": " << Settings::Problem();
        ASSERT_FALSE(Log::Captured().empty()) << c.what;
        EXPECT_EQ(Log::Captured().front(), Settings::Problem()) << c.what;
        const fs::file_status left = fs::symlink_status(file);
        EXPECT_NE(left.type(), fs::file_type::regular) << c.what << ": replaced by a file";
    }
    // A missing file is no problem: a new player's first start.
    fs::remove_all(dir);
    Storage::SetDataDir(dir.string());  // made again on first use
    Settings::Reload();
    EXPECT_EQ(Settings::Problem(), "");
    EXPECT_TRUE(Settings::Save());
}

TEST_F(StorageTest, UnreadableSettingsFileIsKeptAsideNotOverwritten) {
    fs::create_directories(dir);
    std::ofstream(dir / Settings::kFileName) << "not json";
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("PlayerName", "fallback"), "fallback");
    EXPECT_TRUE(fs::exists(dir / (std::string(Settings::kFileName) + ".corrupt")));
}

}  // namespace

// The log file beside the saves: every line goes there; debug lines go only there, never to the
// console a player started the game from.
TEST_F(StorageTest, DebugLinesGoToTheLogFileAndNotToTheConsole) {
    const std::string path = Storage::PathOf("forecourt.log");
    ASSERT_TRUE(Log::OpenFile(path));
    ::testing::internal::CaptureStderr();
    Log::Debug("Spawning NPC 3");
    Log::Write("Cannot save settings: disk full");
    const std::string console = ::testing::internal::GetCapturedStderr();
    Log::OpenFile("");
    EXPECT_EQ(console, "Cannot save settings: disk full\n");
    std::ifstream in(path);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, "Spawning NPC 3\nCannot save settings: disk full\n");
    // Without a file a debug line is dropped, and a folder cannot be opened as one.
    ::testing::internal::CaptureStderr();
    Log::Debug("Spawning NPC 3");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(Log::OpenFile(dir.string()));
}
