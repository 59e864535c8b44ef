#include "platform/osname.h"

#include <sys/utsname.h>

namespace platform::osname {

OsName current()
{
    OsName name;
    utsname info{};
    if (::uname(&info) == 0) {
        name.system = info.sysname;
        name.version = info.release;
    }
    return name;
}

} // namespace platform::osname
