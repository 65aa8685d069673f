#pragma once
// The application's private data folder and whole-file access to it. The folder is, in order: the one
// set by SetDataDir (the --data-dir option), $FORECOURT_DATA_DIR, $XDG_DATA_HOME/forecourt,
// ~/.local/share/forecourt. Writes are atomic: a temporary file in the same folder is written,
// flushed and renamed over the old file, so a crash never leaves a half-written file.
#include <cstdint>
#include <functional>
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
    // Keeps a copy of a file under a free name as MoveAside does; the file itself stays.
    static std::optional<std::string> CopyAside(const std::string& fileName,
                                                const std::string& suffix = ".corrupt");
    // The first of "<name><suffix>", "<name><suffix>.1", ... that does not exist.
    static std::optional<std::string> FreeAsideName(const std::string& fileName, const std::string& suffix);

    // For tests: the step after which the next write stops as if the game had crashed.
    enum class CrashPoint { None, AfterTempWrite };
    static void SimulateCrash(CrashPoint p) { crash_ = p; }

    // For tests: a fake storage that fails a chosen step. The hook is asked before each step of a
    // write or removal with the path's plain file name; a non-zero errno value makes that step fail
    // as the system would (ENOSPC for a full disk, EACCES for a folder without write permission, EIO
    // for a rename that does not go through). An empty hook: none. Safe to set from any thread.
    enum class Step { Create, Write, Flush, Rename, Remove };
    using FaultHook = std::function<int(Step, const std::string& fileName)>;
    static void SetFaultHook(FaultHook hook);
    // The hook's answer for a step (0 when there is none); the writers of other files call it too.
    static int Fault(Step step, const std::string& fileName);

    // One game per data folder: an advisory lock (flock) on `fileName` in the data folder, held for
    // the life of the process and released by the system when it ends, however it ends. Returns true
    // when this process holds it. False with `error` when another process holds it (`otherPid` is
    // the process id it wrote into the file, 0 when unknown), or when the lock file cannot be made.
    struct LockResult {
        bool held = false;
        bool inUse = false;  // another process holds it
        long otherPid = 0;
        std::string error;
    };
    static LockResult LockDataDir(const std::string& fileName);
    // For tests: lets the lock go (the process keeps running).
    static void UnlockDataDir();

    // Path-level helpers shared by the settings file and tools.
    static std::optional<std::string> ReadFile(const std::string& path);
    static bool WriteFileAtomic(const std::string& path, const std::string& contents,
                                std::string* error = nullptr);
    // Writes `contents` to `path` (created or truncated) and flushes it to disk; on failure the
    // file is removed and errno tells why. `faultName` is the name the fault hook is asked with.
    static bool WriteAndFlush(const std::string& path, const std::string& contents,
                              const std::string& faultName, std::string* error = nullptr);
    // Flushes a folder's entries (renames, removals) to disk.
    static void SyncFolder(const std::string& folder);
    // How many times files changed on disk so far: each completed replace, set of files, removal or
    // move aside counts (from any thread). The browser build keeps the data folder in the page's
    // own storage and copies it there after a frame in which this moved.
    static uint64_t Changes();

  private:
    static inline CrashPoint crash_ = CrashPoint::None;
};

}  // namespace engine
