#pragma once
// The day history file's text: one point per finished day (its number, the cash at its end and its
// sales profit), oldest first. Kept apart from the three save files, whose formats it leaves alone:
//
//   {"version": 1, "days": [{"day": 1, "cash": 4816, "profit": 40800}, ...]}
//
// Plain data in, plain data out: no engine, so the fuzz target compiles it on its own.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct DayPoint {
    int32_t day = 0;
    int32_t cash = 0;
    int32_t profit = 0;
    bool operator==(const DayPoint&) const = default;
};

namespace dayhistory {
// The most days the file keeps (the oldest go first).
inline constexpr size_t kKeptDays = 365;

std::string Write(const std::vector<DayPoint>& days);
// False with `why` when the text is not a day history: not JSON, another version, a point without
// its three whole numbers, days that do not rise. Nothing is half read: `out` is set only on success.
bool Read(const std::string& text, std::vector<DayPoint>& out, std::string& why);
}  // namespace dayhistory

}  // namespace game
