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
    for (auto c : cases) {
        EXPECT_EQ(game::FormatN0(c.v), c.n0);
        EXPECT_EQ(game::FormatMoney(c.v), c.money);
    }
}

TEST(Format, RoundHalfEven) {
    struct Case {
        float v, rounded;
    } cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},    {3.5f, 4.0f}, {3.49f, 3.0f}, {-0.5f, 0.0f},
        {-2.5f, -2.0f}, {-3.5f, -4.0f}, {99.5f, 100.0f}, {1e9f, 1e9f}, {NAN, 0.0f},   {INFINITY, 0.0f},
    };
    for (auto c : cases) {
        const float r = game::RoundHalfEven(c.v);
        EXPECT_EQ(r, c.rounded) << c.v;
        EXPECT_FALSE(std::signbit(r) && r == 0.0f) << c.v << " gives a negative zero";
    }
}
