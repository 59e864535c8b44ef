#pragma once
// The ANSI code page of the system: GBK (code page 936) wherever Windows would use it.

#include <string>
#include <string_view>

namespace platform::codepage {

// The number of the ANSI code page (936 on Linux).
unsigned ansiCodePage();

// Converts text in the ANSI code page to UTF-8. Bytes that do not form a character are
// replaced by U+FFFD.
std::string ansiToUtf8(std::string_view ansi);

// Converts UTF-8 to the ANSI code page. Characters it cannot hold become '?'.
std::string utf8ToAnsi(std::string_view utf8);

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

} // namespace platform::codepage
