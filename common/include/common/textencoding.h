#pragma once
// Text conversions shared by the programs: GB2312/GBK, in which the installation's ini
// texts are stored, and UTF-16, in which the wide-text interfaces speak. UTF-8 is the
// common ground.

#include <string>
#include <string_view>

// GB2312 or GBK bytes to UTF-8; bytes that form no character become U+FFFD.
std::string gbkToUtf8(std::string_view gbk);

// UTF-8 to GBK; characters that GBK cannot hold become '?'.
std::string utf8ToGbk(std::string_view utf8);

// UTF-8 to UTF-16 and back. Both give the empty text when the input is not well formed
// (broken UTF-8, an unpaired surrogate).
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
