#pragma once
// The engine's log: plain lines (no levels) on standard error and, once a log file is open, in it too;
// optionally captured for tests. Debug lines (what the game notes for its developers, such as
// "Spawning NPC 3") go only to the log file and the capture, never to the console.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    static void Write(std::string_view line);
    template <typename... Args>
    static void Print(fmt::format_string<Args...> f, Args&&... args) {
        Write(fmt::format(f, std::forward<Args>(args)...));
    }
    static void Debug(std::string_view line);
    // Opens (and empties) the log file; every later line is written to it as well. False when the
    // file cannot be opened (the log goes on without it). An empty path closes it.
    static bool OpenFile(const std::string& path);
    // Tests capture the log instead of printing it.
    static void SetCapture(bool on);
    static const std::vector<std::string>& Captured();
    static void ClearCaptured();
    static void SetQuiet(bool quiet);  // headless runs keep standard error for their own lines
};

}  // namespace engine
