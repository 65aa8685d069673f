#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
bool gCapture = false;
bool gQuiet = false;
std::vector<std::string> gLines;
}  // namespace

void Log::Write(std::string_view line) {
    if (gCapture) {
        gLines.emplace_back(line);
        return;
    }
    if (gQuiet) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}
void Log::SetCapture(bool on) {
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
