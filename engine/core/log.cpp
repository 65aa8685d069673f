/*
 * Sends each line either to the in-memory capture or to the real outputs, not to both. Write uses
 * the file and standard error, Debug the file alone, and the switches are globals shared by all
 * callers.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <memory>

namespace engine {
namespace {
bool gCapture = false;
bool gQuiet = false;
std::vector<std::string> gLines;
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
std::unique_ptr<std::FILE, FileCloser> gFile;

void ToFile(std::string_view line) {
    if (!gFile) return;
    std::fwrite(line.data(), 1, line.size(), gFile.get());
    std::fputc('\n', gFile.get());
    std::fflush(gFile.get());  // a crash keeps what led to it
}
}  // namespace

void Log::Debug(std::string_view line) {
    if (gCapture) {
        gLines.emplace_back(line);
        return;
    }
    ToFile(line);
}

bool Log::OpenFile(const std::string& path) {
    // Closes the old file first, so a failed open leaves no file rather than the previous one.
    gFile.reset();
    if (path.empty()) return true;
    gFile.reset(std::fopen(path.c_str(), "w"));
    return gFile != nullptr;
}

void Log::Write(std::string_view line) {
    if (gCapture) {
        gLines.emplace_back(line);
        return;
    }
    ToFile(line);
    // Tested after ToFile, so quiet silences standard error but not the file.
    if (gQuiet) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}
void Log::SetCapture(bool on) {
    // Turning capture off keeps the lines gathered so far until ClearCaptured.
    gCapture = on;
}
const std::vector<std::string>& Log::Captured() {
    return gLines;
}
void Log::ClearCaptured() {
    gLines.clear();
}
void Log::SetQuiet(bool quiet) {
    gQuiet = quiet;
}

}  // namespace engine
