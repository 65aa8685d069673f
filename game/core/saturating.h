#pragma once
// Sums of the game's 32-bit counters (cash, running totals, days on the lot, levels) stop at the ends
// of the range instead of wrapping round, so a long game, or a save that holds a counter at its
// limit, never overflows one.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

inline int32_t AddSaturated(int32_t a, long long b) {
    // b is brought into a range where the wide sum cannot overflow; the result is what counts.
    constexpr long long kWide = 1LL << 40;
    const long long sum = static_cast<long long>(a) + std::clamp(b, -kWide, kWide);
    return static_cast<int32_t>(
        std::clamp<long long>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace game
