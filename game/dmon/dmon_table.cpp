/*
 * Builds and edits an ordered tree of named nodes whose memory comes from one arena per document.
 * Allocate cuts pieces off the current block; when it runs out, AllocateSlow takes another from a
 * per-thread cache or malloc, and the arena's destructor hands the blocks back to that cache. Set
 * deep-copies the new child into the table's own arena through CopyValue and CopyTable, then
 * DMONProperties::Link replaces or appends the entry and keeps the hash index in step. Replaced
 * nodes and outgrown arrays stay in the arena, so repeated writes use more memory until the
 * document goes.
 */
#include "game/dmon/dmon_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace game {

// The arena releases raw blocks without running destructors, so a member that owned memory would
// leak; these checks stop such a member at compile time.
static_assert(std::is_trivially_destructible_v<DMONValue>);
static_assert(std::is_trivially_destructible_v<DMONTable>);
static_assert(std::is_trivially_destructible_v<DMONEntry>);

// --- DMONArena ----------------------------------------------------------------------------------------

namespace {

// Under the address sanitizer blocks are freed at once, so that a view kept past its document shows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

// Freed blocks kept for reuse, at most kMaxBlocks and kMaxBytes of them.
class BlockCache {
  public:
    BlockCache() = default;
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache() {
        for (int i = 0; i < count_; ++i) std::free(blocks_[i].memory);
    }

    // A kept block of at least `bytes` (the smallest that fits), or nullptr; `size` is set to its size.
    void* Take(size_t bytes, size_t& size) {
        int best = -1;
        for (int i = 0; i < count_; ++i) {
            // Best fit, so that a small request does not use up a large block that a later, bigger
            // request could take.
            if (blocks_[i].size >= bytes && (best < 0 || blocks_[i].size < blocks_[best].size)) best = i;
        }
        // `size` is left untouched here; AllocateSlow relies on that and presets it to the size it
        // then asks malloc for.
        if (best < 0) return nullptr;
        void* memory = blocks_[best].memory;
        size = blocks_[best].size;
        held_ -= size;
        // The last kept block fills the gap. The order of the blocks has no meaning, since every
        // Take scans them all.
        blocks_[best] = blocks_[--count_];
        return memory;
    }
    // Keeps the block, or frees it when the cache is full.
    void Give(void* memory, size_t size) {
        // A single block above kMaxBytes (24 MB) is never kept, even when the cache is empty.
        if (!kKeepBlocks || count_ == kMaxBlocks || held_ + size > kMaxBytes) {
            std::free(memory);
            return;
        }
        blocks_[count_++] = {memory, size};
        held_ += size;
    }

  private:
    static constexpr int kMaxBlocks = 16;
    static constexpr size_t kMaxBytes = size_t{24} << 20;
    struct Kept {
        void* memory;
        size_t size;
    };
    Kept blocks_[kMaxBlocks] = {};
    int count_ = 0;
    size_t held_ = 0;
};

BlockCache& Cache() {
    // One cache per thread needs no lock. A block goes to the cache of the thread that destroys
    // the arena, which may not be the one that allocated it.
    thread_local BlockCache cache;
    return cache;
}

}  // namespace

DMONArena::~DMONArena() {
    while (last_) {
        // Read before Give, which may free the block and this header with it.
        Block* previous = last_->previous;
        Cache().Give(last_, last_->size);
        last_ = previous;
    }
}

void* DMONArena::Allocate(size_t bytes, size_t align) {
    auto at = reinterpret_cast<uintptr_t>(cursor_);
    // Rounds up to the next multiple of `align`, which must be a power of two: with align 8, an
    // address ending in 0x03 becomes 0x08, and one ending in 0x08 stays.
    at = (at + align - 1) & ~(uintptr_t{align} - 1);
    // The null test sends a new arena to AllocateSlow even for zero bytes, which would otherwise
    // fit between two null pointers.
    if (cursor_ != nullptr && at + bytes <= reinterpret_cast<uintptr_t>(limit_)) {
        cursor_ = reinterpret_cast<char*>(at + bytes);
        return reinterpret_cast<void*>(at);
    }
    return AllocateSlow(bytes, align);
}

void* DMONArena::AllocateSlow(size_t bytes, size_t align) {
    // The Block header is padded to the strictest standard alignment, so the space handed out
    // after it starts aligned as malloc's result does.
    const size_t header = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    // Adding `align` leaves room for the worst rounding, so the retry at the end is sure to fit. A
    // request larger than nextBlock_ gets a block of its own size.
    const size_t size = std::max(nextBlock_, header + bytes + align);
    // Each block twice the last one, up to 4 MB: a tree of any size takes few blocks and leaves at most
    // one block's worth unused.
    nextBlock_ = std::min<size_t>(std::max(nextBlock_, size_t{4096}) * 2, size_t{4} << 20);
    // A cached block may be larger than asked for; `got` then carries its real size, so the arena
    // uses all of it and gives it back to the cache under the right size.
    size_t got = size;
    void* memory = Cache().Take(size, got);
    if (memory == nullptr) memory = std::malloc(size);
    if (memory == nullptr) throw std::bad_alloc();
    auto* block = static_cast<Block*>(memory);
    block->previous = last_;
    block->size = got;
    last_ = block;
    cursor_ = static_cast<char*>(memory) + header;
    limit_ = static_cast<char*>(memory) + got;
    // Goes round once only: the new block has room for the request, so Allocate takes its fast
    // path.
    return Allocate(bytes, align);
}

void DMONArena::Reserve(size_t bytes) {
    // A new arena has both pointers null, which counts as zero bytes left.
    if (static_cast<size_t>(limit_ - cursor_) >= bytes) return;
    // The extra 64 bytes cover the block header and alignment. No memory is taken here, only by
    // the next Allocate; after that block, AllocateSlow brings nextBlock_ back to at most 4 MB.
    nextBlock_ = std::max(nextBlock_, bytes + 64);
    // The rest of the current block is given up: the next allocation opens a block of the new size.
    cursor_ = limit_;
}

std::string_view DMONArena::Copy(std::string_view text) {
    if (text.empty()) return {};
    // Alignment 1 packs strings without gaps. No terminator is added, so the view's data must not
    // be used as a C string.
    char* copy = static_cast<char*>(Allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

// --- values -------------------------------------------------------------------------------------------

const DMONTable* DMONValue::Table() const {
    const DMONTableRef* ref = std::get_if<DMONTableRef>(this);
    // nullptr has two causes: the value is of another kind, or it is a table reference that holds
    // no table.
    return ref ? ref->table : nullptr;
}

bool operator==(const DMONArray& a, const DMONArray& b) {
    // The four-iterator form also compares lengths, so an array never equals a longer one that
    // starts with it.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const DMONTableRef& a, const DMONTableRef& b) {
    // Covers two null references as well as the same node, which saves walking a shared subtree.
    if (a.table == b.table) return true;
    if (!a.table || !b.table) return false;
    return *a.table == *b.table;
}

bool operator==(const DMONValue& a, const DMONValue& b) {
    // The cast picks std::variant's comparison; without it this operator would call itself
    // forever. Values of different kinds are unequal, so a 32-bit 1 differs from a 64-bit 1.
    return static_cast<const DMONValue::Variant&>(a) == static_cast<const DMONValue::Variant&>(b);
}

std::string_view DMONKindName(const DMONValue& value) {
    // Indexed by the variant's index(), so the order must follow the alternatives of DMONValue; a
    // kind added there needs its name at the same place here.
    static constexpr std::string_view kNames[] = {"no value",
                                                  "32-bit integer",
                                                  "signed 64-bit integer",
                                                  "unsigned 64-bit integer",
                                                  "float",
                                                  "boolean",
                                                  "character",
                                                  "string",
                                                  "array",
                                                  "table"};
    return kNames[value.index()];
}

namespace {

// Declared ahead because the two overloads call each other: a value may hold a table, and a
// table's children hold values.
void AppendDebug(const DMONTable& table, std::string& out);

void AppendDebug(const DMONValue& value, std::string& out) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "nothing";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, char>) {
                out += '\'';
                out += v;
                out += '\'';
            } else if constexpr (std::is_same_v<T, float>) {
                out += std::to_string(v);
                out += 'f';
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                out += '"';
                out += v;
                out += '"';
            } else if constexpr (std::is_same_v<T, DMONArray>) {
                out += '[';
                for (size_t i = 0; i < v.size(); ++i) {
                    if (i > 0) out += ", ";
                    AppendDebug(v[i], out);
                }
                out += ']';
            } else if constexpr (std::is_same_v<T, DMONTableRef>) {
                if (v.table) {
                    AppendDebug(*v.table, out);
                } else {
                    out += "()";
                }
            } else if constexpr (std::is_same_v<T, int64_t>) {
                out += std::to_string(v);
                // The suffixes tell the number kinds apart: 5 is a 32-bit integer, 5L a signed and
                // 5UL an unsigned 64-bit one, while a float 1.5 prints as 1.500000f.
                out += 'L';
            } else if constexpr (std::is_same_v<T, uint64_t>) {
                out += std::to_string(v);
                out += "UL";
            } else {
                out += std::to_string(v);
            }
        },
        static_cast<const DMONValue::Variant&>(value));
}

// A leaf prints as its bare value and a table as its children in order, for example (a: 1, b:
// "x"). The table's own name is not printed.
void AppendDebug(const DMONTable& table, std::string& out) {
    if (table.isValue) {
        AppendDebug(table.value, out);
        return;
    }
    out += '(';
    bool first = true;
    for (const DMONEntry& entry : table.properties) {
        if (!first) out += ", ";
        first = false;
        out += entry.key;
        out += ": ";
        AppendDebug(*entry.table, out);
    }
    out += ')';
}

}  // namespace

std::string DMONDebugString(const DMONValue& value) {
    std::string out;
    AppendDebug(value, out);
    return out;
}

void PrintTo(const DMONValue& value, std::ostream* out) {
    *out << DMONDebugString(value);
}

// --- DMONProperties -----------------------------------------------------------------------------------

namespace {
// Tables up to this size are searched in order; it is faster than hashing for the usual few keys.
constexpr uint32_t kLinearSearchLimit = 16;

// FNV-1a: keys are short, and this is cheaper to start than a general hash.
uint32_t HashKey(std::string_view key) {
    uint32_t h = 2166136261u;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended, which would make
    // the hash depend on whether char is signed.
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}
}  // namespace

// Gives the entry's position, or -1 when the key is absent. Without an index it scans the entries;
// with one it probes slot by slot from the key's hash.
long DMONProperties::FindIndex(std::string_view key) const {
    if (index_ == nullptr) {
        for (uint32_t i = 0; i < size_; ++i) {
            const std::string_view held = entries_[i].key;
            if (held.size() == key.size() && std::memcmp(held.data(), key.data(), key.size()) == 0) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    const uint32_t mask = index_->count - 1;
    // The loop ends because Link and Rehash keep at least half of the slots empty, so a missing
    // key soon meets a 0.
    for (uint32_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = index_->slots[slot];
        if (held == 0) return -1;
        if (entries_[held - 1].key == key) return static_cast<long>(held - 1);
    }
}

DMONTable* DMONProperties::Find(std::string_view key) {
    const long i = FindIndex(key);
    return i < 0 ? nullptr : entries_[i].table;
}

const DMONTable* DMONProperties::Find(std::string_view key) const {
    const long i = FindIndex(key);
    return i < 0 ? nullptr : entries_[i].table;
}

void DMONProperties::Grow(DMONArena& arena) {
    // The old entries stay in the arena unused: doubling keeps that below the size of the table.
    const uint32_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
    // This memory is not constructed; only the first size_ entries may be read. Pointers and
    // iterators taken before the move still point at the old array, so changes made through them
    // no longer reach the table.
    DMONEntry* entries = arena.AllocateArray<DMONEntry>(capacity);
    if (size_ > 0) std::memcpy(static_cast<void*>(entries), entries_, sizeof(DMONEntry) * size_);
    entries_ = entries;
    capacity_ = capacity;
}

void DMONProperties::Rehash(DMONArena& arena) {
    // At least two slots per entry: 17 entries get 64 slots, and the 33rd, needing 66, moves the
    // index to 128. A power of two lets `& mask` stand in for a modulo.
    uint32_t count = 64;
    while (count < size_ * 2) count *= 2;
    // One extra word holds `count`, followed by the slots themselves: 64 slots take 65 words, or
    // 260 bytes.
    index_ = static_cast<Index*>(arena.Allocate(sizeof(uint32_t) * (count + 1), alignof(Index)));
    index_->count = count;
    uint32_t* slots = index_->slots;
    std::memset(slots, 0, sizeof(uint32_t) * count);
    const uint32_t mask = count - 1;
    for (uint32_t i = 0; i < size_; ++i) {
        uint32_t slot = HashKey(entries_[i].key) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        // Stored as position + 1 because 0 marks an empty slot. Keys need no comparison here,
        // since the entries already hold each one once.
        slots[slot] = i + 1;
    }
}

DMONTable& DMONProperties::Link(DMONArena& arena, std::string_view key, DMONTable* child) {
    const long found = FindIndex(key);
    if (found >= 0) {
        // The entry keeps its position and its old key view, so the index stays correct. The old
        // child is only unlinked; pointers to it still work but no longer reach the tree.
        entries_[found].table = child;
        return *child;
    }
    if (size_ == capacity_) Grow(arena);
    entries_[size_] = DMONEntry{key, child};
    ++size_;
    if (index_ != nullptr && size_ * 2 <= index_->count) {
        const uint32_t mask = index_->count - 1;
        uint32_t* slots = index_->slots;
        uint32_t slot = HashKey(key) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        // size_ has already been raised, so it is the new entry's position + 1, as FindIndex
        // expects.
        slots[slot] = size_;
    } else if (size_ > kLinearSearchLimit) {
        // Reached when the 17th entry needs a first index, or when the index would become more
        // than half full. Rehash covers the new entry too, as it is already stored.
        Rehash(arena);
    }
    return *child;
}

bool operator==(const DMONProperties& a, const DMONProperties& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DMONEntry& x, const DMONEntry& y) {
        return x.key == y.key && *x.table == *y.table;
    });
}

// --- DMONTable ----------------------------------------------------------------------------------------

DMONTable* DMONTable::Make(DMONArena& arena, std::string_view tableName) {
    // The node keeps a pointer to its arena, so later writes below it allocate in the same
    // document. The name is stored as a view and must live as long as the arena.
    auto* table = new (arena.Allocate(sizeof(DMONTable), alignof(DMONTable))) DMONTable(&arena);
    table->name = tableName;
    return table;
}

DMONTable* DMONTable::MakeLeaf(DMONArena& arena, DMONValue leafValue) {
    DMONTable* leaf = Make(arena);
    leaf->isValue = true;
    leaf->value = leafValue;
    return leaf;
}

void DMONTable::BecomeTable() {
    if (isValue) {
        isValue = false;
        // The value must be cleared as well as the flag: operator== compares `value` even for
        // tables, so a leftover would make otherwise equal tables differ.
        value = DMONValue();
    }
}

DMONValue DMONTable::ToValue() const {
    if (isValue) return value;
    return DMONValue(*this);
}

DMONValue DMONTable::ExtractValue() const {
    return isValue ? value : DMONValue();
}

DMONTable* DMONTable::operator[](std::string_view property) {
    if (isValue) return nullptr;
    if (DMONTable* child = properties.Find(property)) return child;
    // The key is copied only when it is missing, so looking up an existing one takes no arena
    // memory.
    return &properties.Link(*arena_, arena_->Copy(property), Make(*arena_));
}

DMONTable* DMONTable::operator[](int32_t position) {
    if (isValue) return nullptr;
    if (position < 0 || position >= Count()) throw DMONError("Index out of range");
    return properties.At(static_cast<size_t>(position)).table;
}

DMONTable& DMONTable::Set(std::string_view key, const DMONTable& child) {
    // Copied before anything changes here: `child` may be this table or lie below it.
    DMONTable* copy = dmon_detail::CopyTable(*arena_, child);
    BecomeTable();
    const long found = properties.FindIndex(key);
    // Reuses the key already held by the entry, so overwriting a child does not copy the key
    // again.
    if (found >= 0) return properties.Link(*arena_, properties.At(static_cast<size_t>(found)).key, copy);
    return properties.Link(*arena_, arena_->Copy(key), copy);
}

DMONTable& DMONTable::Set(std::string_view key, const DMONValue& child) {
    if (const DMONTable* table = child.Table()) return Set(key, *table);
    // Copied before BecomeTable, because `child` may be this leaf's own `value`, which BecomeTable
    // clears.
    DMONTable* leaf = MakeLeaf(*arena_, dmon_detail::CopyValue(*arena_, child));
    BecomeTable();
    const long found = properties.FindIndex(key);
    if (found >= 0) return properties.Link(*arena_, properties.At(static_cast<size_t>(found)).key, leaf);
    return properties.Link(*arena_, arena_->Copy(key), leaf);
}

bool operator==(const DMONTable& a, const DMONTable& b) {
    // Cheap tests come first and the walk over the children last. The arenas are not compared, so
    // tables of different documents can be equal.
    return a.name == b.name && a.isValue == b.isValue && a.value == b.value && a.properties == b.properties;
}

// --- copies -------------------------------------------------------------------------------------------

namespace dmon_detail {

DMONValue CopyValue(DMONArena& arena, const DMONValue& value) {
    if (const std::string_view* text = value.String()) return DMONValue(arena.Copy(*text));
    if (const DMONArray* array = std::get_if<DMONArray>(&value)) {
        DMONValue* items = arena.AllocateArray<DMONValue>(array->size());
        // Placement new, because AllocateArray returns raw memory. The recursion gives nested
        // arrays, strings and tables their own copies.
        for (size_t i = 0; i < array->size(); ++i) new (items + i) DMONValue(CopyValue(arena, (*array)[i]));
        return DMONValue(DMONArray(items, array->size()));
    }
    if (const DMONTable* table = value.Table()) return DMONValue(*CopyTable(arena, *table));
    // Numbers, booleans, characters and the empty value hold no pointers and need no copy; a table
    // reference without a table also ends up here.
    return value;
}

DMONTable* CopyTable(DMONArena& arena, const DMONTable& table) {
    DMONTable* copy = Builder::MakeTable(arena, arena.Copy(table.name));
    if (table.isValue) {
        copy->isValue = true;
        copy->value = CopyValue(arena, table.value);
        return copy;
    }
    // Walking in insertion order matters, since comparing two tables depends on the order of their
    // keys.
    for (const DMONEntry& entry : table.properties) {
        Builder::Link(arena, *copy, arena.Copy(entry.key), CopyTable(arena, *entry.table));
    }
    return copy;
}

void Builder::Store(DMONTable& table, std::string_view key, DMONValue value) {
    table.BecomeTable();
    // A table in the value was made for this store by WriteValue, in this arena: it is linked as it is.
    DMONTable* child =
        value.Table() ? const_cast<DMONTable*>(value.Table()) : DMONTable::MakeLeaf(*table.arena_, value);
    // Unlike Set, this does not copy the key, which must stay valid as long as the arena.
    table.properties.Link(*table.arena_, key, child);
}

// --- record conversion errors -------------------------------------------------------------------------

void ThrowConversion(std::string_view member, const DMONValue& value, std::string_view wanted) {
    std::string message = "Cannot set member ";
    message += member;
    message += ": found ";
    message += DMONKindName(value);
    message += ", needs ";
    message += wanted;
    message += '.';
    throw DMONError(message);
}

// For member hp and the value 300 the text reads: Cannot set member hp, 300 is out of its range.
void ThrowRange(std::string_view member, const DMONValue& value) {
    throw DMONError("Cannot set member " + std::string(member) + ", " + DMONDebugString(value) +
                    " is out of its range.");
}

}  // namespace dmon_detail

// --- DMONDocument -------------------------------------------------------------------------------------

DMONDocument::DMONDocument() : arena_(std::make_unique<DMONArena>()), root_(DMONTable::Make(*arena_)) {}

DMONDocument DMONDocument::CopyOf(const DMONTable& table) {
    DMONDocument copy;
    // Replaces the empty root made by the constructor, which stays unused in the arena. Names,
    // keys and strings are copied too, so the source document may go first.
    copy.root_ = dmon_detail::CopyTable(*copy.arena_, table);
    return copy;
}

DMONValue DMONDocument::Copy(const DMONValue& value) {
    return dmon_detail::CopyValue(*arena_, value);
}

DMONValue DMONDocument::Array(std::initializer_list<DMONValue> elements) {
    // The DMONArray only views the initializer list, whose storage ends with the caller's
    // expression; the deep copy is what makes the result last.
    return dmon_detail::CopyValue(*arena_, DMONValue(DMONArray(elements.begin(), elements.size())));
}

// Fill the table before passing it to Set: Set stores a copy, so later changes to this one do not
// show in the tree.
DMONTable& DMONDocument::NewTable() {
    return *DMONTable::Make(*arena_);
}

const DMONTable& DMONDocument::FromValue(const DMONValue& value) {
    // This table is returned without a copy and may belong to another document, in which case the
    // reference lasts only as long as that one.
    if (const DMONTable* table = value.Table()) return *table;
    return *DMONTable::MakeLeaf(*arena_, dmon_detail::CopyValue(*arena_, value));
}

}  // namespace game
