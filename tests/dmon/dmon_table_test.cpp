#include <gtest/gtest.h>

#include <string>

#include "game/dmon/dmon_table.h"

namespace game {
namespace {

DMONTable Leaf(DMONValue v) {
    return DMONTable::FromValue(std::move(v));
}

class DMONTableTwoChildren : public ::testing::Test {
  protected:
    void SetUp() override {
        table.Set("first", DMONValue(int32_t{1}));
        table.Set("second", DMONValue("two"));
    }
    DMONTable table;
};

TEST_F(DMONTableTwoChildren, ReadsByKeyAndByPosition) {
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table["first"]->ExtractValue(), DMONValue(int32_t{1}));
    EXPECT_EQ(table[0], table["first"]);
    EXPECT_EQ(table[1], table["second"]);
}

TEST_F(DMONTableTwoChildren, PositionOutsideTheChildrenFails) {
    for (int32_t position : {2, -1, 1000}) {
        try {
            table[position];
            FAIL() << "no error for position " << position;
        } catch (const DMONError& error) {
            EXPECT_STREQ(error.what(), "Index out of range");
        }
    }
}

TEST_F(DMONTableTwoChildren, ReadingAMissingNameAddsAnEmptyChild) {
    DMONTable* added = table["third"];
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_FALSE(added->isValue);
    EXPECT_EQ(added->Count(), 0);
    EXPECT_EQ(table[2], added);
    // Find looks without adding.
    EXPECT_EQ(table.Find("fourth"), nullptr);
    EXPECT_EQ(table.Count(), 3);
}

TEST_F(DMONTableTwoChildren, WritingReplacesInPlaceOrAppends) {
    table.Set("first", DMONValue(9.5f));
    table.Set("new", DMONValue(true));
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.properties.At(0).key, "first");
    EXPECT_EQ(table[0]->ExtractValue(), DMONValue(9.5f));
    EXPECT_EQ(table.properties.At(2).key, "new");
}

TEST(DMONTableLeaf, IndexersGiveNothing) {
    DMONTable leaf = Leaf(int32_t{5});
    EXPECT_EQ(leaf["x"], nullptr);
    EXPECT_EQ(leaf[0], nullptr);
    EXPECT_EQ(leaf.Count(), 0);
}

TEST(DMONTableLeaf, WritingAChildMakesItATable) {
    DMONTable node = Leaf(int32_t{5});
    node.Set("x", DMONValue(int32_t{1}));
    EXPECT_FALSE(node.isValue);
    EXPECT_TRUE(node.value.IsNothing());
    EXPECT_EQ(node.Count(), 1);
}

TEST(DMONTableConversion, ValuesAndTablesConvertBothWays) {
    DMONTable leaf = DMONTable::FromValue(DMONValue("text"));
    EXPECT_TRUE(leaf.isValue);
    EXPECT_EQ(leaf.ToValue(), DMONValue("text"));
    EXPECT_EQ(leaf.ExtractValue(), DMONValue("text"));

    DMONTable inner;
    inner.Set("k", DMONValue('c'));
    const DMONValue wrapped(inner);
    DMONTable back = DMONTable::FromValue(wrapped);
    EXPECT_FALSE(back.isValue);
    EXPECT_EQ(back, inner);
    EXPECT_EQ(inner.ToValue(), wrapped);
    EXPECT_TRUE(inner.ExtractValue().IsNothing());
}

TEST(DMONTableConversion, CopiesOfATableValueAreIndependent) {
    DMONTable inner;
    inner.Set("k", DMONValue(int32_t{1}));
    DMONValue original(inner);
    DMONValue copy = original;
    copy.Table()->Set("k", DMONValue(int32_t{2}));
    EXPECT_EQ(original.Table()->Find("k")->ExtractValue(), DMONValue(int32_t{1}));
    EXPECT_NE(original, copy);
}

TEST(DMONTableLarge, ManyKeysKeepOrderAndLookups) {
    // Past a handful of keys the table switches to a hash index; order and replacement must not change.
    DMONTable table;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) table.Set("key" + std::to_string(i), DMONValue(int32_t{i}));
    ASSERT_EQ(table.Count(), kCount);
    table.Set("key2500", DMONValue("replaced"));
    table.Set("key0", DMONValue("replaced too"));
    ASSERT_EQ(table.Count(), kCount);
    for (int i = 0; i < kCount; ++i) {
        const std::string key = "key" + std::to_string(i);
        ASSERT_EQ(table.properties.At(static_cast<size_t>(i)).key, key);
        const DMONTable* found = table.Find(key);
        ASSERT_NE(found, nullptr) << key;
        if (i != 2500 && i != 0) {
            ASSERT_EQ(found->ExtractValue(), DMONValue(int32_t{i})) << key;
        }
    }
    EXPECT_EQ(table.Find("key2500")->ExtractValue(), DMONValue("replaced"));
    EXPECT_EQ(table.Find("key0")->ExtractValue(), DMONValue("replaced too"));
    EXPECT_EQ(table.Find("key5000"), nullptr);

    // A copy carries a working index too.
    DMONTable copy = table;
    EXPECT_EQ(copy.Find("key4999")->ExtractValue(), DMONValue(int32_t{4999}));
    copy.Set("extra", DMONValue(true));
    EXPECT_EQ(copy.Count(), kCount + 1);
    EXPECT_EQ(table.Find("extra"), nullptr);
}

TEST(DMONDebugString, ShowsNestedValues) {
    DMONTable table;
    table.Set("a", DMONValue(DMONArray{int32_t{1}, 'x', "s", true}));
    EXPECT_EQ(DMONDebugString(DMONValue(table)), "(a: [1, 'x', \"s\", true])");
}

}  // namespace
}  // namespace game
