// The name of the Windows version from its true version numbers.

#include "platform/osname.h"

#include "platform/sysinfo.h"
#include "win.h"

namespace platform::osname {

OsName current()
{
    OsName name;
    name.system = "Windows";
    const sysinfo::OsVersion version = sysinfo::osVersion();
    const unsigned major = version.major;
    const unsigned minor = version.minor;
    if (major < 5) {
        name.version = "XP-";
    } else if (major == 5) {
        if (minor == 0)
            name.version = "2K";
        else if (minor == 1)
            name.version = "XP";
        else if (minor == 2)
            name.version = ::GetSystemMetrics(SM_SERVERR2) != 0 ? "Server 2003 R2" : "Server 2003";
        else
            name.version = "XP+";
    } else if (major == 6) {
        static const char* const names[] = {"Vista", "7", "8", "8.1"};
        name.version = minor < 4 ? names[minor] : "8.1+";
    } else if (major == 10) {
        name.version = minor == 0 ? "10" : "10+";
    } else {
        name.version = std::to_string(major) + "." + std::to_string(minor) + "." +
                       std::to_string(version.build);
    }
    return name;
}

} // namespace platform::osname
