#pragma once
// Whole headless days of the real lot scene: a fresh data folder per run, a seed, and the day runner
// with or without the autoplayer.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "game/autoplay/autoplayer.h"
#include "game/autoplay/day_runner.h"
#include "game/core/player_manager.h"
#include "game/flow/save_manager.h"
#include "game/scenes/scenes.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace game::testing {

class DaysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                (std::string("forecourt-days-") + info->test_suite_name() + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Log::SetQuiet(true);
        testsupport::ResetEngine();
        RegisterGameScenes();
    }
    void TearDown() override {
        PlayerManager::cashWatcher = nullptr;
        engine::SceneManager::Shutdown(false);
        engine::Input::Reset();
        engine::Storage::SetDataDir("");
        engine::Log::SetQuiet(false);
        std::filesystem::remove_all(root_);
    }

    // A clean start in the data folder `name` (made under the test's own folder): no scene, clocks
    // and input at zero, the random draws seeded.
    std::filesystem::path Fresh(const std::string& name, uint64_t seed) {
        engine::SceneManager::Shutdown(false);
        const std::filesystem::path dir = root_ / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Storage::SetDataDir(dir.string());
        testsupport::ResetEngine();
        engine::Random::Seed(seed);
        return dir;
    }

    // Runs `days` days in a fresh folder; the printed line of each day.
    std::vector<std::string> RunDays(const std::string& name, uint64_t seed, int days,
                                     autoplay::RunSettings settings,
                                     std::vector<autoplay::DayFigures>* figures = nullptr) {
        Fresh(name, seed);
        autoplay::DayRunner runner(settings);
        std::string error;
        std::vector<std::string> lines;
        if (!runner.Start(error)) {
            ADD_FAILURE() << error;
            return lines;
        }
        for (int i = 0; i < days; ++i) {
            autoplay::DayFigures d;
            if (!runner.RunDay(d, error)) {
                ADD_FAILURE() << "day " << i + 1 << ": " << error;
                break;
            }
            lines.push_back(d.Line());
            if (figures) figures->push_back(d);
        }
        return lines;
    }

    static std::string ReadFile(const std::filesystem::path& p) {
        SaveManager::FlushSaves();
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string SavedFile(const std::string& run, const char* file) const {
        return ReadFile(root_ / run / file);
    }

    std::filesystem::path root_;
};

}  // namespace game::testing
