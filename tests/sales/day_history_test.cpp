// The day history file's text: what is written reads back the same; anything else is refused whole.
#include "game/sales/day_history_json.h"

#include <gtest/gtest.h>

namespace {

using game::DayPoint;
namespace dh = game::dayhistory;

// The last day carries both ends of the 32-bit range; the minimum is spelled -2147483647 - 1
// because 2147483648 does not fit an int. Day numbers jump from 2 to 7, so gaps between days must
// survive the trip too.
TEST(DayHistoryText, WhatIsWrittenReadsBack) {
    const std::vector<DayPoint> days = {{1, 4816, 40800}, {2, -1200, 0}, {7, 2147483647, -2147483647 - 1}};
    std::vector<DayPoint> back;
    std::string why;
    ASSERT_TRUE(dh::Read(dh::Write(days), back, why)) << why;
    EXPECT_EQ(back, days);
    // back still holds the three days of the first read, so an empty result shows that a
    // successful Read replaces the list instead of adding to it.
    ASSERT_TRUE(dh::Read(dh::Write({}), back, why)) << why;
    EXPECT_TRUE(back.empty());
}

TEST(DayHistoryText, KeepsTheNewestYearOfDays) {
    std::vector<DayPoint> days;
    for (int d = 1; d <= 400; ++d) days.push_back({d, d * 10, d});
    std::vector<DayPoint> back;
    std::string why;
    ASSERT_TRUE(dh::Read(dh::Write(days), back, why)) << why;
    ASSERT_EQ(back.size(), dh::kKeptDays);
    EXPECT_EQ(back.front().day, 400 - static_cast<int>(dh::kKeptDays) + 1);
    EXPECT_EQ(back.back().day, 400);
}

// Each case pairs a text with a fragment that must occur in the reason, so the full wording may
// change around it. 4294967296 is 2 to the 32nd and would turn into 0 if it were cut to 32 bits
// unchecked.
TEST(DayHistoryText, AnythingElseIsRefusedAndNothingHalfRead) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "not JSON"},
        {"[1, 2]", "not JSON"},
        {R"({"version": 2, "days": []})", "version"},
        {R"({"days": []})", "version"},
        {R"({"version": 1})", "list of days"},
        {R"({"version": 1, "days": [{"day": 1, "cash": 5}]})", "entry 0"},
        {R"({"version": 1, "days": [{"day": 1, "cash": "5", "profit": 0}]})", "entry 0"},
        {R"({"version": 1, "days": [{"day": 1, "cash": 5.5, "profit": 0}]})", "entry 0"},
        {R"({"version": 1, "days": [{"day": 1, "cash": 4294967296, "profit": 0}]})", "entry 0"},
        {R"({"version": 1, "days": [{"day": 0, "cash": 1, "profit": 0}]})", "does not follow"},
        {R"({"version": 1, "days": [{"day": 2, "cash": 1, "profit": 0}, {"day": 2, "cash": 1, "profit": 0}]})",
         "entry 1 does not follow"},
    };
    for (const auto& c : cases) {
        // Starts with a recognisable day so that a refused read which cleared or partly filled the
        // list would show up.
        std::vector<DayPoint> out = {{9, 9, 9}};
        std::string why;
        EXPECT_FALSE(dh::Read(c.text, out, why)) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.text << ": " << why;
        EXPECT_EQ(out, (std::vector<DayPoint>{{9, 9, 9}})) << "left as it was";
    }
}

}  // namespace
