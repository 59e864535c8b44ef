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

// The same for a code page named by its Windows number: 936 (GBK, a superset of GB2312),
// 65001 (UTF-8) or a single-byte page such as 1252. An unknown number converts nothing.
std::string toUtf8(unsigned codePage, std::string_view bytes);
std::string fromUtf8(unsigned codePage, std::string_view utf8);

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

} // namespace platform::codepage
