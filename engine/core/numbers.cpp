/*
 * Reads a decimal number from a character range with std::from_chars or, where the library lacks
 * it for floating point, with strtod and strtof. Strto narrows the input to what from_chars
 * accepts, runs the C parser on a copy, and turns its end pointer and errno back into a from_chars
 * result. The caller's value is written only on success.
 */
#include "engine/core/numbers.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// from_chars takes no leading space or '+', and reads "0x1" as 0 followed by "x1": the C library
// would take all three, so it is shown only the part from_chars reads.
template <typename T, typename Parse>
std::from_chars_result Strto(const char* begin, const char* end, T& out, Parse parse) {
    const char* p = begin;
    if (p != end && *p == '-') ++p;
    if (p == end || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' ||
        *p == '\v')
        return {begin, std::errc::invalid_argument};
    const char* stop = end;
    // For "-0x1F" the copy is just "-0", and the result ends at the x.
    if (*p == '0' && p + 1 != end && (p[1] == 'x' || p[1] == 'X')) stop = p + 1;
    // The C parsers need a terminating zero, which the range may not have.
    const std::string text(begin, stop);
    char* after = nullptr;
    // They set errno on a range error but do not clear it on success, so an old ERANGE would be
    // taken for this call's.
    errno = 0;
    const T v = parse(text.c_str(), &after);
    if (after == text.c_str()) return {begin, std::errc::invalid_argument};
    // Carries the offset in the copy over to the caller's buffer: "1.5kg" gives begin + 3.
    const char* ptr = begin + (after - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}

}  // namespace

std::from_chars_result ParseRealWithStrtod(const char* begin, const char* end, double& out) {
    return Strto(begin, end, out, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::from_chars_result ParseRealWithStrtod(const char* begin, const char* end, float& out) {
    return Strto(begin, end, out, [](const char* s, char** e) { return std::strtof(s, e); });
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::from_chars_result ParseReal(const char* begin, const char* end, double& out) {
    return std::from_chars(begin, end, out, std::chars_format::general);
}

std::from_chars_result ParseReal(const char* begin, const char* end, float& out) {
    return std::from_chars(begin, end, out, std::chars_format::general);
}

#else

std::from_chars_result ParseReal(const char* begin, const char* end, double& out) {
    return ParseRealWithStrtod(begin, end, out);
}

std::from_chars_result ParseReal(const char* begin, const char* end, float& out) {
    return ParseRealWithStrtod(begin, end, out);
}

#endif

}  // namespace engine
