#include "platform/dllsearch.h"

#include "win.h"

#include <string>

namespace platform::dllsearch {

void harden()
{
    // SetDefaultDllDirectories exists from Windows 8 on, and on 7 with its security update.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    static const auto setDefaultDllDirectories = [] {
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
                            ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                      : nullptr;
    }();
    if (setDefaultDllDirectories)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetDllDirectoryW(L"");

    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::wstring systemFolder(folder, length);
    // Loaded once by full path, they stay loaded, and later loads by name find them in memory.
    static const wchar_t* const preloaded[] = {
        L"version.dll", L"ws2_32.dll",  L"sxs.dll",     L"dwmapi.dll",        L"msimg32.dll",
        L"d3d8.dll",    L"ieframe.dll", L"ws2help.dll", L"WindowsCodecs.dll",
    };
    for (const wchar_t* library : preloaded)
        ::LoadLibraryW((systemFolder + L"\\" + library).c_str());
}

} // namespace platform::dllsearch
