/*
 * Runs one vehicle through the test track at a fixed time step and prints the result lines.
 * RunHeadlessTestDrive prepares the game, loads the Town scene, runs one frame so that the scene
 * exists, and checks the vehicle against the track. TestDriver then advances the game through a
 * callback until its sequence ends. Once the scene has loaded, each way out shuts the scene
 * manager down before the scratch folder is removed.
 */
#include "app/headless_test_drive.h"

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/io/storage.h"
#include "game/autoplay/test_driver.h"
#include "game/scenes/town_data.h"
#include "game/track/drive_vehicle.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

// Play time depends on frames alone, not on the machine's speed: 600 frames are 10 seconds of play
// however fast they run.
constexpr float kFrame = 1.0f / 60.0f;

void Fail(const std::string& msg) {
    std::fprintf(stderr, "forecourt: %s\n", msg.c_str());
}

// A fresh folder for the run's saves, removed when the run ends.
struct ScratchFolder {
    // Empty until Make succeeds, which tells the destructor that there is nothing to remove.
    std::filesystem::path path;
    bool Make(std::string& error) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "forecourt-test-drive-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string, and pattern then holds
        // the real folder name.
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder for the test drive's saves in " +
                    std::filesystem::temp_directory_path().string();
            return false;
        }
        path = pattern;
        return true;
    }
    ~ScratchFolder() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Looks the name up in town.json for the summary line only, so a data file error or an index out
// of range gives "vehicle" instead of failing the run. A negative index becomes a huge size_t and
// fails the bounds check.
std::string ModelName(int type, int model) {
    try {
        const game::TownData d = game::LoadTownData(game::DataFolder() + "/town.json");
        const auto t = static_cast<size_t>(type), m = static_cast<size_t>(model);
        if (t < d.vehicleTypes.size() && m < d.vehicleTypes[t].models.size()) {
            const auto& s = d.vehicleTypes[t].models[m].stats;
            return s.brand + " " + s.model;
        }
    } catch (const game::DataFileError&) {
    }
    return "vehicle";
}

}  // namespace

int RunHeadlessTestDrive(const Options& o) {
    const auto [type, model] = *o.testDrive;
    Options prepared = o;
    prepared.testDrive.reset();
    ScratchFolder scratch;
    std::string error;
    // A folder given by the user leaves scratch.path empty, so it is kept after the run.
    if (prepared.dataDir.empty()) {
        if (!scratch.Make(error)) {
            Fail(error);
            return 1;
        }
        prepared.dataDir = scratch.path.string();
    }
    if (!PrepareGame(prepared, error)) {
        Fail(error);
        return 2;
    }
    engine::Log::SetQuiet(true);

    if (!engine::SceneManager::LoadSceneNow("Town")) {
        Fail("the lot scene \"Town\" could not be built");
        return 1;
    }
    engine::SceneManager::Frame(kFrame);  // the load runs in the first frame
    game::DriveVehicle* dv = game::DriveVehicle::drvehScript;
    if (!dv) {
        Fail("the lot scene has no test track");
        engine::SceneManager::Shutdown(true);
        return 1;
    }
    if (!dv->HasTwin(type, model)) {
        const size_t types = dv->vehDrivePrefabs.size();
        // The model count is looked up only for a type in range, since the message for an unknown
        // type doesn't need it. With three types that message says "0 to 2".
        const size_t models = static_cast<size_t>(type) < types
                                  ? dv->vehDrivePrefabs[static_cast<size_t>(type)].prefab.size()
                                  : 0;
        Fail(
            static_cast<size_t>(type) >= types
                ? fmt::format("--test-drive {}:{}: there is no vehicle type {} (the track has types 0 to {})",
                              type, model, type, types - 1)
                : fmt::format("--test-drive {}:{}: vehicle type {} has no model {} (it has models 0 to {})",
                              type, model, type, model, models - 1));
        engine::SceneManager::Shutdown(true);
        return 2;
    }

    const auto t0 = std::chrono::steady_clock::now();
    dv->Select(type, model);
    dv->DriveCrashVehicle();
    // The driver calls this for each step, so frames follow one another without waiting for real
    // time.
    game::autoplay::TestDriver driver([] { engine::SceneManager::Frame(kFrame); });
    game::autoplay::TestDriveResult result;
    const bool ok = driver.Run(result, error);
    // Taken before the shutdown, so saving and teardown don't count as driving time.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Runs before the result is checked, so a failed drive is shut down in the same way.
    engine::SceneManager::Shutdown(true);
    if (!ok) {
        Fail(fmt::format("the test drive of type {} model {} did not finish: {}", type, model, error));
        return 1;
    }
    // Only the result lines go to standard output; the summary goes to standard error, so a script
    // can read the figures alone.
    for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::fprintf(stderr,
                 "forecourt: test sequence of the %s (type %d, model %d): impact at %.1f m/s, %lld frames "
                 "(%.1f s of play) in %.2f s, seed %llu\n",
                 ModelName(type, model).c_str(), type, model, result.impactSpeed,
                 static_cast<long long>(result.frames), static_cast<double>(result.frames) * kFrame, wall,
                 static_cast<unsigned long long>(engine::Random::CurrentSeed()));
    return 0;
}

}  // namespace app
