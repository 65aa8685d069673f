#include "game/ui/format.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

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

std::string FormatMoneyChange(long long change) {
    if (change == 0) return "$0";
    if (change > 0) return "+$" + FormatN0(change);
    const std::string n = FormatN0(change);  // "-31,000"
    return "-$" + n.substr(1);
}

namespace {
// Tenths of v, rounded half away from zero; 0 for what is not finite or does not fit.
long long Tenths(double v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::round(v * 10.0);
    constexpr double kLimit = 9.0e17;  // well inside long long
    if (t > kLimit) return static_cast<long long>(kLimit);
    if (t < -kLimit) return -static_cast<long long>(kLimit);
    return static_cast<long long>(t);
}
std::string FromTenths(long long tenths, bool keepZeroTenth) {
    if (tenths == 0) return keepZeroTenth ? "0.0" : "0";
    const long long mag = tenths < 0 ? -tenths : tenths;
    std::string s = FormatN0(mag / 10);
    if (keepZeroTenth || mag % 10 != 0) s += "." + std::to_string(mag % 10);
    return tenths < 0 ? "-" + s : s;
}
}  // namespace

std::string FormatStat(double value) {
    return FromTenths(Tenths(value), false);
}

std::string FormatOneDecimal(double value) {
    return FromTenths(Tenths(value), true);
}

std::string FormatPercent(double value) {
    return FormatOneDecimal(value) + "%";
}

std::string FormatPlain(float value) {
    if (!std::isfinite(value) || value == 0.0f) return "0";
    // fmt's shortest round-trip form, written out in full digits for the sizes a slider holds.
    if (std::fabs(value) < 1e15f && value == std::trunc(value))
        return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}

}  // namespace game
