// GUIDs from CoCreateGuid. The bytes are kept in the order of the text form, so Data1 to Data3
// are stored most significant byte first.

#include "platform/guid.h"

#include "win.h"

#include <cstdio>
#include <objbase.h>
#include <random>

namespace platform::guid {

Bytes create()
{
    Bytes bytes{};
    GUID guid{};
    if (::CoCreateGuid(&guid) == S_OK) {
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(guid.Data1 >> (24 - 8 * i));
        bytes[4] = static_cast<std::uint8_t>(guid.Data2 >> 8);
        bytes[5] = static_cast<std::uint8_t>(guid.Data2);
        bytes[6] = static_cast<std::uint8_t>(guid.Data3 >> 8);
        bytes[7] = static_cast<std::uint8_t>(guid.Data3);
        for (std::size_t i = 0; i < 8; ++i)
            bytes[8 + i] = guid.Data4[i];
        return bytes;
    }
    std::random_device source;
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(source());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return bytes;
}

std::string toString(const Bytes& guid)
{
    std::string text = "{";
    for (std::size_t i = 0; i < guid.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", guid[i]);
        text += hex;
    }
    text += '}';
    return text;
}

} // namespace platform::guid
