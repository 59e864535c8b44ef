// The title text of the viewer link on the wire, the same on every system.

#include "platform/viewerlink.h"

namespace platform::viewerlink {
namespace {

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string encodeText(const std::string& text)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char byte : text) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '_' || byte == '.' || byte == '~' ||
            byte == '-') {
            encoded.push_back(static_cast<char>(byte));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 0xF]);
        }
    }
    return encoded;
}

std::optional<std::string> decodeText(const std::string& encoded)
{
    std::string text;
    for (std::size_t index = 0; index < encoded.size(); ++index) {
        if (encoded[index] != '%') {
            text.push_back(encoded[index]);
            continue;
        }
        if (index + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const int high = hexValue(encoded[index + 1]);
        const int low = hexValue(encoded[index + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text.push_back(static_cast<char>(high * 16 + low));
        index += 2;
    }
    return text;
}

} // namespace platform::viewerlink
