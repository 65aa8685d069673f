/*
 * Checks the files a run is asked to write or read, and cuts picture and window sizes down to what
 * the machine can take. The two file functions return false with a full sentence in error, while
 * the two fitting functions always give a usable size and tell the caller when it was changed.
 * FreeMemoryBytes and FitPicture share one convention: 0 bytes means the amount is unknown, and
 * then memory sets no limit.
 */
#include "app/output_check.h"

#include "engine/core/printable.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace app {
namespace fs = std::filesystem;
namespace {

// What a picture costs per pixel while it is drawn and written: the colour and depth buffers, the
// pixels read back and turned the right way up, and the PNG encoder's rows (measured about 20 bytes
// at 16384 x 16384).
constexpr uint64_t kBytesPerPixel = 24;
// The same lower bound as --width and --height have on the command line.
constexpr int kSmallestSide = 64;
constexpr uint64_t kMaxScriptBytes = 64ull << 20;

std::string Shown(const std::string& path) {
    return engine::Printable(path, 200);
}

// Whole MiB, rounded down, below 1 GiB; above that one decimal, so 1536 MiB reads "1.5 GiB".
std::string Amount(uint64_t bytes) {
    if (bytes < (1ull << 30)) return fmt::format("{} MiB", bytes >> 20);
    return fmt::format("{:.1f} GiB", static_cast<double>(bytes) / static_cast<double>(1ull << 30));
}

}  // namespace

bool CheckOutputFile(const std::string& option, const std::string& path, std::string& error) {
    const std::string head = option + " " + Shown(path) + " cannot be written: ";
    std::error_code ec;
    const fs::path target(path);
    // With an error code status does not throw. A target that does not exist yet is the normal
    // case and falls through to the folder checks.
    const fs::file_status st = fs::status(target, ec);
    if (st.type() == fs::file_type::directory) {
        error = head + "it is a folder; give a file name";
        return false;
    }
    // Devices and pipes are refused: renaming a new file over /dev/null, say, would replace the
    // device itself.
    if (fs::exists(st) && st.type() != fs::file_type::regular) {
        error = head + "it is not a plain file";
        return false;
    }
    // A bare name such as "shot.png" has an empty parent path, which stands for the current
    // folder.
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::file_status ds = fs::status(dir, ec);
    if (!fs::exists(ds)) {
        error = head + "the folder " + Shown(dir.string()) + " does not exist";
        return false;
    }
    if (!fs::is_directory(ds)) {
        error = head + Shown(dir.string()) + " is not a folder";
        return false;
    }
    // The one sure test: make a file there (the output is written as a new file renamed over it).
    const fs::path probe = dir / fmt::format(".forecourt-probe-{}", ::getpid());
    // O_EXCL makes the call fail rather than open a file that already has this name, so the unlink
    // below removes only what was made here.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = head + "no file can be made in the folder " + Shown(dir.string()) + " (" +
                std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    const std::string head = "--input " + Shown(path) + ": ";
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // Comes before the test of ec, which the library may set for a missing file too; this sentence
    // is the clearer one.
    if (st.type() == fs::file_type::not_found) {
        error = head + "there is no such file";
        return false;
    }
    if (ec) {
        error = head + ec.message();
        return false;
    }
    if (st.type() == fs::file_type::directory) {
        error = head + "it is a folder, not an input script";
        return false;
    }
    // Must come before the open, which could wait forever on a pipe.
    if (st.type() != fs::file_type::regular) {
        error = head + "it is not a plain file";
        return false;
    }
    // If the size cannot be read, file_size returns the largest possible value, so that file is
    // refused here too.
    if (fs::file_size(path, ec) > kMaxScriptBytes) {
        error =
            head + fmt::format("it is larger than an input script can be ({} MiB)", kMaxScriptBytes >> 20);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = head + "it cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Asks the input stream, not ss: copying an empty file sets the fail bit on ss, yet an empty
    // script is valid and gives an empty text.
    if (in.bad()) {
        error = head + "it cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    text = ss.str();
    return true;
}

// The side limit is applied first, then memory, of which a picture may use half. For 16384x16384
// with 4 GiB free, the need is 6 GiB against a budget of 2 GiB, so the scale is sqrt(2/6), about
// 0.577, and the result 9459x9459.
PictureSize FitPicture(int width, int height, int glMaxSide, uint64_t freeBytes) {
    PictureSize out{width, height, ""};
    double scale = 1.0;
    std::string why;
    if (glMaxSide > 0 && std::max(width, height) > glMaxSide) {
        scale = static_cast<double>(glMaxSide) / std::max(width, height);
        why = fmt::format("this GL draws at most {} pixels a side", glMaxSide);
    }
    const uint64_t budget = freeBytes / 2;
    const double need = static_cast<double>(width) * height * scale * scale * kBytesPerPixel;
    if (freeBytes > 0 && need > static_cast<double>(budget)) {
        // The square root is there because bytes grow with the square of the scale. If both limits
        // apply, the note gives only this reason.
        scale *= std::sqrt(static_cast<double>(budget) / need);
        why = fmt::format("it needs about {} and {} of memory is free", Amount(static_cast<uint64_t>(need)),
                          Amount(freeBytes));
    }
    if (scale >= 1.0) return out;
    // Rounding down keeps within the limits, but the smallest side wins over them and over the
    // proportions: 16384x64 at scale 0.5 becomes 8192x64, not 8192x32.
    out.width = std::max(kSmallestSide, static_cast<int>(std::floor(width * scale)));
    out.height = std::max(kSmallestSide, static_cast<int>(std::floor(height * scale)));
    out.note = fmt::format("a {}x{} picture is more than this machine can draw ({}); drawing {}x{} instead",
                           width, height, why, out.width, out.height);
    return out;
}

uint64_t FreeMemoryBytes() {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        uint64_t kib = 0;
        // The figure is in KiB. Lines without a number after the key fail the extraction and are
        // passed over.
        if (words >> key >> kib && key == "MemAvailable:") return kib * 1024;
    }
    // Fallback when that line was not found; sysconf gives -1 for a value it cannot tell, which
    // ends as 0.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
}

// Each side is cut on its own, so proportions may change: 1920x1200 on a 1920x1080 display becomes
// 1920x1080. A display side of 0 or less sets no limit.
WindowSize FitWindow(int width, int height, int displayWidth, int displayHeight) {
    WindowSize out{width, height, false};
    if (displayWidth > 0 && width > displayWidth) out.width = displayWidth, out.shrunk = true;
    if (displayHeight > 0 && height > displayHeight) out.height = displayHeight, out.shrunk = true;
    return out;
}

}  // namespace app
