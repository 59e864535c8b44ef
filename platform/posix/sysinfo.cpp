// System facts on POSIX.

#include "platform/sysinfo.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform::sysinfo {

OsVersion osVersion()
{
    OsVersion version;
    utsname name{};
    if (::uname(&name) != 0)
        return version;
    // A release such as "6.1.0-18-amd64": major, minor and patch level.
    unsigned* parts[] = {&version.major, &version.minor, &version.build};
    const char* cursor = name.release;
    for (unsigned* part : parts) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(cursor, &end, 10);
        if (end == cursor)
            break;
        *part = static_cast<unsigned>(number);
        if (*end != '.')
            break;
        cursor = end + 1;
    }
    return version;
}

std::string userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string computerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace platform::sysinfo
