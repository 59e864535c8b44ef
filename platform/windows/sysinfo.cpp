// System facts on Windows. The version numbers come from ntdll's RtlGetNtVersionNumbers,
// which, unlike GetVersionEx, does not lie to programs whose manifest names an older system.

#include "platform/sysinfo.h"

#include "win.h"

namespace platform::sysinfo {

OsVersion osVersion()
{
    using VersionFunction = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    OsVersion version;
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll)
        return version;
    const auto function = reinterpret_cast<VersionFunction>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
    if (!function)
        return version;
    DWORD major = 0, minor = 0, build = 0;
    function(&major, &minor, &build);
    version.major = major;
    version.minor = minor;
    version.build = build & 0xFFFF; // the high bits mark free and checked builds
    return version;
}

std::string userName()
{
    wchar_t name[256 + 1] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!::GetUserNameW(name, &size))
        return {};
    return win::narrow(name);
}

std::string computerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!::GetComputerNameW(name, &size))
        return {};
    return win::narrow(std::wstring_view(name, size));
}

} // namespace platform::sysinfo
