#include "platform/processlist.h"

#include "win.h"

#include <tlhelp32.h>

namespace platform::processlist {

int findByExecutableName(std::string_view fileName)
{
    win::Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return 0;
    const std::wstring wanted = win::widen(fileName);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        // File names compare without regard to case, as the file system does.
        if (::CompareStringOrdinal(entry.szExeFile, -1, wanted.c_str(),
                                   static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
            return static_cast<int>(entry.th32ProcessID);
    }
    return 0;
}

std::string executableFileName(std::string_view baseName)
{
    return std::string(baseName) + ".exe";
}

} // namespace platform::processlist
