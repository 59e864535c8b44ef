// What every system shares of GUIDs: their text form, and the marks of a random one.

#include "guidbits.h"

#include <cstdio>
#include <random>

namespace platform::guid {

void markRandom(Bytes& guid)
{
    guid[6] = static_cast<std::uint8_t>((guid[6] & 0x0F) | 0x40); // version 4
    guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80); // RFC 4122 variant
}

Bytes fromRandomDevice()
{
    Bytes guid{};
    std::random_device source;
    for (auto& byte : guid)
        byte = static_cast<std::uint8_t>(source());
    markRandom(guid);
    return guid;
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
