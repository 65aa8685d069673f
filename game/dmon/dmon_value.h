#pragma once

// The values a DMON text can hold, and the error every DMON failure is reported with.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

using DMONArray = std::vector<DMONValue>;

// A table held inside a value. It lives on the heap because a table itself holds values; copies are
// deep, so a value never shares state with another.
class DMONTableBox {
  public:
    DMONTableBox();  // an empty table
    explicit DMONTableBox(DMONTable table);
    DMONTableBox(const DMONTableBox& other);
    DMONTableBox(DMONTableBox&& other) noexcept;
    DMONTableBox& operator=(const DMONTableBox& other);
    DMONTableBox& operator=(DMONTableBox&& other) noexcept;
    ~DMONTableBox();

    DMONTable& operator*() { return *table_; }
    const DMONTable& operator*() const { return *table_; }
    DMONTable* operator->() { return table_.get(); }
    const DMONTable* operator->() const { return table_.get(); }
    // The table, or nullptr for a box whose table was moved away.
    DMONTable* Get() { return table_.get(); }
    const DMONTable* Get() const { return table_.get(); }

    friend bool operator==(const DMONTableBox& a, const DMONTableBox& b);

  private:
    std::unique_ptr<DMONTable> table_;
};

// One DMON value. The alternatives, in index order:
//   std::monostate  no value: text that is none of the kinds below (an unquoted word such as `red`)
//   int32_t         a whole number from -2147483648 to 2147483647
//   int64_t         a negative whole number below -2147483648
//   uint64_t        a whole number above 2147483647
//   float           a number written with a "." (a 32-bit float, "." is always the decimal point)
//   bool            true or false, in any letter case
//   char            a single-byte character between single quotes
//   std::string     the text between double quotes
//   DMONArray       a list in square brackets
//   DMONTableBox    a table: an inline "(key: value, ...)" table or the root of an included file
struct DMONValue : std::variant<std::monostate, int32_t, int64_t, uint64_t, float, bool, char, std::string,
                                DMONArray, DMONTableBox> {
    using Variant = std::variant<std::monostate, int32_t, int64_t, uint64_t, float, bool, char, std::string,
                                 DMONArray, DMONTableBox>;
    using Variant::Variant;
    using Variant::operator=;

    DMONValue() = default;
    DMONValue(const char* text) : Variant(std::string(text)) {}
    DMONValue(std::string_view text) : Variant(std::string(text)) {}
    DMONValue(DMONTable table);

    bool IsNothing() const { return index() == 0; }
    // The table this value holds, or nullptr when it holds something else.
    const DMONTable* Table() const;
    DMONTable* Table();

    friend bool operator==(const DMONValue& a, const DMONValue& b) {
        return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
    }
};

// A short readable form of a value ("12", "'a'", "[1, 2]", "(x: 1)"); for messages and test output.
std::string DMONDebugString(const DMONValue& value);
// Name of the kind a value holds, such as "string" or "32-bit integer".
std::string_view DMONKindName(const DMONValue& value);

// Lets test frameworks print values readably.
void PrintTo(const DMONValue& value, std::ostream* out);

}  // namespace game
