#pragma once
// Facts about the running system.

#include <string>

namespace platform::sysinfo {

struct OsVersion
{
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
};

// The kernel's version numbers (on Windows the true ones, whatever the manifest says).
OsVersion osVersion();

// The logged-on user's name and the machine's name.
std::string userName();
std::string computerName();

} // namespace platform::sysinfo
