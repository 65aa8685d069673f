#pragma once

// DMONTable: one node of the tree a DMON text is read into. A node is either a leaf holding one value
// or a table of named children kept in the order they were added.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/dmon/dmon_value.h"

namespace game {

struct DMONEntry;

// The children of a table: keys in insertion order, each key once. Small tables are searched in order;
// larger ones get a hash index so that reading a file with thousands of keys in one table stays linear.
// The children live behind one pointer, so a leaf (no children) stays small and moves cheaply.
class DMONProperties {
  public:
    using iterator = DMONEntry*;
    using const_iterator = const DMONEntry*;

    DMONProperties() noexcept;
    DMONProperties(const DMONProperties& other);
    DMONProperties(DMONProperties&& other) noexcept;
    DMONProperties& operator=(const DMONProperties& other);
    DMONProperties& operator=(DMONProperties&& other) noexcept;
    ~DMONProperties();

    size_t Size() const;
    bool Empty() const;

    DMONTable* Find(std::string_view key);
    const DMONTable* Find(std::string_view key) const;
    // Replaces the child of `key`, or adds it at the end. Returns the stored child. `child` must not be
    // a node inside this table.
    DMONTable& Set(std::string_view key, DMONTable&& child);
    // The same with a new leaf holding `value`, built in place.
    DMONTable& SetLeaf(std::string_view key, DMONValue&& value);
    // The entry at `position` in insertion order; the caller checks the bounds.
    DMONEntry& At(size_t position);
    const DMONEntry& At(size_t position) const;
    void Clear();

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const DMONProperties& a, const DMONProperties& b);

  private:
    long FindIndex(std::string_view key) const;
    DMONEntry& Append(std::string_view key);
    void Rehash();

    struct Storage;
    std::unique_ptr<Storage> storage_;  // null while there are no children
};

class DMONTable {
  public:
    std::string name;      // the table's own name, set by the reader when it opens the table
    bool isValue = false;  // true for a leaf holding `value`
    DMONValue value;       // the leaf's value; meaningful only when isValue
    DMONProperties properties;

    DMONTable() = default;
    explicit DMONTable(std::string tableName);

    // A value that holds a table becomes that table; any other value becomes a leaf holding it.
    static DMONTable FromValue(DMONValue v);
    // A leaf gives its value; any other table gives itself, as a value.
    DMONValue ToValue() const&;
    DMONValue ToValue() &&;
    // The leaf's value, or no value (std::monostate) for a table that is not a leaf.
    DMONValue ExtractValue() const;

    int32_t Count() const { return static_cast<int32_t>(properties.Size()); }

    // Read indexer by key. A leaf gives nullptr. A missing key is added as a new empty table, which is
    // returned: reading a name creates it. Like every child pointer, it stays valid until the next
    // child is added to this table.
    DMONTable* operator[](std::string_view property);
    // Read indexer by position in insertion order (keys are strings, so an integer is never a key).
    // A leaf gives nullptr; a position outside 0..Count()-1 throws DMONError("Index out of range").
    DMONTable* operator[](int32_t position);

    // Looks a key up without adding it.
    DMONTable* Find(std::string_view key) { return properties.Find(key); }
    const DMONTable* Find(std::string_view key) const { return properties.Find(key); }

    // Write indexer: replaces the child of `key` or adds it at the end. Writing a child into a leaf
    // turns the leaf into a table (its value is dropped), so a node never has a value and children.
    DMONTable& Set(std::string_view key, DMONTable child);
    // The same as Set(key, FromValue(child)).
    DMONTable& Set(std::string_view key, DMONValue child);

    // Copies children into the described members of `target` (see dmon_record.h). Every member whose
    // name is a key is converted first; when one fails, DMONError is thrown and `target` is unchanged.
    template <class C>
    void ToClass(C& target) const;
    // Stores every described member of `source` under the member's name (see dmon_record.h).
    template <class C>
    void FromClass(const C& source);

    friend bool operator==(const DMONTable& a, const DMONTable& b);
};

struct DMONEntry {
    std::string key;
    DMONTable table;

    friend bool operator==(const DMONEntry& a, const DMONEntry& b) = default;
};

}  // namespace game

#include "game/dmon/dmon_record.h"
