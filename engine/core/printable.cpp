#include "engine/core/printable.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The length of the well-formed UTF-8 character that starts at `i`, or 0 when it is not one (or is a
// control character).
size_t CharLength(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return (b >= 0x20 && b != 0x7f) || b == '\t' || b == '\r' ? 1 : 0;
    size_t n = 0;
    unsigned lowest = 0;
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
        lowest = 0x80;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        lowest = 0x800;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    unsigned cp = b & (0x7fu >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3fu);
    }
    // Overlong forms, UTF-16 surrogates, past U+10FFFF, and the C1 control characters.
    if (cp < lowest || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff || (cp >= 0x80 && cp < 0xa0)) return 0;
    return n;
}

}  // namespace

size_t FirstNonTextByte(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = CharLength(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::string Printable(std::string_view s, size_t maxChars) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++chars) {
        if (chars == maxChars) {
            out += "...";
            break;
        }
        const size_t n = CharLength(s, i);
        if (n == 0 || s[i] == '\t' || s[i] == '\r') {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(s[i]));
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace engine
