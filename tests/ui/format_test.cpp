#include "game/ui/format.h"

#include <gtest/gtest.h>

#include <climits>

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
