/*
 * Converts described structs to DMON tables and back, and checks what happens when a value does
 * not fit. FORECOURT_DMON_DESCRIBE names the members that take part. ToClass then copies the
 * matching children of a parsed table into those members, and FromClass writes the members out as
 * children. A conversion that fails throws a DMONError carrying the path of the member, and the
 * failure cases also check that the record keeps its earlier contents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/dmon/dmon.h"

namespace records {

struct Engine {
    int32_t power = 0;
    std::string fuel;
};
FORECOURT_DMON_DESCRIBE(Engine, power, fuel)

struct Car {
    int32_t seats = 0;
    std::string model;
    float ratio = 0;
    std::vector<char> tags;
    bool used = false;
    uint64_t mileage = 0;
    int64_t debt = 0;
    double weight = 0;
    int8_t gear = 0;
    Engine engine;
    // Missing from the list below, so ToClass skips it even when the text has a key of that name,
    // and FromClass writes no child for it.
    int notListed = 77;
};
// The order here is the order of the children FromClass writes: seats is named first and becomes
// child 0.
FORECOURT_DMON_DESCRIBE(Car, seats, model, ratio, tags, used, mileage, debt, weight, gear, engine)

struct Garage {
    std::vector<Engine> engines;
    // std::vector<bool> hands out proxies instead of bool references, so its elements cannot be
    // filled through a plain reference as those of engines can.
    std::vector<bool> lifts;
};
FORECOURT_DMON_DESCRIBE(Garage, engines, lifts)

struct Anything {
    game::DMONValue any;
    // Owns nothing: the table it points to has to outlive the record.
    const game::DMONTable* node = nullptr;
    std::vector<int32_t> numbers;
};
FORECOURT_DMON_DESCRIBE(Anything, any, node, numbers)

struct Numbers {
    // The values sit on both sides of the int32_t limits: -7 and 9 fit, -3000000000 is below
    // -2147483648 and 4000000000 is above 2147483647. 0.1 has no exact binary form, so narrowing
    // it shows.
    int64_t smallSigned = -7;
    int64_t bigSigned = -3000000000;
    uint32_t bigUnsigned = 4000000000u;
    uint16_t smallUnsigned = 9;
    double precise = 0.1;
};
FORECOURT_DMON_DESCRIBE(Numbers, smallSigned, bigSigned, bigUnsigned, smallUnsigned, precise)

}  // namespace records

namespace game {
namespace {

using records::Car;

TEST(DMONRecord, ToClassFillsTheNamedMembersFromAText) {
    DMON reader;
    DMONDocument document = reader.Parse(
        "seats = 4\n"
        "model = \"Roadster\"\n"
        "ratio = 0.5\n"
        "tags = ['a', 'b']\n"
        "used = true\n"
        "mileage = 5000000000\n"
        "debt = -5000000000\n"
        "weight = 1200\n"
        "engine {\n"
        "  power = 300\n"
        "} \n"
        "notListed = 1\n"
        "unknown = 5\n");
    DMONTable& root = document.Root();
    Car car;
    // Set beforehand to show that a nested table is merged into the existing Engine: power comes
    // from the text, while fuel keeps this value.
    car.engine.fuel = "diesel";
    root.ToClass(car);
    EXPECT_EQ(car.seats, 4);
    EXPECT_EQ(car.model, "Roadster");
    EXPECT_FLOAT_EQ(car.ratio, 0.5f);
    EXPECT_EQ(car.tags, (std::vector<char>{'a', 'b'}));
    EXPECT_TRUE(car.used);
    // Above 4294967295, so it would be cut short if it passed through 32 bits on the way.
    EXPECT_EQ(car.mileage, 5000000000u);
    EXPECT_EQ(car.debt, -5000000000);
    EXPECT_DOUBLE_EQ(car.weight, 1200.0);
    EXPECT_EQ(car.gear, 0);  // no key: left alone
    EXPECT_EQ(car.engine.power, 300);
    EXPECT_EQ(car.engine.fuel, "diesel");  // the nested table has no fuel key
    EXPECT_EQ(car.notListed, 77);          // not described, never touched
}

TEST(DMONRecord, InlineTableFillsANestedRecord) {
    DMON reader;
    Car car;
    // The parsed document need only last until the end of this statement, because Engine holds its
    // own int and std::string.
    reader.Parse("engine = (power: 90, fuel: \"petrol\")\n").Root().ToClass(car);
    EXPECT_EQ(car.engine.power, 90);
    EXPECT_EQ(car.engine.fuel, "petrol");
}

TEST(DMONRecord, FromClassThenToClassGivesTheRecordBack) {
    Car original;
    original.seats = 2;
    original.model = "Coupe";
    original.ratio = 0.25f;
    original.tags = {'x'};
    original.used = true;
    original.mileage = 9000000000u;
    original.debt = -3;
    original.weight = 950.5;
    original.gear = -1;
    original.engine = {150, "electric"};

    DMONDocument written;
    DMONTable& table = written.Root();
    table.FromClass(original);
    // One child for each of the ten described members. The count is taken before any lookup by
    // name, since operator[] adds an empty child for a missing key and would raise it.
    EXPECT_EQ(table.Count(), 10);
    EXPECT_EQ(table.properties.At(0).key, "seats");
    // The member is an int64_t, but -3 fits in 32 bits and is stored as a 32-bit integer. The
    // mileage of 9000000000 does not fit and stays 64-bit.
    EXPECT_EQ(table["debt"]->ExtractValue(), DMONValue(int32_t{-3}));
    EXPECT_EQ(table["mileage"]->ExtractValue(), DMONValue(uint64_t{9000000000u}));
    // Doubles are stored as floats. 950.5 is exact in both, which is why the exact comparison of
    // weight after the round trip holds.
    EXPECT_EQ(table["weight"]->ExtractValue(), DMONValue(950.5f));
    EXPECT_FALSE(table["engine"]->isValue);
    EXPECT_EQ((*table["engine"])["fuel"]->ExtractValue(), DMONValue("electric"));

    Car copy;
    table.ToClass(copy);
    EXPECT_EQ(copy.seats, original.seats);
    EXPECT_EQ(copy.model, original.model);
    EXPECT_EQ(copy.ratio, original.ratio);
    EXPECT_EQ(copy.tags, original.tags);
    EXPECT_EQ(copy.used, original.used);
    EXPECT_EQ(copy.mileage, original.mileage);
    EXPECT_EQ(copy.debt, original.debt);
    EXPECT_EQ(copy.weight, original.weight);
    EXPECT_EQ(copy.gear, original.gear);
    EXPECT_EQ(copy.engine.power, original.engine.power);
    EXPECT_EQ(copy.engine.fuel, original.engine.fuel);
}

TEST(DMONRecord, FromClassPicksTheReaderNumberKinds) {
    records::Numbers numbers;
    DMONDocument written;
    DMONTable& table = written.Root();
    // The kind follows the value as well as the member's type: whole numbers that fit int32_t
    // become that, larger ones become int64_t or uint64_t by the member's signedness, and a double
    // becomes a float. So the uint16_t 9 is stored as int32_t, and 0.1 comes back as 0.1f.
    table.FromClass(numbers);
    EXPECT_EQ(table["smallSigned"]->ExtractValue(), DMONValue(int32_t{-7}));
    EXPECT_EQ(table["bigSigned"]->ExtractValue(), DMONValue(int64_t{-3000000000}));
    EXPECT_EQ(table["bigUnsigned"]->ExtractValue(), DMONValue(uint64_t{4000000000u}));
    EXPECT_EQ(table["smallUnsigned"]->ExtractValue(), DMONValue(int32_t{9}));
    EXPECT_EQ(table["precise"]->ExtractValue(), DMONValue(0.1f));
}

struct ConversionCase {
    const char* text;
    const char* message;
    // GoogleTest finds this friend by argument-dependent lookup and shows the DMON text in reports
    // in place of the struct's raw bytes.
    friend void PrintTo(const ConversionCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class DMONRecordError : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(DMONRecordError, FailsAndLeavesTheRecordUnchanged) {
    DMON reader;
    // seats comes first, so it would have been written before the failing member.
    DMONDocument document = reader.Parse(std::string("seats = 9\n") + GetParam().text + "\n");
    DMONTable& root = document.Root();
    Car car;
    car.seats = 1;
    car.model = "before";
    try {
        root.ToClass(car);
        // Returns from the test at once, so the checks on the unchanged record run only after a
        // DMONError was caught.
        FAIL() << "no error for " << GetParam().text;
    } catch (const DMONError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // The text offers a valid seats = 9, so finding 1 here means that a later member's failure
    // also keeps the earlier ones from changing.
    EXPECT_EQ(car.seats, 1);
    EXPECT_EQ(car.model, "before");
}

// Two message forms appear: a wrong kind names what was found and what is needed, while a number
// of the right kind but outside the member's range is quoted, as with 300 for an int8_t that ends
// at 127. Paths use a dot for nested members and a zero-based index for elements, so the 2 in
// ['a', 2] is tags[1]. A bare word such as red counts as no value.
INSTANTIATE_TEST_SUITE_P(
    Errors, DMONRecordError,
    ::testing::Values(
        ConversionCase{"model = 5", "Cannot set member model: found 32-bit integer, needs a string."},
        ConversionCase{"ratio = \"fast\"", "Cannot set member ratio: found string, needs a number."},
        ConversionCase{"used = 1", "Cannot set member used: found 32-bit integer, needs a boolean."},
        ConversionCase{"tags = 'a'", "Cannot set member tags: found character, needs an array."},
        ConversionCase{"tags = ['a', 2]",
                       "Cannot set member tags[1]: found 32-bit integer, needs a character."},
        ConversionCase{"gear = 300", "Cannot set member gear, 300 is out of its range."},
        ConversionCase{"mileage = -1", "Cannot set member mileage, -1 is out of its range."},
        ConversionCase{"debt = 1.5", "Cannot set member debt: found float, needs a whole number."},
        ConversionCase{"model = red", "Cannot set member model: found no value, needs a string."},
        ConversionCase{"engine = 5", "Cannot set member engine: found 32-bit integer, needs a table."},
        ConversionCase{"engine = (power: \"high\")",
                       "Cannot set member engine.power: found string, needs a whole number."},
        ConversionCase{"model {\n} ", "Cannot set member model: found table, needs a string."}));

TEST(DMONRecord, GenericMembersTakeAnyValue) {
    DMON reader;
    DMONDocument document = reader.Parse("any = red\nnode {\nx = 1\n} \nnumbers = [1, 2]\n");
    DMONTable& root = document.Root();
    records::Anything a;
    // Starts as 5 so that finding nothing afterwards proves a write: the bare word red is assigned
    // to a DMONValue member as an empty value, where a string member would reject it.
    a.any = int32_t{5};
    root.ToClass(a);
    EXPECT_TRUE(a.any.IsNothing());
    ASSERT_NE(a.node, nullptr);
    EXPECT_EQ(a.node->Count(), 1);
    EXPECT_EQ(a.numbers, (std::vector<int32_t>{1, 2}));

    DMONDocument written;
    DMONTable& back = written.Root();
    // Follows the node pointer and writes the table behind it, so that table must still exist at
    // this point.
    back.FromClass(a);
    EXPECT_FALSE(back["node"]->isValue);
    EXPECT_EQ((*back["node"])["x"]->ExtractValue(), DMONValue(int32_t{1}));
}

TEST(DMONRecord, ArraysOfRecordsAndBooleansConvertBothWays) {
    DMON reader;
    records::Garage garage;
    reader.Parse("engines = [(power: 90), (power: 120)]\nlifts = [true, false]\n").Root().ToClass(garage);
    ASSERT_EQ(garage.engines.size(), 2u);
    EXPECT_EQ(garage.engines[1].power, 120);
    EXPECT_EQ(garage.lifts, (std::vector<bool>{true, false}));

    DMONDocument written;
    DMONTable& table = written.Root();
    table.FromClass(garage);
    records::Garage copy;
    table.ToClass(copy);
    ASSERT_EQ(copy.engines.size(), 2u);
    EXPECT_EQ(copy.engines[0].power, 90);
    EXPECT_EQ(copy.lifts, garage.lifts);

    // Element 0 is a valid engine and element 1 is a number, so the error arises part way through
    // the array and the whole call throws.
    EXPECT_THROW(reader.Parse("engines = [(power: 90), 5]\n").Root().ToClass(copy), DMONError);
    EXPECT_EQ(copy.engines.size(), 2u);
}

}  // namespace
}  // namespace game
