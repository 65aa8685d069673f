// Decimal numbers: the browser build reads them with the C library, and must read what from_chars
// reads, stop where it stops and refuse what it refuses.
#include "engine/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// One row of input and expected outcome. For invalid_argument rows, used and value are only
// filler, and for result_out_of_range value is too, since Check skips those comparisons.
struct Case {
    const char* text;
    std::errc ec;
    size_t used;  // characters read
    double value;
};

// Plain strtod would skip the space in " 1", accept the plus in "+1" and read "0x10" as 16, so
// these rows catch a fallback that merely forwards to it.
const std::vector<Case> kCases = {
    {"12.5", std::errc(), 4, 12.5},
    {"-0.25", std::errc(), 5, -0.25},
    {"1e3", std::errc(), 3, 1000.0},
    {"7", std::errc(), 1, 7.0},
    {"3.5 frames", std::errc(), 3, 3.5},
    {"0x10", std::errc(), 1, 0.0},  // from_chars reads no hex: the 0, then stops
    {"", std::errc::invalid_argument, 0, 0.0},
    {"-", std::errc::invalid_argument, 0, 0.0},
    {" 1", std::errc::invalid_argument, 0, 0.0},
    {"+1", std::errc::invalid_argument, 0, 0.0},
    {"abc", std::errc::invalid_argument, 0, 0.0},
    {"1e400", std::errc::result_out_of_range, 5, 0.0},
};

template <typename Parse>
void Check(const char* how, Parse parse) {
    for (const Case& c : kCases) {
        // No row expects -99, so a parser that writes to its output while refusing the text shows
        // up.
        double v = -99.0;
        const char* end = c.text + std::strlen(c.text);
        const auto r = parse(c.text, end, v);
        EXPECT_EQ(r.ec, c.ec) << how << " \"" << c.text << "\"";
        if (r.ec == std::errc::invalid_argument) {
            EXPECT_EQ(v, -99.0) << how << " leaves the value of \"" << c.text << "\"";
            continue;
        }
        // An out-of-range number is still consumed whole: "1e400" must end at 5, though its value
        // goes unchecked.
        EXPECT_EQ(static_cast<size_t>(r.ptr - c.text), c.used) << how << " \"" << c.text << "\"";
        if (r.ec == std::errc()) {
            EXPECT_DOUBLE_EQ(v, c.value) << how << " \"" << c.text << "\"";
        }
    }
}

TEST(Numbers, BothWaysReadTheSame) {
    Check("ParseReal", [](const char* b, const char* e, double& v) { return engine::ParseReal(b, e, v); });
    Check("strtod",
          [](const char* b, const char* e, double& v) { return engine::ParseRealWithStrtod(b, e, v); });
}

TEST(Numbers, FloatsKnowTheirOwnRange) {
    const std::string big = "1e39";  // fits a double, not a float
    // The unary plus turns each lambda into a plain function pointer; without it the two have
    // different types and the braced list cannot be deduced.
    for (auto parse :
         {+[](const char*b, const char*e, float&v) { return engine::ParseReal(b, e, v); },
          +[](const char*b, const char*e, float&v) { return engine::ParseRealWithStrtod(b, e, v); }}) {
        float f = 0.0f;
        EXPECT_EQ(parse(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
        const std::string ok = "0.1";
        ASSERT_EQ(parse(ok.data(), ok.data() + ok.size(), f).ec, std::errc());
        EXPECT_FLOAT_EQ(f, 0.1f);
    }
}

}  // namespace
