#include "game/dmon/dmon_table.h"

#include <algorithm>
#include <functional>
#include <ostream>

namespace game {

// --- DMONTableBox -------------------------------------------------------------------------------------

DMONTableBox::DMONTableBox() : table_(std::make_unique<DMONTable>()) {}
DMONTableBox::DMONTableBox(DMONTable table) : table_(std::make_unique<DMONTable>(std::move(table))) {}
DMONTableBox::DMONTableBox(const DMONTableBox& other)
    : table_(std::make_unique<DMONTable>(other.table_ ? *other.table_ : DMONTable())) {}
// A moved-from box holds no table; it may only be destroyed or assigned to.
DMONTableBox::DMONTableBox(DMONTableBox&& other) noexcept : table_(std::move(other.table_)) {}
DMONTableBox& DMONTableBox::operator=(const DMONTableBox& other) {
    if (this != &other) table_ = std::make_unique<DMONTable>(other.table_ ? *other.table_ : DMONTable());
    return *this;
}
DMONTableBox& DMONTableBox::operator=(DMONTableBox&& other) noexcept {
    table_.swap(other.table_);
    return *this;
}
DMONTableBox::~DMONTableBox() = default;

bool operator==(const DMONTableBox& a, const DMONTableBox& b) {
    if (!a.table_ || !b.table_) return a.table_ == b.table_;
    return *a.table_ == *b.table_;
}

// --- DMONValue ----------------------------------------------------------------------------------------

DMONValue::DMONValue(DMONTable table) : Variant(DMONTableBox(std::move(table))) {}

const DMONTable* DMONValue::Table() const {
    const DMONTableBox* box = std::get_if<DMONTableBox>(this);
    return box ? box->Get() : nullptr;
}

DMONTable* DMONValue::Table() {
    DMONTableBox* box = std::get_if<DMONTableBox>(this);
    return box ? box->Get() : nullptr;
}

std::string_view DMONKindName(const DMONValue& value) {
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
            } else if constexpr (std::is_same_v<T, std::string>) {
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
            } else if constexpr (std::is_same_v<T, DMONTableBox>) {
                AppendDebug(*v, out);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                out += std::to_string(v);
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
        AppendDebug(entry.table, out);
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
constexpr size_t kLinearSearchLimit = 16;

size_t HashKey(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}
}  // namespace

struct DMONProperties::Storage {
    std::vector<DMONEntry> entries;
    // Open-addressing index of entries (position + 1, 0 = empty slot); only used past a few entries.
    std::vector<uint32_t> slots;
};

DMONProperties::DMONProperties() noexcept = default;
DMONProperties::DMONProperties(const DMONProperties& other)
    : storage_(other.storage_ ? std::make_unique<Storage>(*other.storage_) : nullptr) {}
DMONProperties::DMONProperties(DMONProperties&& other) noexcept = default;
DMONProperties& DMONProperties::operator=(const DMONProperties& other) {
    if (this != &other) storage_ = other.storage_ ? std::make_unique<Storage>(*other.storage_) : nullptr;
    return *this;
}
DMONProperties& DMONProperties::operator=(DMONProperties&& other) noexcept = default;
DMONProperties::~DMONProperties() = default;

size_t DMONProperties::Size() const {
    return storage_ ? storage_->entries.size() : 0;
}
bool DMONProperties::Empty() const {
    return Size() == 0;
}

long DMONProperties::FindIndex(std::string_view key) const {
    if (!storage_) return -1;
    const std::vector<DMONEntry>& entries = storage_->entries;
    const std::vector<uint32_t>& slots = storage_->slots;
    if (slots.empty()) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].key == key) return static_cast<long>(i);
        }
        return -1;
    }
    const size_t mask = slots.size() - 1;
    for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = slots[slot];
        if (held == 0) return -1;
        if (entries[held - 1].key == key) return static_cast<long>(held - 1);
    }
}

void DMONProperties::Rehash() {
    std::vector<DMONEntry>& entries = storage_->entries;
    std::vector<uint32_t>& slots = storage_->slots;
    size_t capacity = 64;
    while (capacity < entries.size() * 2) capacity *= 2;
    slots.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t slot = HashKey(entries[i].key) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(i + 1);
    }
}

DMONTable* DMONProperties::Find(std::string_view key) {
    const long i = FindIndex(key);
    return i < 0 ? nullptr : &storage_->entries[static_cast<size_t>(i)].table;
}

const DMONTable* DMONProperties::Find(std::string_view key) const {
    const long i = FindIndex(key);
    return i < 0 ? nullptr : &storage_->entries[static_cast<size_t>(i)].table;
}

DMONEntry& DMONProperties::Append(std::string_view key) {
    if (!storage_) {
        storage_ = std::make_unique<Storage>();
        storage_->entries.reserve(4);
    }
    std::vector<DMONEntry>& entries = storage_->entries;
    std::vector<uint32_t>& slots = storage_->slots;
    // A key held in one of the entries themselves (a short key lives inside its entry) would move
    // away when the vector grows: that one is copied first.
    const auto* lo = reinterpret_cast<const char*>(entries.data());
    const auto* hi = reinterpret_cast<const char*>(entries.data() + entries.size());
    const bool inside = !entries.empty() && key.data() >= lo && key.data() < hi;
    std::string owned = inside ? std::string(key) : std::string();
    DMONEntry& entry = entries.emplace_back();
    entry.key = inside ? std::move(owned) : std::string(key);
    if (!slots.empty() && entries.size() * 2 <= slots.size()) {
        const size_t mask = slots.size() - 1;
        size_t slot = HashKey(entry.key) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(entries.size());
    } else if (entries.size() > kLinearSearchLimit) {
        Rehash();
    }
    return entry;
}

DMONTable& DMONProperties::Set(std::string_view key, DMONTable&& child) {
    const long found = FindIndex(key);
    DMONTable& slot = found >= 0 ? storage_->entries[static_cast<size_t>(found)].table : Append(key).table;
    slot = std::move(child);
    return slot;
}

DMONTable& DMONProperties::SetLeaf(std::string_view key, DMONValue&& value) {
    const long found = FindIndex(key);
    DMONTable& slot = found >= 0 ? storage_->entries[static_cast<size_t>(found)].table : Append(key).table;
    if (found >= 0) {
        slot.name.clear();
        slot.properties.Clear();
    }
    slot.isValue = true;
    slot.value = std::move(value);
    return slot;
}

DMONEntry& DMONProperties::At(size_t position) {
    return storage_->entries[position];
}
const DMONEntry& DMONProperties::At(size_t position) const {
    return storage_->entries[position];
}

void DMONProperties::Clear() {
    storage_.reset();
}

DMONProperties::iterator DMONProperties::begin() {
    return storage_ ? storage_->entries.data() : nullptr;
}
DMONProperties::iterator DMONProperties::end() {
    return begin() + Size();
}
DMONProperties::const_iterator DMONProperties::begin() const {
    return storage_ ? storage_->entries.data() : nullptr;
}
DMONProperties::const_iterator DMONProperties::end() const {
    return begin() + Size();
}

bool operator==(const DMONProperties& a, const DMONProperties& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// --- DMONTable ----------------------------------------------------------------------------------------

DMONTable::DMONTable(std::string tableName) : name(std::move(tableName)) {}

DMONTable DMONTable::FromValue(DMONValue v) {
    if (DMONTable* table = v.Table()) return std::move(*table);
    DMONTable leaf;
    leaf.isValue = true;
    leaf.value = std::move(v);
    return leaf;
}

DMONValue DMONTable::ToValue() const& {
    if (isValue) return value;
    return DMONValue(*this);
}

DMONValue DMONTable::ToValue() && {
    if (isValue) return std::move(value);
    return DMONValue(std::move(*this));
}

DMONValue DMONTable::ExtractValue() const {
    return isValue ? value : DMONValue();
}

DMONTable* DMONTable::operator[](std::string_view property) {
    if (isValue) return nullptr;
    if (DMONTable* child = properties.Find(property)) return child;
    return &properties.Set(property, DMONTable());
}

DMONTable* DMONTable::operator[](int32_t position) {
    if (isValue) return nullptr;
    if (position < 0 || position >= Count()) throw DMONError("Index out of range");
    return &properties.At(static_cast<size_t>(position)).table;
}

DMONTable& DMONTable::Set(std::string_view key, DMONTable child) {
    if (isValue) {
        isValue = false;
        value = DMONValue();
    }
    return properties.Set(key, std::move(child));
}

DMONTable& DMONTable::Set(std::string_view key, DMONValue child) {
    if (isValue) {
        isValue = false;
        value = DMONValue();
    }
    if (DMONTable* table = child.Table()) return properties.Set(key, std::move(*table));
    return properties.SetLeaf(key, std::move(child));
}

bool operator==(const DMONTable& a, const DMONTable& b) {
    return a.name == b.name && a.isValue == b.isValue && a.value == b.value && a.properties == b.properties;
}

// --- record conversion errors -------------------------------------------------------------------------

namespace dmon_detail {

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

void ThrowRange(std::string_view member, const DMONValue& value) {
    throw DMONError("Cannot set member " + std::string(member) + ", " + DMONDebugString(value) +
                    " is out of its range.");
}

}  // namespace dmon_detail

}  // namespace game
