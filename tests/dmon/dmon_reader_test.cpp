/*
 * Checks what the reader makes of a text at three levels: one value through ParseDMONValue, the
 * split into lines through ReadStringLines, and whole texts through Parse. Parse returns a
 * document that holds the tree, while lines starting with "*" go into the reader's vars, which
 * stay from one parse to the next. Many cases sit in tables that a parameterised test runs row by
 * row, so a new case usually needs only a new row. Table references are used only while their
 * document lives, either in a local variable or within one expression.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dmon/dmon.h"

namespace game {
namespace {

// Expected values of the cases below live in one document for the whole test program.
DMONDocument& Expected() {
    // Being static inside a function, the document is built at the first call, even when that call
    // comes from a parameter table before any test body runs. The tables made in it then last
    // until the program ends.
    static DMONDocument document;
    return document;
}

// Leaves are set in the order given, and an empty list of leaves gives a table with no keys, the
// expected value of "()".
DMONValue Table(std::vector<std::pair<std::string, DMONValue>> leaves) {
    DMONTable& table = Expected().NewTable();
    for (auto& [key, value] : leaves) table.Set(key, value);
    return DMONValue(table);
}

// Array({}) is an empty list, whereas Array({DMONValue()}) has one element that holds nothing,
// which is what "[red]" reads as.
DMONValue Array(std::initializer_list<DMONValue> elements) {
    return Expected().Array(elements);
}

// --- the sample every newcomer sees ---------------------------------------------------------------------

TEST(DMONReader, ReadsTheCarSample) {
    // The closing brace counts because a space follows it; the comment after it is ignored. Keys
    // of the inner table are indented, which does not become part of their names.
    const char* text =
        "speed = 12\n"
        "car {\n"
        "  seats = 4\n"
        "  tags = ['a', 'b']\n"
        "  ratio = 0.5\n"
        "} // end of car\n";
    DMON reader;
    DMONDocument document = reader.Parse(text);
    DMONTable& root = document.Root();

    ASSERT_EQ(root.Count(), 2);
    // Properties keep the order of the text, so they can be checked by index as well as by key.
    EXPECT_EQ(root.properties.At(0).key, "speed");
    EXPECT_EQ(root.properties.At(1).key, "car");
    EXPECT_EQ(root["speed"]->ExtractValue(), DMONValue(int32_t{12}));

    DMONTable* car = root["car"];
    EXPECT_FALSE(car->isValue);
    EXPECT_EQ(car->name, "car");
    ASSERT_EQ(car->Count(), 3);
    EXPECT_EQ((*car)["seats"]->ExtractValue(), DMONValue(int32_t{4}));
    // Single quotes give characters and double quotes give strings, so the expected elements are
    // chars here.
    EXPECT_EQ((*car)["tags"]->ExtractValue(), Array({'a', 'b'}));
    EXPECT_EQ((*car)["ratio"]->ExtractValue(), DMONValue(0.5f));
    EXPECT_TRUE(reader.vars.empty());
}

// --- values -------------------------------------------------------------------------------------------

struct ValueCase {
    const char* text;
    DMONValue expected;
    // GoogleTest finds this friend through the argument's type and uses it to show the case.
    // Without it the struct would be printed as raw bytes.
    friend void PrintTo(const ValueCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class DMONValueRead : public ::testing::TestWithParam<ValueCase> {};

// The expected tables live in another document than the ones read here, so equality has to go by
// content and not by identity.
TEST_P(DMONValueRead, GivesTheValue) {
    DMON reader;
    EXPECT_EQ(reader.ParseDMONValue(GetParam().text), GetParam().expected) << "text: " << GetParam().text;
}

// A whole number becomes int32_t if it fits; beyond that, positive ones become uint64_t and
// negative ones int64_t. So 2147483647 is int32_t, 2147483648 is uint64_t and -2147483649 is
// int64_t. The lowest values are written as a subtraction because their digits alone do not fit
// the signed type. A string runs to the last quote, so "a"b" gives a"b, and a character literal
// keeps its first character. An inline table entry splits at its first colon, which leaves "12:30"
// whole, and a repeated key keeps the later value. An unknown word gives no value instead of an
// error.
INSTANTIATE_TEST_SUITE_P(
    Values, DMONValueRead,
    ::testing::Values(
        // whole numbers and where each size begins
        ValueCase{"-42", int32_t{-42}}, ValueCase{"0", int32_t{0}}, ValueCase{"007", int32_t{7}},
        ValueCase{"2147483647", int32_t{2147483647}}, ValueCase{"2147483648", uint64_t{2147483648u}},
        ValueCase{"-2147483648", int32_t{-2147483647 - 1}}, ValueCase{"-2147483649", int64_t{-2147483649}},
        ValueCase{"18446744073709551615", uint64_t{18446744073709551615u}},
        ValueCase{"-9223372036854775808", int64_t{-9223372036854775807 - 1}}, ValueCase{"7 ", int32_t{7}},
        ValueCase{"9999999999999999999", uint64_t{9999999999999999999u}}, ValueCase{"-0", int32_t{0}},
        // floats
        ValueCase{"-1.5", -1.5f}, ValueCase{"0.5", 0.5f}, ValueCase{"3.", 3.0f}, ValueCase{"1.5e3", 1500.0f},
        // strings and characters
        ValueCase{"\"hello\"", "hello"}, ValueCase{"\"Big Red Car\"", "Big Red Car"}, ValueCase{"\"\"", ""},
        ValueCase{"\"a\"b\"", "a\"b"}, ValueCase{"\"x\" trailing", "x"}, ValueCase{"'z'", 'z'},
        ValueCase{"'ab'", 'a'}, ValueCase{"' '", ' '},
        // booleans in any case; near misses give no value
        ValueCase{"true", true}, ValueCase{"TRUE", true}, ValueCase{"False", false}, ValueCase{"tru", {}},
        ValueCase{"true ", {}},
        // no value
        ValueCase{"red", {}}, ValueCase{"+5", {}}, ValueCase{"-", {}}, ValueCase{"-x", {}},
        ValueCase{".5", {}}, ValueCase{"include", {}},
        // lists
        ValueCase{"[true]", Array({true})}, ValueCase{"[]", Array({})}, ValueCase{"[ ]", Array({})},
        ValueCase{"[1, 2, 3]", Array({int32_t{1}, int32_t{2}, int32_t{3}})},
        ValueCase{"[1 , 2]", Array({int32_t{1}, int32_t{2}})}, ValueCase{"['a', 'b']", Array({'a', 'b'})},
        ValueCase{"[\"x\",  0.25]", Array({"x", 0.25f})}, ValueCase{"[red]", Array({DMONValue()})},
        // inline tables
        ValueCase{"(a: 1, b: 'z')", Table({{"a", int32_t{1}}, {"b", 'z'}})}, ValueCase{"()", Table({})},
        ValueCase{"(  spaced key  :  \"v\"  )", Table({{"spaced key", "v"}})},
        ValueCase{"(t: \"12:30\")", Table({{"t", "12:30"}})},
        ValueCase{"(a: 1, a: 2)", Table({{"a", int32_t{2}}})},
        ValueCase{"(list: [1])", Table({{"list", Array({int32_t{1}})}})}));

struct ErrorCase {
    const char* text;
    const char* message;
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class DMONValueError : public ::testing::TestWithParam<ErrorCase> {};

// The whole message must match, so rewording an error in the reader means changing its row too.
// FAIL leaves the test at once, and prints the value that was read by mistake.
TEST_P(DMONValueError, FailsWithTheMessage) {
    DMON reader;
    try {
        DMONValue value = reader.ParseDMONValue(GetParam().text);
        FAIL() << "no error for \"" << GetParam().text << "\", got " << DMONDebugString(value);
    } catch (const DMONError& error) {
        EXPECT_STREQ(error.what(), GetParam().message) << "text: " << GetParam().text;
    }
}

// Commas split a list even inside quotes and inner lists: ["a,b"] yields the piece "a, which has
// no end quote, and [[1, 2]] yields [1, which fails just as it does alone. A trailing comma leaves
// an empty last piece. The range errors lie just past the types: 18446744073709551615 is the
// largest uint64_t and -9223372036854775808 the smallest int64_t, while 1.0e99 is far above the
// largest float, about 3.4e38. The two bytes between single quotes are one UTF-8 letter.
INSTANTIATE_TEST_SUITE_P(
    Errors, DMONValueError,
    ::testing::Values(
        ErrorCase{"\"abc", "Cannot parse string, missing end quote."},
        ErrorCase{"\"", "Cannot parse string, missing end quote."},
        ErrorCase{"'a", "Cannot parse char, missing end quote."},
        ErrorCase{"'", "Cannot parse char, missing end quote."},
        ErrorCase{"''", "Cannot parse char, no character between the quotes."},
        ErrorCase{"'\xc3\xa9'", "Cannot parse char, only single-byte characters are supported."},
        ErrorCase{"", "Cannot parse an empty value."}, ErrorCase{"[1,]", "Cannot parse an empty value."},
        ErrorCase{"(a: )", "Cannot parse an empty value."},
        // a list or table missing its closing bracket is not taken for an empty one
        ErrorCase{"[1", "Cannot parse an empty value."}, ErrorCase{"[", "Cannot parse an empty value."},
        ErrorCase{"(", "Cannot parse inline table, missing \":\" in \"\"."},
        ErrorCase{"[[1, 2]]", "Cannot parse an empty value."},
        ErrorCase{"(a 1)", "Cannot parse inline table, missing \":\" in \"a 1\"."},
        ErrorCase{"(a: 1, b)", "Cannot parse inline table, missing \":\" in \"b\"."},
        ErrorCase{"[\"a,b\"]", "Cannot parse string, missing end quote."},
        ErrorCase{"12abc", "Cannot parse number \"12abc\"."},
        ErrorCase{"1.2.3", "Cannot parse number \"1.2.3\"."},
        ErrorCase{"12 34", "Cannot parse number \"12 34\"."},
        ErrorCase{"-5-", "Cannot parse number \"-5-\"."},
        ErrorCase{"99999999999999999999", "Cannot parse number \"99999999999999999999\", out of range."},
        ErrorCase{"-9223372036854775809", "Cannot parse number \"-9223372036854775809\", out of range."},
        ErrorCase{"1.0e99", "Cannot parse number \"1.0e99\", out of range."},
        ErrorCase{"include nowhere.dmon",
                  "Could not find include file nowhere.dmon. Are your include paths correct?"}));

TEST(DMONValueDepth, RefusesListsNestedTooDeeply) {
    DMON reader;
    // Sixty levels have to be accepted, so the reader's limit cannot be lowered below that without
    // failing here.
    const std::string shallow = std::string(60, '[') + "1" + std::string(60, ']');
    DMONValue value = reader.ParseDMONValue(shallow);
    for (int i = 0; i < 60; ++i) {
        const DMONArray* array = std::get_if<DMONArray>(&value);
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(array->size(), 1u);
        // The element lives inside value, so it is copied out first; assigning it straight to
        // value would destroy the source during the assignment.
        DMONValue inner = (*array)[0];
        value = std::move(inner);
    }
    EXPECT_EQ(value, DMONValue(int32_t{1}));

    // At this depth the reader has to give up with a DMONError before nesting uses up the call
    // stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(reader.ParseDMONValue(deep), DMONError);
    const std::string deepTables = std::string(100000, '(');
    EXPECT_THROW(reader.ParseDMONValue(deepTables), DMONError);
}

// --- lines --------------------------------------------------------------------------------------------

struct LinesCase {
    const char* text;
    std::vector<std::string> lines;
    friend void PrintTo(const LinesCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class DMONLineSplit : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DMONLineSplit, YieldsLinesWithoutBreaks) {
    std::vector<std::string> lines;
    for (std::string_view line : DMON::ReadStringLines(GetParam().text)) lines.emplace_back(line);
    EXPECT_EQ(lines, GetParam().lines);
}

// "\r\n" is one break but "\n\r" is two, so the latter gives two empty lines. A break at the very
// end adds no further line, which is why "a\n" gives one line and "\n" gives one empty line. An
// empty text has no lines at all, and spaces around a line are kept.
INSTANTIATE_TEST_SUITE_P(Lines, DMONLineSplit,
                         ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\n", {"a"}},
                                           LinesCase{"\n", {""}}, LinesCase{"a\r\nb", {"a", "b"}},
                                           LinesCase{"a\rb\n\nc", {"a", "b", "", "c"}},
                                           LinesCase{"\r\n\r\n", {"", ""}}, LinesCase{"\n\r", {"", ""}},
                                           LinesCase{"a\r", {"a"}}, LinesCase{" x \n y ", {" x ", " y "}}));

// --- lines of a text ----------------------------------------------------------------------------------

TEST(DMONParse, LineWithTwoSpacesBeforeEqualsStoresNothing) {
    // The line is passed over without an error; a single space before the equals sign is the form
    // that gets stored.
    DMON reader;
    EXPECT_EQ(reader.Parse("a  = 5\n").Root().Count(), 0);
}

// With nothing after it, the brace is skipped as the single word "c" is in a later test. The text
// then ends with t still open, and that raises no error.
TEST(DMONParse, LoneBraceDoesNotCloseTheTable) {
    DMON reader;
    // The table stays open, takes the later line too, and is dropped at the end of the text.
    EXPECT_EQ(reader.Parse("t {\nx = 1\n}\ny = 2\n").Root().Count(), 0);
}

// That y lands in the root beside t shows the table was really closed. The brace needs a space
// after it, whether or not a comment follows, and may be indented.
TEST(DMONParse, BraceFollowedByASpaceOrCommentClosesTheTable) {
    for (const char* closing : {"} ", "} // end of t", "  } "}) {
        DMON reader;
        DMONDocument document = reader.Parse(std::string("t {\nx = 1\n") + closing + "\ny = 2\n");
        DMONTable& root = document.Root();
        ASSERT_EQ(root.Count(), 2) << closing;
        EXPECT_EQ((*root["t"])["x"]->ExtractValue(), DMONValue(int32_t{1}));
        EXPECT_EQ(root["y"]->ExtractValue(), DMONValue(int32_t{2}));
    }
}

// The first "} " closes row and the second closes lot, so open is read while lot is the current
// table and becomes its second property.
TEST(DMONParse, NestedTablesAreStoredInTheirParents) {
    DMON reader;
    DMONDocument document = reader.Parse(
        "lot {\n"
        "  row {\n"
        "    spaces = 8\n"
        "  } \n"
        "  open = true\n"
        "} \n");
    DMONTable& root = document.Root();
    ASSERT_EQ(root.Count(), 1);
    DMONTable& lot = *root["lot"];
    ASSERT_EQ(lot.Count(), 2);
    EXPECT_EQ(lot.properties.At(0).key, "row");
    EXPECT_EQ((*lot["row"])["spaces"]->ExtractValue(), DMONValue(int32_t{8}));
    EXPECT_EQ(lot["open"]->ExtractValue(), DMONValue(true));
}

TEST(DMONParse, RefusesTablesOpenedTooDeeply) {
    std::string nested;
    // Two hundred levels are within the limit and have to parse in full.
    for (int i = 0; i < 200; ++i) nested += "t {\n";
    nested += "x = 1\n";
    for (int i = 0; i < 200; ++i) nested += "} \n";
    DMON reader;
    const DMONTable* node = nullptr;
    DMONDocument document = reader.Parse(nested);
    DMONTable& root = document.Root();
    node = &root;
    for (int i = 0; i < 200; ++i) {
        node = node->Find("t");
        // Stops the test before the next round would go through a null pointer.
        ASSERT_NE(node, nullptr) << "level " << i;
    }
    EXPECT_EQ(node->Find("x")->ExtractValue(), DMONValue(int32_t{1}));

    // Without a bound, a text of many "t {" lines would build a tree too deep to free.
    std::string hostile;
    for (int i = 0; i < 100000; ++i) hostile += "t {\n";
    for (int i = 0; i < 100000; ++i) hostile += "} \n";
    try {
        reader.Parse(hostile);
        FAIL() << "no error";
    } catch (const DMONError& error) {
        EXPECT_STREQ(error.what(), "Cannot open table t, tables nested too deeply.");
        EXPECT_EQ(error.Line(), 257);
    }
}

// A "?" in place of a name gets a generated key, numbered in order of appearance. The table's own
// name is set to the same text as its key.
TEST(DMONParse, AnonymousTablesAreNumbered) {
    DMON reader;
    DMONDocument document = reader.Parse("? {\na = 1\n} \n? {\nb = 2\n} \n");
    DMONTable& root = document.Root();
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.properties.At(0).key, "nullkey_0");
    EXPECT_EQ(root.properties.At(1).key, "nullkey_1");
    EXPECT_EQ(root.properties.At(1).table->name, "nullkey_1");
    EXPECT_NE(root.Find("nullkey_1")->Find("b"), nullptr);
    // Each text counts from 0 again.
    EXPECT_NE(reader.Parse("? {\n} \n").Root().Find("nullkey_0"), nullptr);
}

TEST(DMONParse, ClosingWithNoOpenTableFails) {
    DMON reader;
    try {
        reader.Parse("a = 1\n} \n");
        FAIL() << "no error";
    } catch (const DMONError& error) {
        EXPECT_STREQ(error.what(), "TableStackException : Missing table to encapsulate previous!");
        EXPECT_EQ(error.Line(), 2);
    }
}

TEST(DMONParse, StoresValuesAsLeavesAndTablesAsTables) {
    DMON reader;
    DMONDocument document = reader.Parse("x = (a: 1, b: 'z')\nname = \"Big Red Car\"\nodd = red\n");
    DMONTable& root = document.Root();
    // An inline table is stored as a real child table, so its keys are reached just like those of
    // a table written with braces.
    DMONTable& x = *root["x"];
    EXPECT_FALSE(x.isValue);
    EXPECT_EQ(x["a"]->ExtractValue(), DMONValue(int32_t{1}));
    EXPECT_EQ(x["b"]->ExtractValue(), DMONValue('z'));
    EXPECT_EQ(root["name"]->ExtractValue(), DMONValue("Big Red Car"));
    // An unreadable word still creates its key: the leaf is there, but its value holds nothing.
    EXPECT_TRUE(root["odd"]->isValue);
    EXPECT_TRUE(root["odd"]->value.IsNothing());
}

// The new value takes over the old position, so a stays at index 0 and the count stays 2. A leaf
// can also be replaced by a table, as happens to b.
TEST(DMONParse, ALaterKeyReplacesTheEarlierInPlace) {
    DMON reader;
    DMONDocument document = reader.Parse("a = 1\nb = 2\na = 3\nb {\nc = 4\n} \n");
    DMONTable& root = document.Root();
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.properties.At(0).key, "a");
    EXPECT_EQ(root["a"]->ExtractValue(), DMONValue(int32_t{3}));
    EXPECT_FALSE(root["b"]->isValue);
    EXPECT_NE(root["b"]->Find("c"), nullptr);
}

// Only d is stored. A comment needs no space after its slashes, a line with a single word is
// skipped without an error, and both tabs and spaces may lead a line.
TEST(DMONParse, SkipsCommentsAndShortLinesAndReadsIndentedOnes) {
    DMON reader;
    DMONDocument document = reader.Parse(
        "// a = 1\n"
        "//b = 2\n"
        "c\n"
        "\n"
        "\t  d = 4\n");
    DMONTable& root = document.Root();
    ASSERT_EQ(root.Count(), 1);
    EXPECT_EQ(root["d"]->ExtractValue(), DMONValue(int32_t{4}));
}

// The value is the whole rest of the line, so "5 // comment" is read as a number and fails as "12
// 34" does. Only a line with a closing brace may carry a comment behind it.
TEST(DMONParse, TrailingCommentOnAValueLineFails) {
    DMON reader;
    EXPECT_THROW(reader.Parse("e = 5 // comment\n"), DMONError);
}

// The last line counts even without a break after it, so d is stored as well.
TEST(DMONParse, ReadsEveryKindOfLineBreak) {
    DMON reader;
    DMONDocument document = reader.Parse("a = 1\r\nb = 2\rc = 3\nd = 4");
    DMONTable& root = document.Root();
    EXPECT_EQ(root.Count(), 4);
    EXPECT_EQ(root["d"]->ExtractValue(), DMONValue(int32_t{4}));
}

// Variables land in the reader's vars without their star, whatever table they are written in, so a
// name is shared by all levels of a text.
TEST(DMONParse, CollectsVariablesApart) {
    DMON reader;
    DMONDocument document = reader.Parse("*speed = 5\nt {\n*inner = \"x\"\n} \n");
    DMONTable& root = document.Root();
    EXPECT_EQ(root.Count(), 1);  // only t, and t holds nothing
    EXPECT_EQ(root["t"]->Count(), 0);
    ASSERT_EQ(reader.vars.size(), 2u);
    EXPECT_EQ(reader.vars.at("speed"), DMONValue(int32_t{5}));
    EXPECT_EQ(reader.vars.at("inner"), DMONValue("x"));
}

struct LineErrorCase {
    const char* text;
    const char* message;
    int line;
    friend void PrintTo(const LineErrorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class DMONParseError : public ::testing::TestWithParam<LineErrorCase> {};

// Lines are counted from 1, and both the full message and the line have to match.
TEST_P(DMONParseError, StopsWithTheMessageAndLine) {
    DMON reader;
    try {
        reader.Parse(GetParam().text);
        FAIL() << "no error for " << GetParam().text;
    } catch (const DMONError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
        EXPECT_EQ(error.Line(), GetParam().line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DMONParseError,
    ::testing::Values(
        LineErrorCase{"a = 1\nx =\n", "Missing value after \"=\".", 2},
        LineErrorCase{"x = \n", "Cannot parse an empty value.", 1},
        LineErrorCase{"a = 1\nb = 2\nc = \"open\n", "Cannot parse string, missing end quote.", 3},
        LineErrorCase{"} x\n", "TableStackException : Missing table to encapsulate previous!", 1},
        LineErrorCase{"t {\n} \n} \n", "TableStackException : Missing table to encapsulate previous!", 3},
        LineErrorCase{"n = 4294967296999999999999\n",
                      "Cannot parse number \"4294967296999999999999\", out of range.", 1}));

TEST(DMONParse, AFailedParseKeepsNoVariables) {
    DMON reader;
    reader.vars["kept"] = int32_t{1};
    EXPECT_THROW(reader.Parse("*a = 1\nb = 'x\n"), DMONError);
    ASSERT_EQ(reader.vars.size(), 1u);
    EXPECT_EQ(reader.vars.count("a"), 0u);

    // A successful parse adds its variables to the existing ones and does not clear them.
    reader.Parse("*a = 2\n");
    EXPECT_EQ(reader.vars.at("a"), DMONValue(int32_t{2}));
    EXPECT_EQ(reader.vars.at("kept"), DMONValue(int32_t{1}));
}

TEST(DMONParse, VariablesAndLoneValuesOutliveTheirText) {
    DMON reader;
    {
        std::string text = "*name = \"Calder\"\n*list = [\"a\", (k: \"v\")]\n";
        DMONDocument document = reader.Parse(text);
        // Writing the same number of characters reuses the buffer, so anything still pointing into
        // the old text would now read "#". The document goes too at the end of this block, which
        // leaves the reader's vars to stand on their own.
        text.assign(text.size(), '#');
    }
    EXPECT_EQ(reader.vars.at("name"), DMONValue("Calder"));
    EXPECT_EQ(reader.vars.at("list"), Array({"a", Table({{"k", "v"}})}));

    std::string valueText = "[\"kept\"]";
    // No document is returned here, so the value itself has to keep its string alive after the
    // source text is overwritten.
    const DMONValue value = reader.ParseDMONValue(valueText);
    valueText.assign(valueText.size(), '#');
    EXPECT_EQ(value, Array({"kept"}));
}

TEST(DMONParse, TheTreeKeepsItsOwnCopyOfTheText) {
    DMON reader;
    std::string text = "model = \"Brisk\"\nt {\n  seats = 4\n} \n";
    DMONDocument document = reader.Parse(text);
    // The text is overwritten while the document lives on: values, table names and property keys
    // all have to come from the document's own copy.
    text.assign(text.size(), '#');
    EXPECT_EQ(document.Root().Find("model")->ExtractValue(), DMONValue("Brisk"));
    EXPECT_EQ(document.Root().Find("t")->name, "t");
    EXPECT_EQ(document.Root().properties.At(1).key, "t");
    EXPECT_EQ(document.Text().substr(0, 5), "model");
}

TEST(DMONParse, BraceAfterCloseOpensANewTable) {
    // "} {" closes the open table and then opens one named "}": the braces act token by token.
    DMON reader;
    // Table a is closed empty and takes index 0. The last line then closes the table named "}",
    // which is why x is found there and not in the root.
    DMONDocument document = reader.Parse("a {\n} {\nx = 1\n} \n");
    DMONTable& root = document.Root();
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.properties.At(1).key, "}");
    EXPECT_EQ((*root["}"])["x"]->ExtractValue(), DMONValue(int32_t{1}));
}

}  // namespace
}  // namespace game
