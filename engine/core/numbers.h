#pragma once
// Decimal numbers read the same on every platform: std::from_chars where the C++ library has it for
// floating point (GCC's), else the C library's strtod / strtof read the way from_chars reads (the
// browser build's library has no floating-point from_chars). Both return what from_chars returns:
// where the number ended and std::errc() or why it is not one (invalid_argument, or
// result_out_of_range for a number too large or too small for the type).
#include <charconv>

namespace engine {

std::from_chars_result ParseReal(const char* begin, const char* end, double& out);
std::from_chars_result ParseReal(const char* begin, const char* end, float& out);

// The C library's way, used where from_chars cannot read floating point. Open to tests, which
// hold it to what from_chars does.
std::from_chars_result ParseRealWithStrtod(const char* begin, const char* end, double& out);
std::from_chars_result ParseRealWithStrtod(const char* begin, const char* end, float& out);

}  // namespace engine
