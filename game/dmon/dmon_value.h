#pragma once

// The values a DMON text can hold, and the error every DMON failure is reported with.
//
// A value is a small handle: strings, arrays and tables are views into the document (dmon_table.h) that
// holds them, so a value stays valid as long as that document. Copying a value copies the handle, never
// the data; to keep a value beyond its document, copy it into another document (DMONDocument::Copy).

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace game {

class DMONTable;
struct DMONValue;

// Raised for every failure of the reader and of the table operations. The message is the text shown
// to whoever wrote the file; Line() says where the top-level text stopped parsing.
class DMONError : public std::runtime_error {
  public:
    explicit DMONError(const std::string& message) : std::runtime_error(message) {}

    // 1-based line of the text handed to DMON::Parse at which the parse stopped; 0 when the failure
    // did not come from DMON::Parse (ParseDMONValue, an indexer, ToClass).
    int Line() const { return line_; }
    void SetLine(int line) { line_ = line; }

  private:
    int line_ = 0;
};

// The elements of a list, in order: a view of values held by a document.
class DMONArray {
  public:
    DMONArray() = default;
    DMONArray(const DMONValue* items, size_t count) : items_(items), count_(count) {}

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DMONValue& operator[](size_t i) const;
    const DMONValue* begin() const { return items_; }
    const DMONValue* end() const;

    // Element by element.
    friend bool operator==(const DMONArray& a, const DMONArray& b);

  private:
    const DMONValue* items_ = nullptr;
    size_t count_ = 0;
};

// A table held inside a value (an inline table, the root of an included file). Compared by content.
struct DMONTableRef {
    const DMONTable* table = nullptr;
    friend bool operator==(const DMONTableRef& a, const DMONTableRef& b);
};

// One DMON value. The alternatives, in index order:
//   std::monostate    no value: text that is none of the kinds below (an unquoted word such as `red`)
//   int32_t           a whole number from -2147483648 to 2147483647
//   int64_t           a negative whole number below -2147483648
//   uint64_t          a whole number above 2147483647
//   float             a number written with a "." (a 32-bit float, "." is always the decimal point)
//   bool              true or false, in any letter case
//   char              a single-byte character between single quotes
//   std::string_view  the text between double quotes
//   DMONArray         a list in square brackets
//   DMONTableRef      a table: an inline "(key: value, ...)" table or the root of an included file
struct DMONValue : std::variant<std::monostate, int32_t, int64_t, uint64_t, float, bool, char,
                                std::string_view, DMONArray, DMONTableRef> {
    using Variant = std::variant<std::monostate, int32_t, int64_t, uint64_t, float, bool, char,
                                 std::string_view, DMONArray, DMONTableRef>;
    using Variant::Variant;
    using Variant::operator=;

    DMONValue() = default;
    // A view of the text; the text must outlive the value (a literal, or text a document holds).
    DMONValue(const char* text) : Variant(std::string_view(text)) {}
    DMONValue(std::string_view text) : Variant(text) {}
    DMONValue(const std::string&& text) = delete;  // would view a temporary
    DMONValue(const DMONTable& table) : Variant(DMONTableRef{&table}) {}

    bool IsNothing() const { return index() == 0; }
    // The table this value holds, or nullptr when it holds something else.
    const DMONTable* Table() const;
    // The text of a string value, or nullptr when it holds something else.
    const std::string_view* String() const { return std::get_if<std::string_view>(this); }

    // Same kind and same content; tables and arrays are compared by what they hold.
    friend bool operator==(const DMONValue& a, const DMONValue& b);
};

inline const DMONValue& DMONArray::operator[](size_t i) const {
    return items_[i];
}
inline const DMONValue* DMONArray::end() const {
    return items_ + count_;
}

// A short readable form of a value ("12", "'a'", "[1, 2]", "(x: 1)"); for messages and test output.
std::string DMONDebugString(const DMONValue& value);
// Name of the kind a value holds, such as "string" or "32-bit integer".
std::string_view DMONKindName(const DMONValue& value);

// Lets test frameworks print values readably.
void PrintTo(const DMONValue& value, std::ostream* out);

}  // namespace game
