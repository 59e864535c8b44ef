#include "platform/threadinfo.h"

#include "win.h"

#include <string>

namespace platform::threadinfo {
namespace {

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// SetThreadDescription exists from Windows 10 1607 on; older systems keep unnamed threads.
SetThreadDescriptionFunction setThreadDescription()
{
    static const auto function = [] {
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel ? reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void*>(
                            ::GetProcAddress(kernel, "SetThreadDescription")))
                      : nullptr;
    }();
    return function;
}

} // namespace

int processId()
{
    return static_cast<int>(::GetCurrentProcessId());
}

int threadId()
{
    return static_cast<int>(::GetCurrentThreadId());
}

void setCurrentThreadName(std::string_view name)
{
    if (const auto function = setThreadDescription())
        function(::GetCurrentThread(), win::widen(name).c_str());
}

void debugOutput(std::string_view text)
{
    std::wstring line = win::widen(text);
    if (line.empty() || line.back() != L'\n')
        line += L"\r\n";
    ::OutputDebugStringW(line.c_str());
}

} // namespace platform::threadinfo
