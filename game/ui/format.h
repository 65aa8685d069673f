#pragma once
// Number texts as the game shows them, one way everywhere: whole numbers with ',' thousands
// separators ("12,500", "-3,000"); money with "$" before them ("$12,500", "$-3,000"); stats with one
// decimal at most ("17.8", "20", "6.6"); figures that always show a tenth ("1.0", used for
// percentages and seconds). Shown numbers that are rounded round halves to the even neighbour.
// Every text the game writes formats its figures here.
#include <string>

namespace game {
std::string FormatN0(long long value);
std::string FormatMoney(long long value);
// A change of money, signed in front: "+$38,500", "-$31,000" ("$0" for none).
std::string FormatMoneyChange(long long change);
// One decimal at most, trailing ".0" dropped: 17.81818 -> "17.8", 20 -> "20", 1234.5 -> "1,234.5".
// Never "-0"; a number that is not finite shows as 0.
std::string FormatStat(double value);
// Always one decimal: 1 -> "1.0", -1234.5 -> "-1,234.5"; never "-0.0"; not finite -> "0.0".
std::string FormatOneDecimal(double value);
// "12.3%": FormatOneDecimal and a percent sign.
std::string FormatPercent(double value);
// A number in plain digits, no separators, as few as give it back exactly: 50500 -> "50500",
// 50500.5 -> "50500.5", -3 -> "-3"; never "-0"; not finite -> "0" (the fair's budget lines).
std::string FormatPlain(float value);
// Halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2); never a negative zero; a number
// that is not finite gives 0.
float RoundHalfEven(float v);
}  // namespace game
