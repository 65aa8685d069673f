// libFuzzer target for the stored-settings reader: any bytes in settings.json are either read or
// kept aside with the defaults in use, never a crash, a hang or a read out of bounds. What was read
// is asked for by every kind of key the game uses and written back.
#include "engine/io/settings.h"
#include "engine/io/storage.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// A data folder of its own, in memory where there is one; removed when the run ends.
std::filesystem::path FolderPath() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return base / ("forecourt-settings-fuzz-" + std::to_string(::getpid()));
}

const std::string& Folder() {
    static const std::string dir = [] {
        const auto d = FolderPath();
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FolderPath(), ec);
        });
        engine::Storage::SetDataDir(d.string());
        return d.string();
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = Folder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / engine::Settings::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Settings::Reload();
    engine::Settings::Load();
    for (const char* key : {"PlayerName", "WindowWidth", "WindowHeight", "Fullscreen", "InterfaceScale",
                            "VolumeMaster", "VolumeEffects", "VolumeAmbience", "Muted"}) {
        (void)engine::Settings::HasKey(key);
        (void)engine::Settings::GetString(key, "none");
        (void)engine::Settings::GetInt(key, -1);
        (void)engine::Settings::GetFloat(key, -1.0f);
    }
    engine::Settings::SetInt("WindowWidth", 1280);
    (void)engine::Settings::Save();
    return 0;
}
