#pragma once

// DMONTable: one node of the tree a DMON text is read into. A node is either a leaf holding one value
// or a table of named children kept in the order they were added. Every node lives in a DMONDocument,
// which owns the text it was read from and an arena holding the nodes, the keys and the strings: keys
// and strings read from a text are views into that text, and nothing in a document is freed before the
// document. So reading allocates little and freeing a tree is one walk over a few large blocks.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/dmon/dmon_value.h"

namespace game {

class DMONTable;
class DMONDocument;
class DMON;
namespace dmon_detail {
struct Builder;
}

// Memory handed out in order from large blocks and given back all at once when the arena goes. Only
// trivially destructible things live here: nothing is destroyed one by one. A few freed blocks are kept
// per thread for the next arena, so that reading one text after another does not map fresh memory
// each time.
class DMONArena {
  public:
    DMONArena() = default;
    DMONArena(const DMONArena&) = delete;
    DMONArena& operator=(const DMONArena&) = delete;
    ~DMONArena();

    void* Allocate(size_t bytes, size_t align);
    template <class T>
    T* AllocateArray(size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
    }
    // A copy of the text held by the arena.
    std::string_view Copy(std::string_view text);
    // Makes the next block at least this large, so that a parse of a known text asks for memory once.
    void Reserve(size_t bytes);

  private:
    void* AllocateSlow(size_t bytes, size_t align);

    struct Block {
        Block* previous;
        size_t size;  // of the whole block, this header included
    };
    Block* last_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    size_t nextBlock_ = 4096;
};

struct DMONEntry {
    std::string_view key;
    DMONTable* table = nullptr;
};

// The children of a table: keys in insertion order, each key once. Small tables are searched in order;
// larger ones get a hash index so that reading a file with thousands of keys in one table stays linear.
class DMONProperties {
  public:
    using iterator = DMONEntry*;
    using const_iterator = const DMONEntry*;

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    DMONTable* Find(std::string_view key);
    const DMONTable* Find(std::string_view key) const;
    // The entry at `position` in insertion order; the caller checks the bounds.
    DMONEntry& At(size_t position) { return entries_[position]; }
    const DMONEntry& At(size_t position) const { return entries_[position]; }

    iterator begin() { return entries_; }
    iterator end() { return entries_ + size_; }
    const_iterator begin() const { return entries_; }
    const_iterator end() const { return entries_ + size_; }

    // Same keys in the same order, each child equal.
    friend bool operator==(const DMONProperties& a, const DMONProperties& b);

  private:
    friend class DMONTable;
    friend class DMON;
    friend struct dmon_detail::Builder;

    long FindIndex(std::string_view key) const;
    // Puts `child` under `key`, replacing the child of that key or adding it at the end. The key and
    // the child must already live in `arena` (or in the text it holds).
    DMONTable& Link(DMONArena& arena, std::string_view key, DMONTable* child);
    void Grow(DMONArena& arena);
    void Rehash(DMONArena& arena);

    // Open-addressing index of entries: a power-of-two count of slots, each a position + 1 (0 = empty).
    struct Index {
        uint32_t count;
        uint32_t slots[1];  // `count` of them
    };

    DMONEntry* entries_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    Index* index_ = nullptr;  // only past a few entries
};

class DMONTable {
  public:
    std::string_view name;  // the table's own name, set by the reader when it opens the table
    DMONValue value;        // the leaf's value; meaningful only when isValue
    DMONProperties properties;
    bool isValue = false;  // true for a leaf holding `value`

    DMONTable(const DMONTable&) = delete;
    DMONTable& operator=(const DMONTable&) = delete;

    // A leaf gives its value; any other table gives itself, as a value.
    DMONValue ToValue() const;
    // The leaf's value, or no value (std::monostate) for a table that is not a leaf.
    DMONValue ExtractValue() const;

    int32_t Count() const { return static_cast<int32_t>(properties.Size()); }

    // Read indexer by key. A leaf gives nullptr. A missing key is added as a new empty table, which is
    // returned: reading a name creates it. Nodes never move, so the pointer stays valid as long as the
    // document.
    DMONTable* operator[](std::string_view property);
    // Read indexer by position in insertion order (keys are strings, so an integer is never a key).
    // A leaf gives nullptr; a position outside 0..Count()-1 throws DMONError("Index out of range").
    DMONTable* operator[](int32_t position);

    // Looks a key up without adding it.
    DMONTable* Find(std::string_view key) { return properties.Find(key); }
    const DMONTable* Find(std::string_view key) const { return properties.Find(key); }

    // Write indexer: replaces the child of `key` or adds it at the end; the key and a copy of `child`
    // are kept in this table's document, so neither needs to outlive the call. Writing a child into a
    // leaf turns the leaf into a table (its value is dropped), so a node never has a value and children.
    DMONTable& Set(std::string_view key, const DMONTable& child);
    // A value holding a table stores a copy of that table; any other value a leaf holding a copy of it.
    DMONTable& Set(std::string_view key, const DMONValue& child);

    // Copies children into the described members of `target` (see dmon_record.h). Every member whose
    // name is a key is converted first; when one fails, DMONError is thrown and `target` is unchanged.
    template <class C>
    void ToClass(C& target) const;
    // Stores every described member of `source` under the member's name (see dmon_record.h).
    template <class C>
    void FromClass(const C& source);

    // Same name, kind, value and children.
    friend bool operator==(const DMONTable& a, const DMONTable& b);

  private:
    friend class DMONDocument;
    friend class DMON;
    friend struct dmon_detail::Builder;

    explicit DMONTable(DMONArena* arena) : arena_(arena) {}

    // Last, beside isValue: a node of a tree is often a leaf, so it is kept small.
    // A new node in `arena`: an empty table, or a leaf holding `leafValue` (which must live there).
    static DMONTable* Make(DMONArena& arena, std::string_view tableName = {});
    static DMONTable* MakeLeaf(DMONArena& arena, DMONValue leafValue);
    void BecomeTable();

    DMONArena* arena_;
};

// A tree read from a text, or built by hand: the root table, the text and every node. Movable, not
// copyable (CopyOf makes an independent copy); moving keeps every node, key and string where it is.
class DMONDocument {
  public:
    DMONDocument();  // an empty root
    DMONDocument(DMONDocument&&) noexcept = default;
    DMONDocument& operator=(DMONDocument&&) noexcept = default;

    DMONTable& Root() { return *root_; }
    const DMONTable& Root() const { return *root_; }
    // The text this document was read from (empty for one built by hand).
    std::string_view Text() const { return text_; }

    // A document holding a copy of `table` as its root.
    static DMONDocument CopyOf(const DMONTable& table);
    // A copy of `value` held by this document: its strings, arrays and tables copied in.
    DMONValue Copy(const DMONValue& value);
    // A list value held by this document, with copies of the elements.
    DMONValue Array(std::initializer_list<DMONValue> elements);
    // A new empty table held by this document, outside the tree until it is stored somewhere.
    DMONTable& NewTable();
    // A value that holds a table gives that table; any other value a new leaf of this document holding
    // a copy of it.
    const DMONTable& FromValue(const DMONValue& value);

  private:
    friend class DMON;
    std::unique_ptr<DMONArena> arena_;  // on the heap, so that moving the document moves no node
    DMONTable* root_ = nullptr;
    std::string_view text_;
};

namespace dmon_detail {
// A copy of `value` (strings, arrays, tables deep) in `arena`.
DMONValue CopyValue(DMONArena& arena, const DMONValue& value);
// A copy of `table` and everything below it in `arena`.
DMONTable* CopyTable(DMONArena& arena, const DMONTable& table);
}  // namespace dmon_detail

}  // namespace game

#include "game/dmon/dmon_record.h"
