// Per-user data protection with the system's data protection API, bound to the user's logon
// credentials on this machine. Not every implementation of that API checks every byte of its
// blob (some leave parts of the header unchecked), so the sealed form is the blob followed by
// its SHA-256 digest, and a blob that does not match its digest is refused before it is opened.

#include "platform/protect.h"

#include "win.h"

#include <dpapi.h>

namespace platform::protect {
namespace {

std::string takeBlob(DATA_BLOB& blob)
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
    std::string sealed = takeBlob(out);
    const std::string digest = win::sha256(sealed);
    if (digest.empty())
        return std::nullopt;
    return sealed + digest;
}

std::optional<std::string> unprotect(std::string_view sealed)
{
    constexpr std::size_t digestSize = 32;
    if (sealed.size() <= digestSize)
        return std::nullopt;
    const std::string_view blob = sealed.substr(0, sealed.size() - digestSize);
    if (win::sha256(blob) != sealed.substr(blob.size()))
        return std::nullopt;
    DATA_BLOB in{static_cast<DWORD>(blob.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &out))
        return std::nullopt;
    return takeBlob(out);
}

} // namespace platform::protect
