/*
 * Checks how numbers become the text the UI shows: thousands separators, money and its changes,
 * rounding, stats and percentages. Tables pair each input with its exact expected string or value,
 * and stress the edges: ties, negative zero, NaN, infinity and the integer limits.
 */
#include "game/ui/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(Format, ThousandsSeparators) {
    struct Case {
        long long v;
        const char* n0;
        const char* money;
    } cases[] = {
        {0, "0", "$0"},
        {7, "7", "$7"},
        {999, "999", "$999"},
        {1000, "1,000", "$1,000"},
        {40000, "40,000", "$40,000"},
        {1234567, "1,234,567", "$1,234,567"},
        {-3000, "-3,000", "$-3,000"},
        {-999, "-999", "$-999"},
        {INT_MAX, "2,147,483,647", "$2,147,483,647"},
        {LLONG_MIN, "-9,223,372,036,854,775,808", "$-9,223,372,036,854,775,808"},
    };
    // FormatMoney puts the "$" before the sign, giving "$-3,000". LLONG_MIN is in the table
    // because its magnitude doesn't fit a long long, so simply negating it would overflow.
    for (auto c : cases) {
        EXPECT_EQ(game::FormatN0(c.v), c.n0);
        EXPECT_EQ(game::FormatMoney(c.v), c.money);
    }
    // A change of money carries its sign in front of the "$".
    EXPECT_EQ(game::FormatMoneyChange(38500), "+$38,500");
    EXPECT_EQ(game::FormatMoneyChange(-31000), "-$31,000");
    // Zero is no change and carries no sign.
    EXPECT_EQ(game::FormatMoneyChange(0), "$0");
    EXPECT_EQ(game::FormatMoneyChange(LLONG_MIN), "-$9,223,372,036,854,775,808");
}

TEST(Format, RoundHalfEven) {
    struct Case {
        float v, rounded;
    } cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},    {3.5f, 4.0f}, {3.49f, 3.0f}, {-0.5f, 0.0f},
        {-2.5f, -2.0f}, {-3.5f, -4.0f}, {99.5f, 100.0f}, {1e9f, 1e9f}, {NAN, 0.0f},   {INFINITY, 0.0f},
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN and infinity give 0.
    for (auto c : cases) {
        const float r = game::RoundHalfEven(c.v);
        EXPECT_EQ(r, c.rounded) << c.v;
        // -0.0f == 0.0f holds, so the comparison above would let a negative zero through; only the
        // sign bit tells them apart.
        EXPECT_FALSE(std::signbit(r) && r == 0.0f) << c.v << " gives a negative zero";
    }
}

TEST(Format, StatsShowOneDecimalAtMost) {
    struct Case {
        double v;
        const char* stat;
        const char* oneDecimal;
    } cases[] = {
        {20.0, "20", "20.0"},
        {17.81818, "17.8", "17.8"},
        {6.6000004, "6.6", "6.6"},
        {19.96, "20", "20.0"},  // rounds up into the next whole number
        {0.04, "0", "0.0"},
        {-0.04, "0", "0.0"},  // never a negative zero
        {-2.25, "-2.3", "-2.3"},
        {1234.5, "1,234.5", "1,234.5"},
        {-1234567.25, "-1,234,567.3", "-1,234,567.3"},
        {NAN, "0", "0.0"},
        {INFINITY, "0", "0.0"},
    };
    // Ties here go away from zero, unlike RoundHalfEven: -2.25 gives -2.3. FormatStat drops a
    // trailing ".0", which FormatOneDecimal keeps.
    for (auto c : cases) {
        EXPECT_EQ(game::FormatStat(c.v), c.stat) << c.v;
        EXPECT_EQ(game::FormatOneDecimal(c.v), c.oneDecimal) << c.v;
    }
    // The value is already in percent: 1.0 means 1%, not 100%.
    EXPECT_EQ(game::FormatPercent(1.0), "1.0%");
    EXPECT_EQ(game::FormatPercent(-12.34), "-12.3%");
    // Far beyond what a stat holds: clamped, not undefined.
    EXPECT_FALSE(game::FormatStat(1e300).empty());
}
