// libFuzzer target for the step that applies a loaded save to the game: the input is the three save
// files, split at NUL bytes (game, tile, staff; a missing part is a missing file, so every mix of
// new and saved parts is reached). The lot scene is built and loaded from them, as at a start, and
// plays a few frames: the restored cars, props, staff and counters must never crash, hang, read out
// of bounds or loop without end, whatever the files hold (bounds, counts, levels, lengths).
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/storage.h"
#include "game/flow/save_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifndef FORECOURT_SOURCE_DIR
#error "the fuzz target needs FORECOURT_SOURCE_DIR for the lot's own data"
#endif

namespace {
namespace fs = std::filesystem;

// A data folder of its own, in memory where there is one; removed when the run ends.
fs::path FolderPath() {
    const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return base / ("forecourt-save-load-fuzz-" + std::to_string(::getpid()));
}

const fs::path& Folder() {
    static const fs::path dir = [] {
        const auto d = FolderPath();
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(FolderPath(), ec);
        });
        engine::Storage::SetDataDir(d.string());
        engine::Log::SetQuiet(true);
        game::SetDataFolder(std::string(FORECOURT_SOURCE_DIR) + "/data");
        game::RegisterGameScenes();
        game::SaveManager::UseWriterMode(engine::SetWriter::Mode::Inline);
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = Folder();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const char* names[] = {game::SaveManager::kGameFile, game::SaveManager::kTileFile,
                           game::SaveManager::kEmployeeFile};
    size_t start = 0;
    for (const char* name : names) {
        if (start > all.size()) break;
        const size_t end = std::min(all.find('\0', start), all.size());
        if (end > start) std::ofstream(dir / name, std::ios::binary).write(all.data() + start, end - start);
        start = end + 1;
    }
    if (!engine::SceneManager::LoadSceneNow("Town")) return 0;
    for (int i = 0; i < 4; ++i) engine::SceneManager::Frame(0.1f);
    engine::SceneManager::Shutdown(true);  // the quit's save of what was loaded
    return 0;
}
