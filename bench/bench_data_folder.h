#pragma once
// A fresh data folder of the benchmark's own for the saves, quiet logging, and the scene shut down
// and the folder removed at the end.
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/storage.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string>

struct BenchDataFolder {
    std::filesystem::path dir;
    explicit BenchDataFolder(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / fmt::format("forecourt-{}-{}", name, ::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Storage::SetDataDir(dir.string());
        engine::Log::SetQuiet(true);
    }
    ~BenchDataFolder() {
        engine::SceneManager::Shutdown(false);
        engine::Storage::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
};
