#include "platform/threadinfo.h"

#include <cstdio>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::threadinfo {

int processId()
{
    return static_cast<int>(::getpid());
}

int threadId()
{
    return static_cast<int>(::syscall(SYS_gettid));
}

void setCurrentThreadName(std::string_view name)
{
    const std::string shortName(name.substr(0, 15));
    ::pthread_setname_np(::pthread_self(), shortName.c_str());
}

void debugOutput(std::string_view text)
{
    // One write call per line keeps lines of different threads apart.
    std::string line(text);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

} // namespace platform::threadinfo
