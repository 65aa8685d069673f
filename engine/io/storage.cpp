#include "engine/io/storage.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string gDir;
std::string gResolved;

std::string DefaultDir() {
    if (const char* e = std::getenv("FORECOURT_DATA_DIR"); e && *e) return e;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "forecourt").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (fs::path(h) / ".local" / "share" / "forecourt").string();
    return (fs::temp_directory_path() / "forecourt").string();
}
}  // namespace

void Storage::SetDataDir(const std::string& dir) {
    gDir = dir;
    gResolved.clear();
}

std::string Storage::DataDir() {
    if (gResolved.empty()) {
        gResolved = gDir.empty() ? DefaultDir() : gDir;
        std::error_code ec;
        fs::create_directories(gResolved, ec);
        if (ec) Log::Print("Cannot create the data folder {}: {}", gResolved, ec.message());
    }
    return gResolved;
}

bool Storage::IsSafeName(const std::string& n) {
    if (n.empty() || n == "." || n == "..") return false;
    return n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

std::string Storage::PathOf(const std::string& fileName) {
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
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Storage::ReadAll(const std::string& fileName) {
    if (!IsSafeName(fileName)) return std::nullopt;
    return ReadFile(PathOf(fileName));
}

bool Storage::WriteFileAtomic(const std::string& path, const std::string& contents, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    const fs::path target(path);
    std::string tmpName = ".";
    tmpName.append(target.filename().string()).append(".tmp");
    const std::string tmp = (target.parent_path() / tmpName).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp);
    size_t off = 0;
    while (off < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + off, contents.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp);
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush " + tmp);
    }
    ::close(fd);
    if (crash_ == CrashPoint::AfterTempWrite) {
        crash_ = CrashPoint::None;
        if (error) *error = "simulated crash before rename";
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot replace " + path);
    }
    // Make the rename itself durable.
    int dfd = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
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
    std::error_code ec;
    return fs::remove(PathOf(fileName), ec);
}

std::optional<std::string> Storage::MoveAside(const std::string& fileName, const std::string& suffix) {
    if (!IsSafeName(fileName) || !Exists(fileName)) return std::nullopt;
    for (int i = 0; i < 1000; ++i) {
        std::string aside = fileName + suffix + (i ? "." + std::to_string(i) : "");
        std::error_code ec;
        if (fs::exists(PathOf(aside), ec)) continue;
        fs::rename(PathOf(fileName), PathOf(aside), ec);
        if (ec) {
            Log::Print("Cannot move {} aside: {}", fileName, ec.message());
            return std::nullopt;
        }
        return aside;
    }
    return std::nullopt;
}

}  // namespace engine
