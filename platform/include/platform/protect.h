#pragma once
// Per-user data protection: a value protected here can be read back only by the same user
// on the same machine, and any change to the protected bytes is detected.
// On Linux the key lives in a file that only the user can read (LocalAppData/Plotwise/
// protection.key, created on first use), and the value is sealed with AES-256-GCM. A key file
// that others could read is refused rather than used or replaced.

#include <optional>
#include <string>
#include <string_view>

namespace platform::protect {

// Seals `plain` (any bytes). Nothing when the key cannot be made or read.
std::optional<std::string> protect(std::string_view plain);

// Opens bytes made by protect(). Nothing when they were altered, come from another user
// or machine, or the key is missing.
std::optional<std::string> unprotect(std::string_view sealed);

} // namespace platform::protect
