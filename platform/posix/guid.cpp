// Version-4 UUIDs from the system's cryptographic random source. The bytes are kept in the order of
// the text form.

#include "platform/guid.h"

#include <cstdio>
#include <openssl/rand.h>
#include <random>

namespace platform::guid {

Bytes create()
{
    Bytes guid{};
    if (RAND_bytes(guid.data(), static_cast<int>(guid.size())) != 1) {
        std::random_device source;
        for (auto& byte : guid)
            byte = static_cast<std::uint8_t>(source());
    }
    guid[6] = static_cast<std::uint8_t>((guid[6] & 0x0F) | 0x40); // version 4
    guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80); // RFC 4122 variant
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
