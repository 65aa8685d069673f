#pragma once
// Number texts as the game shows them: "n0" is a whole number with ',' thousands separators
// ("12,500", "-3,000"); money is "$" before it ("$12,500", "$-3,000"). Shown numbers that are
// rounded round halves to the even neighbour.
#include <string>

namespace game {
std::string FormatN0(long long value);
std::string FormatMoney(long long value);
// Halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2); never a negative zero; a number
// that is not finite gives 0.
float RoundHalfEven(float v);
}  // namespace game
