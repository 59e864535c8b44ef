#pragma once
// The name of the running operating system and of its version, as the installer reports
// them ("Windows" and "10", "7", "XP" and so on on Windows; "Linux" and the kernel release on
// Linux).

#include <string>

namespace platform::osname {

struct OsName
{
    std::string system;
    std::string version;
};

OsName current();

} // namespace platform::osname
