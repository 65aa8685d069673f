#pragma once
// A time of day as three plain integers. Nothing is normalised: 7:75:00 stays as written, and the
// arithmetic works field by field (the clock carries seconds and minutes itself).
#include <cstdint>

namespace game {

struct TimeStamp {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    constexpr TimeStamp() = default;
    constexpr TimeStamp(int32_t h, int32_t m, int32_t s) : hour(h), minute(m), second(s) {}

    constexpr int32_t TimeInSeconds() const { return hour * 3600 + minute * 60 + second; }
    static constexpr TimeStamp Zero() { return {0, 0, 0}; }

    friend constexpr TimeStamp operator+(TimeStamp a, TimeStamp b) {
        return {a.hour + b.hour, a.minute + b.minute, a.second + b.second};
    }
    friend constexpr TimeStamp operator-(TimeStamp a, TimeStamp b) {
        return {a.hour - b.hour, a.minute - b.minute, a.second - b.second};
    }
    friend constexpr TimeStamp operator*(TimeStamp a, TimeStamp b) {
        return {a.hour * b.hour, a.minute * b.minute, a.second * b.second};
    }
    // Whole-number division, field by field; a zero divisor field leaves that field 0 instead of
    // stopping the game.
    friend constexpr TimeStamp operator/(TimeStamp a, TimeStamp b) {
        return {b.hour ? a.hour / b.hour : 0, b.minute ? a.minute / b.minute : 0,
                b.second ? a.second / b.second : 0};
    }
    friend constexpr bool operator==(TimeStamp a, TimeStamp b) {
        return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
    }
    friend constexpr bool operator!=(TimeStamp a, TimeStamp b) { return !(a == b); }
};

enum class TimeOfDay : int32_t { Morning = 0, Noon = 1, Evening = 2, Night = 3 };

}  // namespace game
