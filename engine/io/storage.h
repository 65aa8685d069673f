#pragma once
// The application's private data folder and whole-file access to it. The folder is, in order: the one
// set by SetDataDir (the --data-dir option), $FORECOURT_DATA_DIR, $XDG_DATA_HOME/forecourt,
// ~/.local/share/forecourt. Writes are atomic: a temporary file in the same folder is written,
// flushed and renamed over the old file, so a crash never leaves a half-written file.
#include <optional>
#include <string>

namespace engine {

class Storage {
  public:
    static void SetDataDir(const std::string& dir);  // empty: back to the default
    static std::string DataDir();                    // created on first use
    static std::string PathOf(const std::string& fileName);

    // File names are plain names inside the data folder: no folders, no "..".
    static bool IsSafeName(const std::string& fileName);

    static bool Exists(const std::string& fileName);
    static std::optional<std::string> ReadAll(const std::string& fileName);
    static bool WriteAll(const std::string& fileName, const std::string& contents,
                         std::string* error = nullptr);
    static bool Delete(const std::string& fileName);
    // Moves a file aside to a free name "<name>.corrupt", "<name>.corrupt.1", ...; returns that name.
    static std::optional<std::string> MoveAside(const std::string& fileName,
                                                const std::string& suffix = ".corrupt");

    // For tests: the step after which the next write stops as if the game had crashed.
    enum class CrashPoint { None, AfterTempWrite };
    static void SimulateCrash(CrashPoint p) { crash_ = p; }

    // Path-level helpers shared by the settings file and tools.
    static std::optional<std::string> ReadFile(const std::string& path);
    static bool WriteFileAtomic(const std::string& path, const std::string& contents,
                                std::string* error = nullptr);

  private:
    static inline CrashPoint crash_ = CrashPoint::None;
};

}  // namespace engine
