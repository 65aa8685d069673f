#pragma once

// DMON: a small line-oriented text format of nested named tables of values.
//
//     speed = 12
//     car {
//       seats = 4
//       tags = ['a', 'b']
//       ratio = 0.5
//     } // end of car
//
// Each line is split at single spaces into tokens. `key = value` stores a value, `name {` opens a
// table, and a first token "}" closes the innermost open table, but only when something follows it on
// its line (a space or a comment): a line holding just "}" is skipped like every one-token line. A key
// starting with "*" defines a variable instead (collected in `vars`, not substituted anywhere). Lines
// whose first token starts with "//" are comments. Tables still open at the end of the text are dropped.
//
// Values: "text" (a string), 'c' (a character), 12 / -3 (whole numbers), 0.5 (a float), true / false,
// [a, b] (an array), (key: value, ...) (an inline table) and `include file.dmon` (the root table of
// that file, looked up in DMON::includePaths). Anything else is read as no value. Lists and inline
// tables are split at every ",", so no element can hold a comma itself (a string with a comma, a
// nested list of several elements).
//
// Every failure throws DMONError and nothing read before it is kept. Besides malformed values, a parse
// fails on an include file that includes itself (directly or through others), on more than 256 tables
// open inside each other and on lists or inline tables nested more than 64 deep.

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/dmon/dmon_table.h"
#include "game/dmon/dmon_value.h"

namespace game {

// The lines of a text without their line breaks; a line ends at "\n", "\r" or "\r\n". A final line
// break does not start another line, so "a\n" is one line and "" is none. The views point into the text.
class DMONLines {
  public:
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = const std::string_view&;

        iterator() = default;
        reference operator*() const { return line_; }
        pointer operator->() const { return &line_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.done_ == b.done_ && a.rest_ == b.rest_;
        }

      private:
        friend class DMONLines;
        explicit iterator(std::string_view text);

        std::string_view rest_;  // the text after line_
        std::string_view line_;
        bool done_ = true;
    };

    explicit DMONLines(std::string_view text) : text_(text) {}
    iterator begin() const { return iterator(text_); }
    iterator end() const { return iterator(); }

  private:
    std::string_view text_;
};

class DMON {
  public:
    DMON();
    DMON(DMON&&) noexcept;
    DMON& operator=(DMON&&) noexcept;
    ~DMON();

    // Variables defined by lines whose key starts with "*", under the key without the "*". A parse
    // adds its variables only when it succeeds. Their values are copies the reader holds, valid as long
    // as the reader.
    std::map<std::string, DMONValue> vars;

    // Folders searched, in order, for files named by `include`. A file name is joined to a folder with
    // the platform's path rules; it must be relative.
    static std::vector<std::string> includePaths;

    // Reads the whole text and returns the tree, which holds a copy of the text (its keys and strings
    // are views into it) and the text of every included file.
    DMONDocument Parse(std::string_view parseMe);
    // Reads the value text of one line. The value is held by the reader (a copy of the text and what
    // the value needs), valid as long as the reader.
    DMONValue ParseDMONValue(std::string_view val);
    // The lines of a text, one by one, without their line breaks.
    static DMONLines ReadStringLines(std::string_view lines) { return DMONLines(lines); }

  private:
    // Reads `text`, which `arena` already holds, into a new root table in `arena`.
    DMONTable* ParseInto(std::string_view text, DMONArena& arena);
    DMONValue ParseValue(std::string_view val, int depth, DMONArena& arena);
    static DMONValue ParseNumber(std::string_view val);
    DMONValue ReadInclude(std::string_view fileName, DMONArena& arena);
    // The node a value read by this reader is stored as: its table, or a new leaf holding it.
    static DMONTable* Child(DMONArena& arena, const DMONValue& value);
    DMONArena& Store();

    // Holds the values of vars and of ParseDMONValue; made at first use.
    std::unique_ptr<DMONArena> store_;
    // The include files being read around this reader, outermost first, to catch include cycles.
    std::vector<std::filesystem::path> includeChain_;
};

}  // namespace game
