// Per-user data protection with the system's data protection API, bound to the user's logon
// credentials on this machine.

#include "platform/protect.h"

#include "win.h"

#include <dpapi.h>

namespace platform::protect {
namespace {

std::optional<std::string> takeBlob(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::optional<std::string> protect(std::string_view plain)
{
    DATA_BLOB in{static_cast<DWORD>(plain.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return std::nullopt;
    return takeBlob(out);
}

std::optional<std::string> unprotect(std::string_view sealed)
{
    DATA_BLOB in{static_cast<DWORD>(sealed.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
    DATA_BLOB out{};
    if (sealed.empty() || !::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

} // namespace platform::protect
