// Code pages through the system's converters. The system replaces undecodable bytes in its
// own way per code page; to keep one rule for all of them, text that fails a strict conversion
// is converted again one character at a time, each character being the shortest run of bytes
// that converts strictly.

#include "platform/codepage.h"

#include "win.h"

namespace platform::codepage {
namespace {

constexpr wchar_t replacementCharacter = 0xFFFD;
constexpr std::size_t longestSequence = 4; // UTF-8; the double-byte pages need 2

bool convertStrictly(unsigned codePage, std::string_view bytes, std::wstring& out)
{
    if (bytes.empty())
        return true;
    const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                             static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0)
        return false;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length));
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                          static_cast<int>(bytes.size()), out.data() + start, length);
    return true;
}

// Decodes `bytes`, with `replacement` for each byte that starts no character.
std::wstring decode(unsigned codePage, std::string_view bytes, wchar_t replacement)
{
    std::wstring out;
    if (convertStrictly(codePage, bytes, out))
        return out;
    while (!bytes.empty()) {
        std::size_t length = 1;
        while (length <= std::min(longestSequence, bytes.size()) &&
               !convertStrictly(codePage, bytes.substr(0, length), out))
            ++length;
        if (length > std::min(longestSequence, bytes.size())) {
            out += replacement;
            length = 1;
        }
        bytes.remove_prefix(length);
    }
    return out;
}

bool encodeStrictly(unsigned codePage, std::wstring_view wide, std::string& out)
{
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(
        codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return false;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length));
    ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                          out.data() + start, length, nullptr, nullptr);
    return true;
}

// Encodes `wide`, with one '?' for each character (a surrogate pair being one) that the code
// page cannot hold.
std::string encode(unsigned codePage, std::wstring_view wide)
{
    std::string out;
    if (encodeStrictly(codePage, wide, out))
        return out;
    while (!wide.empty()) {
        const bool pair =
            wide.size() >= 2 && IS_HIGH_SURROGATE(wide[0]) && IS_LOW_SURROGATE(wide[1]);
        const std::size_t length = pair ? 2 : 1;
        if (!encodeStrictly(codePage, wide.substr(0, length), out))
            out += '?';
        wide.remove_prefix(length);
    }
    return out;
}

bool knownPage(unsigned codePage)
{
    return codePage == CP_UTF8 || ::IsValidCodePage(codePage);
}

} // namespace

unsigned ansiCodePage()
{
    return ::GetACP();
}

std::string toUtf8(unsigned codePage, std::string_view bytes)
{
    if (!knownPage(codePage))
        return {};
    return win::narrow(decode(codePage, bytes, replacementCharacter));
}

std::string fromUtf8(unsigned codePage, std::string_view utf8)
{
    if (!knownPage(codePage))
        return {};
    const std::wstring wide = decode(CP_UTF8, utf8, L'?');
    if (codePage == CP_UTF8 || wide.empty())
        return win::narrow(wide);
    return encode(codePage, wide);
}

std::string ansiToUtf8(std::string_view ansi)
{
    return toUtf8(ansiCodePage(), ansi);
}

std::string utf8ToAnsi(std::string_view utf8)
{
    return fromUtf8(ansiCodePage(), utf8);
}

bool isValidUtf8(std::string_view text)
{
    std::wstring ignored;
    return convertStrictly(CP_UTF8, text, ignored);
}

} // namespace platform::codepage
