#include "platform/childlifetime.h"

#include <csignal>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform::childlifetime {

long currentProcess()
{
    return static_cast<long>(::getpid());
}

void endWithParent(long parent)
{
#ifdef __linux__
    // The signal comes when the thread that forked this child ends; the program starts its
    // children from its main thread, which ends last. Only async-signal-safe calls here.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (static_cast<long>(::getppid()) != parent)
        ::raise(SIGKILL); // the parent died before the tie was made
#else
    (void)parent;
#endif
}

void tieToThisProcess(long) {}

} // namespace platform::childlifetime
