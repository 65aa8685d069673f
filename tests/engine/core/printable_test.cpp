// Outside bytes shown in messages: what counts as text, and how the rest is written.
#include "engine/core/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::FirstNonTextByte;
using engine::Printable;

TEST(Printable, FindsTheFirstByteThatIsNotText) {
    const struct {
        std::string bytes;
        size_t first;  // npos: all text
    } cases[] = {
        {"tap 60 89 52", std::string::npos},
        {"text 3 Zoë\t\r", std::string::npos},                   // tabs, CR and accented letters are text
        {"\xe2\x82\xac 5 \xf0\x9f\x9a\x97", std::string::npos},  // euro sign, a car
        {std::string("ab\0c", 4), 2},
        {"\x1b[2J", 0},       // an escape sequence that would clear the terminal
        {"caf\xe9", 3},       // Latin-1, not UTF-8
        {"\xc0\xaf", 0},      // an overlong '/'
        {"\xed\xa0\x80", 0},  // a UTF-16 surrogate
        {"ok\xe2\x82", 2},    // cut in the middle of a character
        {"\xc2\x9b", 0},      // the C1 control that some terminals read as ESC [
        {"del\x7f", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstNonTextByte(c.bytes), c.first) << Printable(c.bytes);
}

TEST(Printable, WritesOtherBytesAsEscapesAndCutsLongText) {
    EXPECT_EQ(Printable("plain words"), "plain words");
    EXPECT_EQ(Printable("Zo\xc3\xab"), "Zo\xc3\xab");
    EXPECT_EQ(Printable("\x1b[2Jhi"), "\\x1b[2Jhi");
    EXPECT_EQ(Printable(std::string("a\0b", 3)), "a\\x00b");
    EXPECT_EQ(Printable("tab\there"), "tab\\x09here");
    EXPECT_EQ(Printable("caf\xe9!"), "caf\\xe9!");
    EXPECT_EQ(Printable("abcdefgh", 5), "abcde...");
    EXPECT_EQ(Printable("abcde", 5), "abcde");
    // Whatever comes in, what goes out is text.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(FirstNonTextByte(Printable(all, 1000)), std::string::npos);
}

}  // namespace
