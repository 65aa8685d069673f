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

// The first `c` in [from, to), or `to`.
const char* Find(const char* from, const char* to, char c) {
    if (from >= to) return to;
    const void* hit = std::memchr(from, c, static_cast<size_t>(to - from));
    return hit ? static_cast<const char*>(hit) : to;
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

DMONTable DMON::Parse(std::string_view parseMe) {
    DMONTable root;
    std::vector<DMONTable> open;  // the open tables, innermost last
    std::map<std::string, DMONValue> newVars;
    int anonymous = 0;  // numbers the tables named "?"
    int lineNumber = 0;
    // One pass over the text: each line is scanned once for its end and its first two spaces (the
    // lines are the same as ReadStringLines gives).
    const char* at = parseMe.data();
    const char* const textEnd = at + parseMe.size();
    try {
        while (at < textEnd) {
            ++lineNumber;
            // White space before the first token (a line holds no line breaks).
            const char* start = at;
            while (start < textEnd && (*start == ' ' || *start == '\t' || *start == '\v' || *start == '\f'))
                ++start;
            // The line ends at the first "\n" or "\r"; its first two spaces split the tokens.
            const char* end = Find(start, textEnd, '\n');
            end = Find(start, end, '\r');
            at = end;
            if (at < textEnd) at += (*at == '\r' && at + 1 < textEnd && at[1] == '\n') ? 2 : 1;
            const char* space1 = Find(start, end, ' ');
            const char* space2 = space1 == end ? end : Find(space1 + 1, end, ' ');
            if (space1 == end) space1 = nullptr;
            if (space2 == end) space2 = nullptr;

            if (!space1) continue;  // fewer than 2 tokens
            const std::string_view first(start, static_cast<size_t>(space1 - start));
            if (first.empty() || first.starts_with("//")) continue;
            const bool hasThird = space2 != nullptr;
            const std::string_view second(space1 + 1,
                                          static_cast<size_t>((hasThird ? space2 : end) - space1 - 1));
            // Tokens from the third on, joined by the single spaces they were split at.
            const std::string_view third =
                hasThird ? std::string_view(space2 + 1, static_cast<size_t>(end - space2 - 1))
                         : std::string_view();

            if (first == "}") {
                if (open.empty())
                    throw DMONError("TableStackException : Missing table to encapsulate previous!");
                DMONTable& parent = open.size() == 1 ? root : open[open.size() - 2];
                DMONTable& closed = open.back();
                parent.properties.Set(closed.name, std::move(closed));
                open.pop_back();
            }

            if (second == "{") {
                if (open.size() >= kMaxOpenTables) {
                    throw DMONError("Cannot open table " + std::string(first) +
                                    ", tables nested too deeply.");
                }
                if (first == "?") {
                    open.emplace_back("nullkey_" + std::to_string(anonymous));
                    ++anonymous;
                } else {
                    open.emplace_back(std::string(first));
                }
                continue;
            }
            if (second != "=") continue;
            if (!hasThird) throw DMONError("Missing value after \"=\".");

            DMONValue value = ParseValue(third, 0);
            if (first[0] == '*') {
                newVars.insert_or_assign(std::string(first.substr(1)), std::move(value));
            } else {
                DMONTable& target = open.empty() ? root : open.back();
                target.Set(first, std::move(value));
            }
        }
    } catch (DMONError& error) {
        // Errors from included files end up here too; the line is the one of this text.
        error.SetLine(lineNumber);
        throw;
    }
    for (auto& [key, value] : newVars) vars.insert_or_assign(key, std::move(value));
    return root;
}

// --- reading a value ----------------------------------------------------------------------------------

DMONValue DMON::ParseDMONValue(std::string_view val) {
    return ParseValue(val, 0);
}

DMONValue DMON::ParseValue(std::string_view val, int depth) {
    if (depth > kMaxValueDepth) throw DMONError("Cannot parse value, lists or tables nested too deeply.");
    if (val.empty()) throw DMONError("Cannot parse an empty value.");

    // Spaces after the file name (a line ending in spaces) are not part of it.
    if (StartsWithIgnoreCase(val, "include ")) return ReadInclude(TrimRight(val.substr(val.find(' ') + 1)));

    const char c = val[0];
    if (c == '(') {
        DMONTable table;
        const std::string_view inner = Inner(val);
        if (val.size() >= 2 && val.back() == ')' && Trim(inner).empty()) {
            return DMONValue(std::move(table));  // "()" is an empty table
        }
        ForEachCommaPart(inner, [&](std::string_view part) {
            // The key ends at the first ":"; the value is all the rest, so it may hold ":" itself.
            const size_t colon = part.find(':');
            if (colon == std::string_view::npos) {
                throw DMONError("Cannot parse inline table, missing \":\" in \"" + std::string(Trim(part)) +
                                "\".");
            }
            DMONValue child = ParseValue(Trim(part.substr(colon + 1)), depth + 1);
            table.Set(Trim(part.substr(0, colon)), std::move(child));
        });
        return DMONValue(std::move(table));
    }
    if (c == '"') {
        const size_t last = val.rfind('"');
        if (last == 0) throw DMONError("Cannot parse string, missing end quote.");
        return DMONValue(std::string(val.substr(1, last - 1)));
    }
    if (c == '\'') {
        const size_t last = val.rfind('\'');
        if (last == 0) throw DMONError("Cannot parse char, missing end quote.");
        if (last == 1) throw DMONError("Cannot parse char, no character between the quotes.");
        if (static_cast<unsigned char>(val[1]) >= 0x80) {
            throw DMONError("Cannot parse char, only single-byte characters are supported.");
        }
        return DMONValue(val[1]);
    }
    if (IsDigit(c) || (c == '-' && val.size() > 1 && IsDigit(val[1]))) return ParseNumber(val);
    if (c == '[') {
        DMONArray array;
        const std::string_view inner = Inner(val);
        if (val.size() >= 2 && val.back() == ']' && Trim(inner).empty()) {
            return DMONValue(std::move(array));  // "[]" is an empty array
        }
        array.reserve(static_cast<size_t>(std::count(inner.begin(), inner.end(), ',')) + 1);
        ForEachCommaPart(inner, [&](std::string_view element) {
            array.push_back(ParseValue(TrimLeft(element), depth + 1));
        });
        return DMONValue(std::move(array));
    }
    if (c == 'f' || c == 'F' || c == 't' || c == 'T') {
        if (EqualsIgnoreCase(val, "true")) return DMONValue(true);
        if (EqualsIgnoreCase(val, "false")) return DMONValue(false);
    }
    return DMONValue();
}

DMONValue DMON::ParseNumber(std::string_view val) {
    // White space after a number is allowed: a line may end in spaces, a list element before its ",".
    const std::string_view number = TrimRight(val);
    const char* begin = number.data();
    const char* end = number.data() + number.size();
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

DMONValue DMON::ReadInclude(std::string_view fileName) {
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

        DMON nested;
        nested.includeChain_ = includeChain_;
        nested.includeChain_.push_back(std::move(identity));
        return DMONValue(nested.Parse(text));
    }
    throw DMONError("Could not find include file " + name + ". Are your include paths correct?");
}

}  // namespace game
