// The current user's registry. Values are REG_SZ, written without their terminating zero and
// read whether or not they carry one.

#include "platform/registry.h"

#include "win.h"

#include <vector>

namespace platform::registry {
namespace {

std::wstring keyPath(std::string_view key)
{
    std::wstring path = win::widen(key);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

class Key
{
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key()
    {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

std::optional<std::string> readString(std::string_view key, std::string_view name)
{
    Key opened;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath(key).c_str(), 0, KEY_READ, opened.out()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring valueName = win::widen(name);
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // One more character than the value holds, zeroed, so that the text always ends.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
    DWORD read = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    if (::RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer.data()), &read) != ERROR_SUCCESS)
        return std::nullopt;
    return win::narrow(buffer.data());
}

bool writeString(std::string_view key, std::string_view name, std::string_view value)
{
    Key created;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath(key).c_str(), 0, nullptr,
                          REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, created.out(),
                          nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = win::widen(value);
    return ::RegSetValueExW(created.get(), win::widen(name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::filesystem::path keyFile(std::string_view key)
{
    // The values live in the user's registry hive, not in a file of their own: this names the
    // key in the form that the registry editor shows.
    return std::filesystem::path(L"HKEY_CURRENT_USER\\" + keyPath(key));
}

} // namespace platform::registry
