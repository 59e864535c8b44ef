#pragma once
// Globally unique identifiers (random version-4 UUIDs).

#include <array>
#include <cstdint>
#include <string>

namespace platform::guid {

using Bytes = std::array<std::uint8_t, 16>;

Bytes create();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the system writes a GUID.
std::string toString(const Bytes& guid);

} // namespace platform::guid
