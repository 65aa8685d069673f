#pragma once
// Outside text shown in messages: bytes that are not readable text never reach a terminal as they
// are (a control byte can move the cursor, clear the screen or retitle the window).
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The offset of the first byte that is not readable text: a control character (a tab and a carriage
// return are allowed), or a byte that is not part of well-formed UTF-8. npos when there is none.
size_t FirstNonTextByte(std::string_view s);

// The bytes as a message may show them: every byte that is not readable text is written \xNN, and
// past `maxChars` characters the rest is cut and "..." ends it.
std::string Printable(std::string_view s, size_t maxChars = 60);

}  // namespace engine
