/*
 * Reads, replaces, removes and sets aside files in one data folder, and locks that folder for one
 * process. Functions that take a bare file name check it and turn it into a path with PathOf. A
 * write goes from WriteAll through WriteFileAtomic, which has WriteAndFlush fill a temporary file,
 * renames it over the target and syncs the folder. The fault hook is asked before the steps it can
 * fail. The hook and the change counter may be used from several threads, but the folder strings
 * and the lock descriptor are unguarded, so settle those first.
 */
#include "engine/io/storage.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::atomic<uint64_t> gChanges{0};
// gDir is the folder asked for (empty: the default); gResolved is the one in use, empty until
// DataDir works it out.
std::string gDir;
std::string gResolved;

std::mutex gFaultMutex;
Storage::FaultHook gFault;

int gLockFd = -1;

// The first variable that is set and not empty wins. FORECOURT_DATA_DIR is taken as it stands; the
// others get a subfolder, so HOME=/home/x gives /home/x/.local/share/forecourt.
std::string DefaultDir() {
    if (const char* e = std::getenv("FORECOURT_DATA_DIR"); e && *e) return e;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "forecourt").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (fs::path(h) / ".local" / "share" / "forecourt").string();
    return (fs::temp_directory_path() / "forecourt").string();
}
}  // namespace

void Storage::SetFaultHook(FaultHook hook) {
    std::lock_guard lock(gFaultMutex);
    gFault = std::move(hook);
}

int Storage::Fault(Step step, const std::string& fileName) {
    // The hook runs with the mutex held, so it must not call SetFaultHook or a function here that
    // asks for faults: that would deadlock.
    std::lock_guard lock(gFaultMutex);
    return gFault ? gFault(step, fileName) : 0;
}

void Storage::SetDataDir(const std::string& dir) {
    gDir = dir;
    gResolved.clear();
}

std::string Storage::DataDir() {
    // Resolved and created once per SetDataDir. If creation fails, the path is kept all the same,
    // so the log line comes once and later file calls fail by themselves.
    if (gResolved.empty()) {
        gResolved = gDir.empty() ? DefaultDir() : gDir;
        std::error_code ec;
        fs::create_directories(gResolved, ec);
        if (ec) Log::Print("Cannot create the data folder {}: {}", gResolved, ec.message());
    }
    return gResolved;
}

bool Storage::IsSafeName(const std::string& n) {
    // Keeps a name inside the data folder: no separators, no parent folder, and no NUL, which
    // would cut the path short in a system call.
    if (n.empty() || n == "." || n == "..") return false;
    return n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

std::string Storage::PathOf(const std::string& fileName) {
    // Does not check the name. Joining an absolute path would drop the data folder altogether, so
    // a name from elsewhere must pass IsSafeName first.
    return (fs::path(DataDir()) / fileName).string();
}

bool Storage::Exists(const std::string& fileName) {
    if (!IsSafeName(fileName)) return false;
    std::error_code ec;
    return fs::is_regular_file(PathOf(fileName), ec);
}

std::optional<std::string> Storage::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string, not nullopt: copying no characters sets a fail flag on
    // ss, not on in.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Storage::ReadAll(const std::string& fileName) {
    if (!IsSafeName(fileName)) return std::nullopt;
    return ReadFile(PathOf(fileName));
}

// Leaves a complete, flushed file at path, or on failure tries to remove it and keeps errno for
// the caller. The hook is given faultName, so a temporary file can go by its target's name.
bool Storage::WriteAndFlush(const std::string& path, const std::string& contents,
                            const std::string& faultName, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    // A step the fault hook fails sets errno as the system call would have.
    auto faulted = [&](Step step) {
        const int e = Fault(step, faultName);
        if (e) errno = e;
        return e != 0;
    };
    // O_TRUNC empties a temporary file that an earlier crash left behind.
    int fd =
        faulted(Step::Create) ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + path);
    auto abandon = [&](const std::string& what) {
        // close and unlink may change errno, and fail builds its message from it.
        const int e = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = e;
        return fail(what);
    };
    if (faulted(Step::Write)) return abandon("cannot write " + path);
    size_t off = 0;
    // One write may take only part of the text: if 4096 of 10000 bytes go out, the next starts at
    // offset 4096. An interrupted call is tried again from the same offset.
    while (off < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + off, contents.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + path);
        }
        off += static_cast<size_t>(n);
    }
    // Flushed before the caller renames it; otherwise a power cut could leave the new name on
    // incomplete contents.
    if (faulted(Step::Flush) || ::fsync(fd) != 0) return abandon("cannot flush " + path);
    // close can report a late write error. The descriptor must not be closed a second time, so
    // abandon is not used here.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(path.c_str());
        errno = e;
        return fail("cannot write " + path);
    }
    return true;
}

bool Storage::WriteFileAtomic(const std::string& path, const std::string& contents, std::string* error) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    // For settings.json this is .settings.json.tmp in the same folder, because a rename cannot
    // cross file systems.
    std::string tmpName = ".";
    tmpName.append(name).append(".tmp");
    const std::string tmp = (target.parent_path() / tmpName).string();
    if (!WriteAndFlush(tmp, contents, name, error)) return false;
    // Fires once and leaves the temporary file in place, as a real crash would.
    if (crash_ == CrashPoint::AfterTempWrite) {
        crash_ = CrashPoint::None;
        if (error) *error = "simulated crash before rename";
        return false;
    }
    const int e = Fault(Step::Rename, name);
    if (e || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (e) errno = e;
        const int saved = errno;
        ::unlink(tmp.c_str());
        if (error) *error = "cannot replace " + path + ": " + std::strerror(saved);
        errno = saved;
        return false;
    }
    SyncFolder(target.parent_path().string());
    return true;
}

uint64_t Storage::Changes() {
    return gChanges.load(std::memory_order_acquire);
}

void Storage::SyncFolder(const std::string& folder) {
    // Counted even if the folder cannot be opened or synced, since the renames before this call
    // have already changed it.
    gChanges.fetch_add(1, std::memory_order_acq_rel);
    // Makes renames and removals in the folder durable.
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool Storage::WriteAll(const std::string& fileName, const std::string& contents, std::string* error) {
    if (!IsSafeName(fileName)) {
        if (error) *error = "not a plain file name: " + fileName;
        return false;
    }
    return WriteFileAtomic(PathOf(fileName), contents, error);
}

bool Storage::Delete(const std::string& fileName) {
    if (!IsSafeName(fileName)) return false;
    if (const int e = Fault(Step::Remove, fileName)) {
        errno = e;
        return false;
    }
    std::error_code ec;
    // False both when there was nothing to remove and when the removal failed; only a real removal
    // is counted.
    const bool removed = fs::remove(PathOf(fileName), ec);
    if (removed) gChanges.fetch_add(1, std::memory_order_acq_rel);
    return removed;
}

std::optional<std::string> Storage::FreeAsideName(const std::string& fileName, const std::string& suffix) {
    // Tries name.corrupt, then name.corrupt.1 up to name.corrupt.999 for the suffix .corrupt. A
    // name that cannot be checked counts as taken, so an older kept copy is not overwritten.
    for (int i = 0; i < 1000; ++i) {
        std::string aside = fileName + suffix + (i ? "." + std::to_string(i) : "");
        std::error_code ec;
        if (!fs::exists(PathOf(aside), ec) && !ec) return aside;
    }
    return std::nullopt;
}

std::optional<std::string> Storage::CopyAside(const std::string& fileName, const std::string& suffix) {
    if (!IsSafeName(fileName) || !Exists(fileName)) return std::nullopt;
    const auto text = ReadAll(fileName);
    const auto aside = FreeAsideName(fileName, suffix);
    if (!text || !aside) return std::nullopt;
    std::string err;
    if (!WriteAll(*aside, *text, &err)) {
        Log::Print("Cannot keep a copy of {}: {}", fileName, err);
        return std::nullopt;
    }
    return aside;
}

std::optional<std::string> Storage::MoveAside(const std::string& fileName, const std::string& suffix) {
    if (!IsSafeName(fileName) || !Exists(fileName)) return std::nullopt;
    // A rename would silently replace a file already under the new name, so a free one is found
    // first.
    const auto aside = FreeAsideName(fileName, suffix);
    if (!aside) return std::nullopt;
    std::error_code ec;
    if (const int e = Fault(Step::Rename, fileName))
        ec = std::error_code(e, std::generic_category());
    else
        fs::rename(PathOf(fileName), PathOf(*aside), ec);
    if (ec) {
        Log::Print("Cannot move {} aside: {}", fileName, ec.message());
        return std::nullopt;
    }
    gChanges.fetch_add(1, std::memory_order_acq_rel);
    return aside;
}

Storage::LockResult Storage::LockDataDir(const std::string& fileName) {
    LockResult r;
    // The process holds one lock at a time: after a change of data folder, call UnlockDataDir
    // before locking the new one.
    if (gLockFd >= 0) {
        r.held = true;
        return r;
    }
    if (!IsSafeName(fileName)) {
        r.error = "not a plain file name: " + fileName;
        return r;
    }
    const std::string path = PathOf(fileName);
    // Opened without O_TRUNC: the lock is not ours yet, and truncating would wipe the holder's
    // process id.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        r.error = fmt::format("cannot open the lock file {}: {}", path, std::strerror(errno));
        return r;
    }
    // LOCK_NB returns at once instead of waiting for the holder. The system drops the lock when
    // its process ends, so a crash leaves none behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK) {
            r.inUse = true;
            char buf[32] = {};
            // One byte less than the buffer is read, so the zero at the end stops strtol.
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            if (n > 0) r.otherPid = std::strtol(buf, nullptr, 10);
            r.error = fmt::format("{} is in use by another copy of the game", DataDir());
        } else {
            r.error = fmt::format("cannot lock {}: {}", path, std::strerror(e));
        }
        ::close(fd);
        return r;
    }
    // The holder's process id, for the message a second copy prints. Written after the lock is
    // held, so a reader that sees a number sees the holder's.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // Emptied first so that a shorter number leaves no tail of an older one. A failure here is
    // ignored, as the lock does not depend on the number.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    // Must stay open: closing the descriptor would give up the lock.
    gLockFd = fd;
    r.held = true;
    return r;
}

void Storage::UnlockDataDir() {
    if (gLockFd < 0) return;
    ::flock(gLockFd, LOCK_UN);
    ::close(gLockFd);
    // The lock file itself stays. Removing it could let one process lock a new file while another
    // still locks the old one.
    gLockFd = -1;
}

}  // namespace engine
