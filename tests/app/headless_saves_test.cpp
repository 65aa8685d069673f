// Headless days whose saves fail (a fake storage fails a chosen write): one line on standard error
// when saving stops working and one when it works again, the day lines and the last line count the
// failed saves, and the run ends with its own exit status.
#include "app/game_app.h"
#include "app/headless_days.h"
#include "app/options.h"
#include "engine/io/storage.h"
#include "game/flow/save_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <sstream>

namespace {
namespace fs = std::filesystem;

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

struct HeadlessCase {
    const char* name;
    // The first N attempts at the step fail (-1: all of them). The writer commits at most one set
    // per 20 ms, so two headless days make a few dozen attempts, not one per save.
    int failCreates;
    engine::Storage::Step step;
    const char* file;
    int errnum;
    const char* reason;  // how standard error says it
    int status;
    int failureLines, recoveryLines;
    const char* summary;  // a part of the last line
};

class HeadlessSaves : public ::testing::TestWithParam<HeadlessCase> {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("forecourt-headless-saves-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        engine::Storage::SetFaultHook(nullptr);
        engine::Storage::UnlockDataDir();
        engine::Storage::SetDataDir("");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_P(HeadlessSaves, FailuresAreSaidCountedAndEndTheRunWithTheirStatus) {
    const HeadlessCase& c = GetParam();
    std::string error;
    const auto o =
        app::ParseOptions({"--headless", "--days", "2", "--autoplay", "--seed", "1", "--data-dir",
                           dir.string(), "--game-data", std::string(FORECOURT_SOURCE_DIR) + "/data"},
                          error);
    ASSERT_TRUE(o) << error;
    game::SaveManager::UseWriterMode(engine::SetWriter::kBuildMode);  // counts from nothing
    std::atomic<int> creates{0};
    engine::Storage::SetFaultHook([&](engine::Storage::Step s, const std::string& f) {
        if (s != c.step || f != c.file) return 0;
        return c.failCreates < 0 || creates++ < c.failCreates ? c.errnum : 0;
    });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::RunHeadlessDays(*o);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, c.status) << err;
    EXPECT_EQ(LinesWith(err, std::string("your game could not be saved: ") + c.reason).size(),
              static_cast<size_t>(c.failureLines))
        << err;
    EXPECT_EQ(LinesWith(err, "saving works again").size(), static_cast<size_t>(c.recoveryLines)) << err;
    const auto last = LinesWith(err, " saves");
    ASSERT_FALSE(last.empty()) << err;
    EXPECT_NE(last.back().find(c.summary), std::string::npos) << last.back();
    if (c.failCreates != 0) {
        EXPECT_NE(last.back().find(std::string("(") + c.reason + ")"), std::string::npos) << last.back();
    }
    // The day lines count the failed saves of their day; with none, they are as they always were.
    const auto dayLines = LinesWith(out, "day ");
    ASSERT_EQ(dayLines.size(), 2u) << out;
    const auto failedDays = LinesWith(out, "failed");
    if (c.failCreates == 0) {
        EXPECT_TRUE(failedDays.empty()) << out;
    } else {
        EXPECT_NE(dayLines[0].find("saves failed"), std::string::npos) << out;
    }
    if (c.failCreates < 0) {
        EXPECT_NE(dayLines[1].find("saves failed"), std::string::npos) << out;
        // Never reported as saved when it was not.
        EXPECT_TRUE(LinesWith(err, "is saved").empty()) << err;
    }
}

// A run of frames (no days) says it too: the quit's save of a game under way fails, and the run ends
// with the same status.
TEST(HeadlessFrames, AFailedSaveIsSaidAndEndsTheRunWithItsStatus) {
    const fs::path dir =
        fs::temp_directory_path() / ("forecourt-headless-frames-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto run = [&](std::vector<std::string> args) {
        for (const std::string& a :
             std::vector<std::string>{"--headless", "--seed", "1", "--data-dir", dir.string(), "--game-data",
                                      std::string(FORECOURT_SOURCE_DIR) + "/data"})
            args.push_back(a);
        std::string error;
        const auto o = app::ParseOptions(args, error);
        EXPECT_TRUE(o) << error;
        const int status = !o ? -1 : o->days ? app::RunHeadlessDays(*o) : app::Run(*o);
        engine::Storage::UnlockDataDir();
        return status;
    };
    game::SaveManager::UseWriterMode(engine::SetWriter::kBuildMode);  // counts from nothing
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--days", "1", "--autoplay"}), 0) << "a game under way, its tutorial done";
    ::testing::internal::GetCapturedStderr();
    game::SaveManager::UseWriterMode(engine::SetWriter::kBuildMode);
    engine::Storage::SetFaultHook([](engine::Storage::Step s, const std::string&) {
        return s == engine::Storage::Step::Create ? ENOSPC : 0;
    });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = run({"--frames", "60"});
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    engine::Storage::SetFaultHook(nullptr);
    engine::Storage::SetDataDir("");
    fs::remove_all(dir);

    EXPECT_EQ(status, app::kExitSavesFailed) << err;
    EXPECT_EQ(LinesWith(err, "your game could not be saved: the disk is full").size(), 1u) << err;
    const auto last = LinesWith(err, " saves failed (the disk is full)");
    ASSERT_EQ(last.size(), 1u) << err;
    EXPECT_NE(last[0].find("not the end of this run"), std::string::npos) << last[0];
}

using Step = engine::Storage::Step;
const HeadlessCase kCases[] = {
    {"NoFailure", 0, Step::Create, game::SaveManager::kTileFile, ENOSPC, "", 0, 0, 0, "saves, none failed"},
    {"DiskFullForAWhile", 3, Step::Create, game::SaveManager::kTileFile, ENOSPC, "the disk is full",
     app::kExitSavesFailed, 1, 1, "a later save went through"},
    {"DiskFullToTheEnd", -1, Step::Create, game::SaveManager::kTileFile, ENOSPC, "the disk is full",
     app::kExitSavesFailed, 1, 0, "not the end of this run"},
    {"NoPermissionForAWhile", 3, Step::Create, game::SaveManager::kGameFile, EACCES,
     "the save folder may not be written to", app::kExitSavesFailed, 1, 1, "a later save went through"},
    {"RenamesFailToTheEnd", -1, Step::Rename, game::SaveManager::kGameFile, EIO, "the disk reported an error",
     app::kExitSavesFailed, 1, 0, "not the end of this run"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessSaves, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
