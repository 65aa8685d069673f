#include "game/ui/format.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

float RoundHalfEven(float v) {
    if (!std::isfinite(v)) return 0.0f;
    const float r = std::nearbyint(v);  // the default rounding mode rounds halves to even
    return r == 0.0f ? 0.0f : r;
}

std::string FormatN0(long long value) {
    // fmt's "L" needs a locale; group by hand so no system locale is needed.
    const bool neg = value < 0;
    unsigned long long v =
        neg ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = fmt::format("{}", v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out.push_back(',');
        out.append(digits, i, 3);
    }
    return neg ? "-" + out : out;
}

std::string FormatMoney(long long value) {
    return "$" + FormatN0(value);
}

}  // namespace game
