#include "game/dmon/dmon.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace game {

std::vector<std::string> DMON::includePaths;

namespace {

// Lists and inline tables inside each other deeper than this are refused, so that a hostile line of
// thousands of "[" cannot exhaust the stack.
constexpr int kMaxValueDepth = 64;
// Tables opened inside each other deeper than this are refused for the same reason: every part of the
// tree (copying, comparing, freeing it) walks it recursively.
constexpr size_t kMaxOpenTables = 256;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsSpace(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string_view Trim(std::string_view s) {
    return TrimRight(TrimLeft(s));
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(s[i]) != prefix[i]) return false;
    }
    return true;
}

bool EqualsIgnoreCase(std::string_view s, std::string_view lowerWord) {
    return s.size() == lowerWord.size() && StartsWithIgnoreCase(s, lowerWord);
}

// The text between the brackets of "[...]" or "(...)": the first and the last character dropped.
std::string_view Inner(std::string_view val) {
    return val.size() < 2 ? std::string_view() : val.substr(1, val.size() - 2);
}

// Calls fn for each piece of s between commas.
template <class Fn>
void ForEachCommaPart(std::string_view s, Fn&& fn) {
    for (;;) {
        const size_t comma = s.find(',');
        if (comma == std::string_view::npos) {
            fn(s);
            return;
        }
        fn(s.substr(0, comma));
        s.remove_prefix(comma + 1);
    }
}

[[noreturn]] void ThrowNumber(std::string_view val, bool outOfRange) {
    std::string message = "Cannot parse number \"";
    message += val;
    message += outOfRange ? "\", out of range." : "\".";
    throw DMONError(message);
}

}  // namespace

// --- lines --------------------------------------------------------------------------------------------

DMONLines::iterator::iterator(std::string_view text) : rest_(text), done_(false) {
    ++*this;
}

DMONLines::iterator& DMONLines::iterator::operator++() {
    if (rest_.empty()) {
        // No text is left: the previous line was the last one (a final line break adds no line).
        done_ = true;
        rest_ = {};
        line_ = {};
        return *this;
    }
    // A plain scan: find_first_of would search the set of two breaks once per character.
    size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\n' && rest_[end] != '\r') ++end;
    if (end == rest_.size()) {
        line_ = rest_;
        rest_ = rest_.substr(rest_.size());
        // An empty rest_ with done_ false still has this line to yield; the next ++ ends the range.
        return *this;
    }
    line_ = rest_.substr(0, end);
    size_t next = end + 1;
    if (rest_[end] == '\r' && next < rest_.size() && rest_[next] == '\n') ++next;
    rest_ = rest_.substr(next);
    return *this;
}

// --- reading a text -----------------------------------------------------------------------------------

namespace {

// A space or a line break: where a token ends. Most characters are above ' ', so that test comes first.
bool EndsToken(char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\n' || c == '\r');
}
bool IsBreak(char c) {
    return static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r');
}
// The first character of the next line after a line ending at `eol` (a break or the end of the text).
const char* NextLine(const char* eol, const char* textEnd) {
    if (eol == textEnd) return eol;
    return eol + ((*eol == '\r' && eol + 1 < textEnd && eol[1] == '\n') ? 2 : 1);
}

}  // namespace

DMON::DMON() = default;
DMON::DMON(DMON&&) noexcept = default;
DMON& DMON::operator=(DMON&&) noexcept = default;
DMON::~DMON() = default;

DMONArena& DMON::Store() {
    if (!store_) store_ = std::make_unique<DMONArena>();
    return *store_;
}

DMONDocument DMON::Parse(std::string_view parseMe) {
    DMONDocument document;
    DMONArena& arena = *document.arena_;
    // The text in one block; the tree follows in blocks that grow from 64 KB.
    arena.Reserve(parseMe.size() + (size_t{64} << 10));
    document.text_ = arena.Copy(parseMe);
    document.root_ = ParseInto(document.text_, arena);
    return document;
}

DMONTable* DMON::ParseInto(std::string_view text, DMONArena& arena) {
    DMONTable* const root = DMONTable::Make(arena);
    std::vector<DMONTable*> open;  // the open tables, innermost last
    std::vector<std::pair<std::string_view, DMONValue>> newVars;
    int anonymous = 0;  // numbers the tables named "?"
    int lineNumber = 0;
    // One pass over the text: each line is scanned once, token by token, up to its end (the lines are
    // the same as ReadStringLines gives).
    const char* at = text.data();
    const char* const textEnd = at + text.size();
    try {
        while (at < textEnd) {
            ++lineNumber;
            // White space before the first token (a line holds no line breaks).
            const char* p = at;
            while (p < textEnd && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f')) ++p;
            const char* const start = p;
            while (p < textEnd && !EndsToken(*p)) ++p;
            if (p == textEnd || *p != ' ') {  // fewer than 2 tokens
                at = NextLine(p, textEnd);
                continue;
            }
            const char* const space1 = p;
            // Not empty: the white space before it was skipped.
            const std::string_view first(start, static_cast<size_t>(space1 - start));
            if (first.size() >= 2 && first[0] == '/' && first[1] == '/') {
                ++p;
                while (p < textEnd && !IsBreak(*p)) ++p;
                at = NextLine(p, textEnd);
                continue;
            }
            ++p;
            while (p < textEnd && !EndsToken(*p)) ++p;
            const std::string_view second(space1 + 1, static_cast<size_t>(p - space1 - 1));
            // Tokens from the third on, joined by the single spaces they were split at.
            const bool hasThird = p < textEnd && *p == ' ';
            std::string_view third;
            if (hasThird) {
                const char* const thirdStart = ++p;
                while (p < textEnd && !IsBreak(*p)) ++p;
                third = std::string_view(thirdStart, static_cast<size_t>(p - thirdStart));
            }
            at = NextLine(p, textEnd);

            if (first.size() == 1 && first[0] == '}') {
                if (open.empty())
                    throw DMONError("TableStackException : Missing table to encapsulate previous!");
                DMONTable* parent = open.size() == 1 ? root : open[open.size() - 2];
                DMONTable* closed = open.back();
                parent->properties.Link(arena, closed->name, closed);
                open.pop_back();
            }

            if (second.size() == 1 && second[0] == '{') {
                if (open.size() >= kMaxOpenTables) {
                    throw DMONError("Cannot open table " + std::string(first) +
                                    ", tables nested too deeply.");
                }
                if (first.size() == 1 && first[0] == '?') {
                    open.push_back(
                        DMONTable::Make(arena, arena.Copy("nullkey_" + std::to_string(anonymous))));
                    ++anonymous;
                } else {
                    open.push_back(DMONTable::Make(arena, first));
                }
                continue;
            }
            if (second.size() != 1 || second[0] != '=') continue;
            if (!hasThird) throw DMONError("Missing value after \"=\".");

            const DMONValue value = ParseValue(third, 0, arena);
            if (first[0] == '*') {
                newVars.emplace_back(first.substr(1), value);
            } else {
                DMONTable* target = open.empty() ? root : open.back();
                target->properties.Link(arena, first, Child(arena, value));
            }
        }
    } catch (DMONError& error) {
        // Errors from included files end up here too; the line is the one of this text.
        error.SetLine(lineNumber);
        throw;
    }
    if (!newVars.empty()) {
        DMONArena& store = Store();
        for (const auto& [key, value] : newVars) {
            vars.insert_or_assign(std::string(key), dmon_detail::CopyValue(store, value));
        }
    }
    return root;
}

DMONTable* DMON::Child(DMONArena& arena, const DMONValue& value) {
    // A table in a value was made by this parse, in this arena.
    if (const DMONTable* table = value.Table()) return const_cast<DMONTable*>(table);
    return DMONTable::MakeLeaf(arena, value);
}

// --- reading a value ----------------------------------------------------------------------------------

DMONValue DMON::ParseDMONValue(std::string_view val) {
    DMONArena& store = Store();
    return ParseValue(store.Copy(val), 0, store);
}

DMONValue DMON::ParseValue(std::string_view val, int depth, DMONArena& arena) {
    if (depth > kMaxValueDepth) throw DMONError("Cannot parse value, lists or tables nested too deeply.");
    if (val.empty()) throw DMONError("Cannot parse an empty value.");

    const char c = val[0];
    if (c == '"') {
        const size_t last = val.rfind('"');
        if (last == 0) throw DMONError("Cannot parse string, missing end quote.");
        return DMONValue(val.substr(1, last - 1));
    }
    if (IsDigit(c) || (c == '-' && val.size() > 1 && IsDigit(val[1]))) return ParseNumber(val);
    if (c == '\'') {
        const size_t last = val.rfind('\'');
        if (last == 0) throw DMONError("Cannot parse char, missing end quote.");
        if (last == 1) throw DMONError("Cannot parse char, no character between the quotes.");
        if (static_cast<unsigned char>(val[1]) >= 0x80) {
            throw DMONError("Cannot parse char, only single-byte characters are supported.");
        }
        return DMONValue(val[1]);
    }
    if (c == '[') {
        const std::string_view inner = Inner(val);
        if (val.size() >= 2 && val.back() == ']' && Trim(inner).empty()) {
            return DMONValue(DMONArray());  // "[]" is an empty array
        }
        const size_t count = static_cast<size_t>(std::count(inner.begin(), inner.end(), ',')) + 1;
        DMONValue* items = arena.AllocateArray<DMONValue>(count);
        size_t i = 0;
        ForEachCommaPart(inner, [&](std::string_view element) {
            new (items + i) DMONValue(ParseValue(TrimLeft(element), depth + 1, arena));
            ++i;
        });
        return DMONValue(DMONArray(items, count));
    }
    if (c == '(') {
        DMONTable* table = DMONTable::Make(arena);
        const std::string_view inner = Inner(val);
        if (val.size() >= 2 && val.back() == ')' && Trim(inner).empty()) {
            return DMONValue(*table);  // "()" is an empty table
        }
        ForEachCommaPart(inner, [&](std::string_view part) {
            // The key ends at the first ":"; the value is all the rest, so it may hold ":" itself.
            const size_t colon = part.find(':');
            if (colon == std::string_view::npos) {
                throw DMONError("Cannot parse inline table, missing \":\" in \"" + std::string(Trim(part)) +
                                "\".");
            }
            const DMONValue child = ParseValue(Trim(part.substr(colon + 1)), depth + 1, arena);
            table->properties.Link(arena, Trim(part.substr(0, colon)), Child(arena, child));
        });
        return DMONValue(*table);
    }
    if (c == 'f' || c == 'F' || c == 't' || c == 'T') {
        if (EqualsIgnoreCase(val, "true")) return DMONValue(true);
        if (EqualsIgnoreCase(val, "false")) return DMONValue(false);
        return DMONValue();
    }
    // Spaces after the file name (a line ending in spaces) are not part of it.
    if ((c == 'i' || c == 'I') && StartsWithIgnoreCase(val, "include ")) {
        return ReadInclude(TrimRight(val.substr(val.find(' ') + 1)), arena);
    }
    return DMONValue();
}

DMONValue DMON::ParseNumber(std::string_view val) {
    // White space after a number is allowed: a line may end in spaces, a list element before its ",".
    const std::string_view number = TrimRight(val);
    const char* begin = number.data();
    const char* end = number.data() + number.size();

    // Most numbers are short runs of digits: read those directly. Up to 19 digits fit 64 bits unsigned.
    {
        const bool negative = *begin == '-';
        const char* digits = begin + (negative ? 1 : 0);
        const char* p = digits;
        uint64_t whole = 0;
        while (p < end && p - digits < 19 && IsDigit(*p)) {
            whole = whole * 10 + static_cast<uint64_t>(*p - '0');
            ++p;
        }
        if (p == end && p != digits) {
            if (!negative) {
                if (whole <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                    return DMONValue(static_cast<int32_t>(whole));
                }
                return DMONValue(whole);
            }
            if (whole <= uint64_t{1} << 31)
                return DMONValue(static_cast<int32_t>(-static_cast<int64_t>(whole)));
            if (whole <= uint64_t{1} << 63) return DMONValue(static_cast<int64_t>(0 - whole));
            ThrowNumber(val, true);
        }
    }

    if (number.find('.') != std::string_view::npos) {
        float f = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, f, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) ThrowNumber(val, true);
        if (ec != std::errc() || ptr != end) ThrowNumber(val, false);
        return DMONValue(f);
    }
    if (number[0] == '-') {
        int64_t whole = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, whole);
        if (ec == std::errc::result_out_of_range) ThrowNumber(val, true);
        if (ec != std::errc() || ptr != end) ThrowNumber(val, false);
        if (whole >= std::numeric_limits<int32_t>::min()) return DMONValue(static_cast<int32_t>(whole));
        return DMONValue(whole);
    }
    uint64_t whole = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, whole);
    if (ec == std::errc::result_out_of_range) ThrowNumber(val, true);
    if (ec != std::errc() || ptr != end) ThrowNumber(val, false);
    if (whole <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return DMONValue(static_cast<int32_t>(whole));
    }
    return DMONValue(whole);
}

// --- include files ------------------------------------------------------------------------------------

DMONValue DMON::ReadInclude(std::string_view fileName, DMONArena& arena) {
    namespace fs = std::filesystem;
    const std::string name(fileName);
    const fs::path relative(name);
    // Joining a folder with an absolute name would drop the folder; include names stay inside the folders.
    if (relative.has_root_path()) {
        throw DMONError("Include file name must be a relative path: " + name + ".");
    }
    for (const std::string& folder : includePaths) {
        const fs::path candidate = fs::path(folder) / relative;
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;

        fs::path identity = fs::weakly_canonical(candidate, ec);
        if (ec) identity = candidate.lexically_normal();
        if (std::find(includeChain_.begin(), includeChain_.end(), identity) != includeChain_.end()) {
            std::string chain;
            for (const fs::path& outer : includeChain_) chain += outer.filename().string() + " -> ";
            throw DMONError("Include cycle: " + chain + identity.filename().string() + " includes itself.");
        }

        std::ifstream in(candidate, std::ios::binary);
        if (!in.is_open()) throw DMONError("Could not read include file " + name + ".");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw DMONError("Could not read include file " + name + ".");

        // The included text is kept by the same document as the text that includes it.
        DMON nested;
        nested.includeChain_ = includeChain_;
        nested.includeChain_.push_back(std::move(identity));
        return DMONValue(*nested.ParseInto(arena.Copy(text), arena));
    }
    throw DMONError("Could not find include file " + name + ". Are your include paths correct?");
}

}  // namespace game
