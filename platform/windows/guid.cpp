// GUIDs from CoCreateGuid. The bytes are kept in the order of the text form, so Data1 to Data3
// are stored most significant byte first.

#include "guidbits.h"

#include "win.h"

#include <objbase.h>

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
    return fromRandomDevice();
}

} // namespace platform::guid
