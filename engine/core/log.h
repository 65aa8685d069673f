#pragma once
// The engine's log: plain lines on standard error (no levels), optionally captured for tests.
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
    // Tests capture the log instead of printing it.
    static void SetCapture(bool on);
    static const std::vector<std::string>& Captured();
    static void ClearCaptured();
    static void SetQuiet(bool quiet);  // headless runs keep standard error for their own lines
};

}  // namespace engine
