#pragma once
// Number texts as the game shows them: "n0" is a whole number with ',' thousands separators
// ("12,500", "-3,000"); money is "$" before it ("$12,500", "$-3,000").
#include <string>

namespace game {
std::string FormatN0(long long value);
std::string FormatMoney(long long value);
}  // namespace game
