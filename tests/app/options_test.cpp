// The command line: what each option sets, and the errors for bad ones.
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Feeds whole command lines to app::ParseOptions and checks either the fields it sets or the text
// of its error. A refused line gives an empty result and leaves the reason in the error string; an
// option not given leaves its field unset, empty or false. Split cuts at white space and knows no
// quotes, so a value with a blank in it cannot be written here, and the list holds arguments only,
// with no program name in front.
std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(Options, ParsesEveryOption) {
    std::string error;
    const auto o = app::ParseOptions(Split("--headless --frames 600 --seed 18446744073709551615 --data-dir "
                                           "/tmp/x --input run.txt --width 800 "
                                           "--height 600 --fullscreen --scene Town --days 3"),
                                     error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 600);
    // The largest value 64 unsigned bits can hold, so a seed read through a signed or floating
    // type would not come back intact.
    EXPECT_EQ(o->seed, 18446744073709551615ull);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->inputFile, "run.txt");
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->scene, "Town");
    EXPECT_EQ(o->days, 3);
    // Options left off the line must stay unset even when all the others are given.
    EXPECT_FALSE(o->benchFrames);
    EXPECT_TRUE(o->screenshot.empty());
}

TEST(Options, NothingGivenMeansAWindowedGame) {
    std::string error;
    const auto o = app::ParseOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->headless);
    EXPECT_FALSE(o->frames);
    EXPECT_FALSE(o->seed);
    EXPECT_TRUE(o->screenshot.empty());
}

TEST(Options, ScreenshotAndBenchRuns) {
    std::string error;
    auto o = app::ParseOptions(Split("--screenshot out.png --frames 10"), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshot, "out.png");
    // The same variable and error string are used again, so the second parse has to replace the
    // first result completely.
    o = app::ParseOptions(Split("--bench-frames 300"), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->benchFrames, 300);
}

// `args` is one command line for Split; `mentions` need only appear somewhere in the error, so the
// rest of the wording may change freely.
struct BadCase {
    const char* args;
    const char* mentions;  // the error names this
};

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    // The rows mark the edges of the rules. A following option is not taken as a value, so
    // "--frames --headless" lacks one, while "-5" is taken and refused as a number.
    // 18446744073709551616 is one more than the largest seed accepted above. Width needs both a
    // large enough value and a height beside it.
    const BadCase cases[] = {
        {"--frames", "--frames needs a value"},
        {"--frames --headless", "--frames needs a value"},
        {"--frames ten", "--frames expects a whole number"},
        {"--frames -5", "--frames expects a whole number"},
        {"--frames 12x", "--frames expects a whole number"},
        {"--frames +3", "--frames expects a whole number"},
        {"--days 0", "--days expects a whole number from 1"},
        {"--seed -1", "--seed expects a whole number"},
        {"--seed 18446744073709551616", "--seed expects"},
        {"--width 10 --height 600", "--width expects a whole number from 64"},
        {"--width 800", "--width and --height go together"},
        {"--bench-frames 0", "--bench-frames expects"},
        {"--data-dir", "--data-dir needs a value"},
        {"--screenshot", "--screenshot needs a value"},
        {"--headless --screenshot a.png", "cannot be combined with --headless"},
        {"--headless --bench-frames 5", "cannot be combined with --headless"},
        {"--screenshot a.png --bench-frames 5", "separate runs"},
        {"--fast", "unknown option \"--fast\""},
        {"frames", "unknown option \"frames\""},
    };
    for (const BadCase& c : cases) {
        // Made anew for each case, so that a message from the previous line cannot satisfy this
        // one.
        std::string error;
        const auto o = app::ParseOptions(Split(c.args), error);
        EXPECT_FALSE(o) << c.args;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args << " gave: " << error;
    }
}

TEST(Options, UsageNamesEveryOption) {
    // Looks only for each option's name in the text; a new option has to be added to this list by
    // hand to be covered.
    const std::string u = app::UsageText();
    for (const char* opt :
         {"--headless", "--frames", "--days", "--seed", "--data-dir", "--screenshot", "--input",
          "--bench-frames", "--width", "--height", "--fullscreen", "--version", "--help"})
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
}

}  // namespace
