/*
 * Checks the tree that DMON data is held in. A node is either a leaf with a value or a table of
 * keyed children that keep their insertion order, and a DMONDocument owns the nodes. Set copies
 * what it is given into the document, Find looks without changing anything, and operator[] with a
 * name may add a child. References and pointers to nodes therefore depend on the owning document
 * staying alive, though they survive its being moved.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/dmon/dmon_table.h"

namespace game {
namespace {

// A leaf stored under "x" of a document's root.
DMONTable& Leaf(DMONDocument& document, DMONValue v) {
    return document.Root().Set("x", v);
}

class DMONTableTwoChildren : public ::testing::Test {
  protected:
    void SetUp() override {
        table.Set("first", DMONValue(int32_t{1}));
        table.Set("second", DMONValue("two"));
    }
    DMONDocument document;
    // Bound to the document above, which must stay declared first because members are initialised
    // in declaration order.
    DMONTable& table = document.Root();
};

TEST_F(DMONTableTwoChildren, ReadsByKeyAndByPosition) {
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table["first"]->ExtractValue(), DMONValue(int32_t{1}));
    // Compares pointers: both ways of indexing must reach the same node, not just equal values.
    EXPECT_EQ(table[0], table["first"]);
    EXPECT_EQ(table[1], table["second"]);
}

TEST_F(DMONTableTwoChildren, PositionOutsideTheChildrenFails) {
    // With two children the valid positions are 0 and 1, so 2 is the first one past the end.
    // Unlike a missing name, a bad position adds nothing and throws.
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
    // Replacing may change the kind of value, here from integer to float, but the key keeps
    // position 0. Only an unknown key goes to the end.
    table.Set("first", DMONValue(9.5f));
    table.Set("new", DMONValue(true));
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.properties.At(0).key, "first");
    EXPECT_EQ(table[0]->ExtractValue(), DMONValue(9.5f));
    EXPECT_EQ(table.properties.At(2).key, "new");
}

TEST(DMONTableLeaf, IndexersGiveNothing) {
    DMONDocument document;
    DMONTable& leaf = Leaf(document, int32_t{5});
    // On a leaf, a missing name gives null instead of adding a child, so reading cannot turn a
    // value into a table. A position gives null too, where a table would throw.
    EXPECT_EQ(leaf["x"], nullptr);
    EXPECT_EQ(leaf[0], nullptr);
    EXPECT_EQ(leaf.Count(), 0);
}

TEST(DMONTableLeaf, WritingAChildMakesItATable) {
    DMONDocument document;
    DMONTable& node = Leaf(document, int32_t{5});
    // Set does convert a leaf: the 5 is dropped and the node holds one child, so it is never a
    // value and a table at once.
    node.Set("x", DMONValue(int32_t{1}));
    EXPECT_FALSE(node.isValue);
    EXPECT_TRUE(node.value.IsNothing());
    EXPECT_EQ(node.Count(), 1);
}

TEST(DMONTableConversion, ValuesAndTablesConvertBothWays) {
    DMONDocument document;
    const DMONTable& leaf = document.FromValue(DMONValue("text"));
    EXPECT_TRUE(leaf.isValue);
    EXPECT_EQ(leaf.ToValue(), DMONValue("text"));
    EXPECT_EQ(leaf.ExtractValue(), DMONValue("text"));

    DMONTable& inner = document.NewTable();
    inner.Set("k", DMONValue('c'));
    // A DMONValue made from a table refers to that table. FromValue therefore gives back the same
    // node, as the address check shows, whereas Set stores a copy.
    const DMONValue wrapped(inner);
    const DMONTable& back = document.FromValue(wrapped);
    EXPECT_EQ(&back, &inner);
    EXPECT_FALSE(back.isValue);
    EXPECT_EQ(inner.ToValue(), wrapped);
    // ToValue wraps a table, but ExtractValue yields only a leaf's value and so gives nothing
    // here.
    EXPECT_TRUE(inner.ExtractValue().IsNothing());
}

TEST(DMONTableConversion, StoredChildrenAreCopiesThatOutliveTheirSource) {
    DMONDocument document;
    {
        // The key, the string and the table stored are gone after this block: the document holds copies.
        std::string key = "model";
        std::string text = "Roadster";
        DMONDocument other;
        // Set returns the child stored in other, so the changes to engine below act on that copy
        // and not on the table from NewTable.
        DMONTable& engine = other.Root().Set("engine", other.NewTable());
        engine.Set("power", DMONValue(int32_t{90}));
        document.Root().Set(key, DMONValue(std::string_view(text)));
        document.Root().Set("engine", engine);
        // Made after the copy into document, which must go on holding 90.
        engine.Set("power", DMONValue(int32_t{120}));
        // Overwrites the characters while both strings are still alive, so a stored view of them
        // would show question marks instead of depending on what freed memory holds.
        key.assign(key.size(), '?');
        text.assign(text.size(), '?');
    }
    EXPECT_EQ(document.Root().Find("model")->ExtractValue(), DMONValue("Roadster"));
    EXPECT_EQ(document.Root().Find("engine")->Find("power")->ExtractValue(), DMONValue(int32_t{90}));

    // A table stored into itself is a copy of it as it was.
    DMONTable& root = document.Root();
    // The copy has to be complete before self is attached: it holds model and engine, while root
    // ends up with three children.
    root.Set("self", root);
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Find("self")->Count(), 2);
}

TEST(DMONTableConversion, ACopiedDocumentIsIndependent) {
    DMONDocument document;
    document.Root().Set("k", DMONValue(int32_t{1}));
    DMONDocument copy = DMONDocument::CopyOf(document.Root());
    // Tables compare by content, so two separate trees are equal until one of them changes.
    EXPECT_EQ(copy.Root(), document.Root());
    copy.Root().Set("k", DMONValue(int32_t{2}));
    EXPECT_EQ(document.Root().Find("k")->ExtractValue(), DMONValue(int32_t{1}));
    EXPECT_NE(copy.Root(), document.Root());

    // Moving a document moves no node: pointers into it stay valid.
    const DMONTable* k = copy.Root().Find("k");
    DMONDocument moved = std::move(copy);
    EXPECT_EQ(moved.Root().Find("k"), k);
}

TEST(DMONTableLarge, ManyKeysKeepOrderAndLookups) {
    // Past a handful of keys the table switches to a hash index; order and replacement must not change.
    DMONDocument document;
    DMONTable& table = document.Root();
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) table.Set("key" + std::to_string(i), DMONValue(int32_t{i}));
    ASSERT_EQ(table.Count(), kCount);
    // Replaces one key in the middle and the very first one. Neither may add an entry or shift a
    // position, which the loop below checks for each key.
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
    // The keys run from key0 to key4999, so this is the first number never stored.
    EXPECT_EQ(table.Find("key5000"), nullptr);

    // A copy carries a working index too.
    DMONDocument copied = DMONDocument::CopyOf(table);
    DMONTable& copy = copied.Root();
    EXPECT_EQ(copy.Find("key4999")->ExtractValue(), DMONValue(int32_t{4999}));
    // Added to the copy alone. If the two shared an index, the lookup in table below could find
    // it.
    copy.Set("extra", DMONValue(true));
    EXPECT_EQ(copy.Count(), kCount + 1);
    EXPECT_EQ(table.Find("extra"), nullptr);
}

TEST(DMONDebugString, ShowsNestedValues) {
    DMONDocument document;
    DMONTable& table = document.Root();
    table.Set("a", document.Array({int32_t{1}, 'x', "s", true}));
    // Characters print in single quotes, strings in double quotes, and keys and booleans bare.
    EXPECT_EQ(DMONDebugString(DMONValue(table)), "(a: [1, 'x', \"s\", true])");
}

}  // namespace
}  // namespace game
