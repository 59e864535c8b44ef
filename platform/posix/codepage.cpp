// The ANSI code page on POSIX: GBK through iconv. A conversion descriptor is opened per call,
// since iconv descriptors keep state and must not be shared between threads.

#include "platform/codepage.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <string>

namespace platform::codepage {
namespace {

constexpr unsigned ansiPage = 936;
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

class Converter
{
public:
    Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter()
    {
        if (valid())
            ::iconv_close(handle_);
    }
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of `input` as possible, appending to `out`. Returns the errno of the
    // stop (0 when all of the input was converted).
    int convert(std::string_view& input, std::string& out)
    {
        char buffer[1024];
        while (!input.empty()) {
            char* in = const_cast<char*>(input.data());
            std::size_t inLeft = input.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, sizeof buffer - outLeft);
            input.remove_prefix(input.size() - inLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
                return errno;
        }
        return 0;
    }

    void reset() { ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t handle_;
};

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// The iconv name of a Windows code page number.
std::string iconvName(unsigned codePage)
{
    switch (codePage) {
    case 936:
        return "GBK";
    case 65001:
        return "UTF-8";
    default:
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

unsigned ansiCodePage()
{
    return ansiPage;
}

std::string toUtf8(unsigned codePage, std::string_view ansi)
{
    std::string out;
    Converter converter("UTF-8", iconvName(codePage).c_str());
    if (!converter.valid())
        return out;
    while (!ansi.empty()) {
        if (converter.convert(ansi, out) == 0)
            break;
        // An invalid or incomplete sequence: one replacement character for its first byte.
        out += replacementCharacter;
        ansi.remove_prefix(1);
        converter.reset();
    }
    return out;
}

std::string fromUtf8(unsigned codePage, std::string_view utf8)
{
    std::string out;
    Converter converter(iconvName(codePage).c_str(), "UTF-8");
    if (!converter.valid())
        return out;
    while (!utf8.empty()) {
        if (converter.convert(utf8, out) == 0)
            break;
        // A character GBK cannot hold, or bytes that are no UTF-8 at all.
        out += '?';
        const std::size_t length = utf8SequenceLength(utf8);
        utf8.remove_prefix(length == 0 ? 1 : length);
        converter.reset();
    }
    return out;
}

std::string ansiToUtf8(std::string_view ansi)
{
    return toUtf8(ansiPage, ansi);
}

std::string utf8ToAnsi(std::string_view utf8)
{
    return fromUtf8(ansiPage, utf8);
}

bool isValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

} // namespace platform::codepage
