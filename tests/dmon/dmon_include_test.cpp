/*
 * Checks how the reader resolves include lines, using real files on disk. The fixture gives each
 * test two empty folders and sets them, in order, as the static DMON::includePaths. A test writes
 * its files there, parses a short text that includes them, and checks either the resulting tree or
 * the exact error message. Because the path list is shared by all readers, it has to be set before
 * a parse and cleared after the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/dmon/dmon.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Two include folders in a fresh temporary directory; the reader's include paths point at them.
class DMONInclude : public ::testing::Test {
  protected:
    // The folder name joins the test's name and the fixture's address, and anything left under
    // that name is removed first, so a test never finds files it did not write. first_ is listed
    // before second_, an order several tests rely on.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("forecourt_dmon_" + std::string(info->name()) + "_" +
                                             std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(root_);
        fs::create_directories(first_ = root_ / "first");
        fs::create_directories(second_ = root_ / "second");
        DMON::includePaths = {first_.string(), second_.string()};
    }
    void TearDown() override {
        DMON::includePaths.clear();
        // Taking the error code keeps a failed removal from throwing and turning a passed test
        // into a failed one.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Missing parent folders are created, so names such as parts/engine.dmon work. Binary mode
    // keeps the line breaks exactly as given, and the temporary stream closes at the end of the
    // statement, before any parse opens the file.
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A parse that succeeds gives "no error", so a comparison with the expected message then fails
    // with readable text.
    static std::string ErrorOf(const std::string& text) {
        try {
            DMON reader;
            reader.Parse(text);
        } catch (const DMONError& error) {
            return error.what();
        }
        return "no error";
    }

    fs::path root_, first_, second_;
};

TEST_F(DMONInclude, ReadsTheFileFromTheFirstFolderThatHasIt) {
    Write(second_ / "car.dmon", "seats = 4\nkind = \"second\"\n");
    DMON reader;
    DMONDocument document = reader.Parse("car = include car.dmon\n");
    DMONTable& root = document.Root();
    DMONTable& car = *root["car"];
    EXPECT_FALSE(car.isValue);
    EXPECT_EQ(car["seats"]->ExtractValue(), DMONValue(int32_t{4}));
    EXPECT_EQ(car["kind"]->ExtractValue(), DMONValue("second"));

    // Spaces at the end of the line are not part of the file name.
    EXPECT_EQ((*reader.Parse("car = include car.dmon  \n").Root()["car"])["seats"]->ExtractValue(),
              DMONValue(int32_t{4}));

    // Now both folders hold the name and the first one wins. The same reader sees the new file, so
    // the earlier result was not kept for the name.
    Write(first_ / "car.dmon", "kind = \"first\"\n");
    EXPECT_EQ((*reader.Parse("car = include car.dmon\n").Root()["car"])["kind"]->ExtractValue(),
              DMONValue("first"));
}

TEST_F(DMONInclude, KeywordIsCaseBlindAndNamesMayHoldFolders) {
    Write(second_ / "parts" / "engine.dmon", "power = 90\n");
    DMON reader;
    DMONDocument document =
        reader.Parse("e = INCLUDE parts/engine.dmon\nlist = [Include parts/engine.dmon]\n");
    DMONTable& root = document.Root();
    EXPECT_EQ((*root["e"])["power"]->ExtractValue(), DMONValue(int32_t{90}));
    // std::get returns a reference into this value, so the value needs a name to outlive the line.
    const DMONValue listValue = root["list"]->ExtractValue();
    const DMONArray& list = std::get<DMONArray>(listValue);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list[0].Table(), nullptr);
    EXPECT_EQ(list[0].Table()->Find("power")->ExtractValue(), DMONValue(int32_t{90}));
}

// Only a file that is still being read counts as a cycle; tyre.dmon is finished before the second
// include of it starts.
TEST_F(DMONInclude, TheSameFileTwiceIsNoCycle) {
    Write(first_ / "tyre.dmon", "size = 17\n");
    Write(first_ / "car.dmon", "front = include tyre.dmon\nrear = include tyre.dmon\n");
    DMON reader;
    DMONDocument document = reader.Parse("car = include car.dmon\n");
    DMONTable& root = document.Root();
    EXPECT_EQ((*(*root["car"])["rear"])["size"]->ExtractValue(), DMONValue(int32_t{17}));
}

TEST_F(DMONInclude, MissingFileFailsWithTheMessage) {
    EXPECT_EQ(ErrorOf("x = include nowhere.dmon\n"),
              "Could not find include file nowhere.dmon. Are your include paths correct?");
    // The file exists this time, but with an empty path list no folder is searched.
    DMON::includePaths.clear();
    Write(first_ / "car.dmon", "a = 1\n");
    EXPECT_EQ(ErrorOf("x = include car.dmon\n"),
              "Could not find include file car.dmon. Are your include paths correct?");
}

TEST_F(DMONInclude, AFolderIsNotAFile) {
    // A folder bearing the wanted name does not end the search, which goes on to second_.
    fs::create_directories(first_ / "car.dmon");
    Write(second_ / "car.dmon", "a = 1\n");
    DMON reader;
    EXPECT_EQ((*reader.Parse("x = include car.dmon\n").Root()["x"])["a"]->ExtractValue(),
              DMONValue(int32_t{1}));
}

TEST_F(DMONInclude, AbsoluteNamesAreRefused) {
    const fs::path outside = root_ / "outside.dmon";
    // The file really exists, so the error comes from the form of the name and not from a failed
    // search.
    Write(outside, "a = 1\n");
    EXPECT_EQ(ErrorOf("x = include " + outside.string() + "\n"),
              "Include file name must be a relative path: " + outside.string() + ".");
}

TEST_F(DMONInclude, AFileIncludingItselfFails) {
    Write(first_ / "loop.dmon", "again = include loop.dmon\n");
    EXPECT_EQ(ErrorOf("x = include loop.dmon\n"), "Include cycle: loop.dmon -> loop.dmon includes itself.");
}

// The files alternate between the two folders, so the chain is followed across them. It starts at
// the first included file, not at the text passed to Parse.
TEST_F(DMONInclude, ACycleThroughOtherFilesFails) {
    Write(first_ / "a.dmon", "b = include b.dmon\n");
    Write(second_ / "b.dmon", "c = include c.dmon\n");
    Write(first_ / "c.dmon", "a = include a.dmon\n");
    EXPECT_EQ(ErrorOf("x = include a.dmon\n"),
              "Include cycle: a.dmon -> b.dmon -> c.dmon -> a.dmon includes itself.");
}

TEST_F(DMONInclude, ACycleThroughAnotherSpellingOfThePathFails) {
    // Both spellings lead to the same file. Comparing the names as written would notice the repeat
    // only one level later, with a longer chain in the message.
    Write(first_ / "sub" / "a.dmon", "back = include sub/../sub/./a.dmon\n");
    EXPECT_EQ(ErrorOf("x = include sub/a.dmon\n"), "Include cycle: a.dmon -> a.dmon includes itself.");
}

TEST_F(DMONInclude, ErrorsInsideTheFileStopTheParseAtTheIncludingLine) {
    Write(first_ / "bad.dmon", "ok = 1\nbroken = \"open\n");
    try {
        DMON reader;
        reader.Parse("a = 1\nx = include bad.dmon\n");
        FAIL() << "no error";
    } catch (const DMONError& error) {
        // The inner file's message comes through unchanged, without the file's name.
        EXPECT_STREQ(error.what(), "Cannot parse string, missing end quote.");
        EXPECT_EQ(error.Line(), 2);
    }
}

TEST_F(DMONInclude, TheIncludedFileKeepsItsVariablesToItself) {
    Write(first_ / "vars.dmon", "*inner = 1\nvisible = 2\n");
    DMON reader;
    DMONDocument document = reader.Parse("*outer = 3\nx = include vars.dmon\n");
    DMONTable& root = document.Root();
    // Variables of an included file do not reach the reader's vars, while its ordinary keys do
    // arrive in the table stored under x.
    EXPECT_EQ(reader.vars.count("inner"), 0u);
    EXPECT_EQ(reader.vars.at("outer"), DMONValue(int32_t{3}));
    EXPECT_EQ((*root["x"])["visible"]->ExtractValue(), DMONValue(int32_t{2}));
}

}  // namespace
}  // namespace game
