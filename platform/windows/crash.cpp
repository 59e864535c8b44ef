// The crash filter on Windows: the process's unhandled-exception filter, plus a handler of
// SIGABRT, since the C runtime's abort() ends the process without raising an exception.
//
// The handler runs at most once per process. A second thread that faults while the first
// report runs waits for the process to end; a fault inside the handler itself ends the
// process at once. Afterwards the exception goes on to the system's own handling, so the
// process ends as it would have without the filter.

#include "platform/crash.h"

#include "win.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>

namespace platform::crash {
namespace {

std::atomic<Handler> installedHandler{nullptr};
std::atomic<DWORD> reportingThread{0};
std::mutex installMutex;
bool installed = false;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
void (*previousAbortHandler)(int) = SIG_DFL;

const char* faultName(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation (EXCEPTION_ACCESS_VIOLATION)";
    case EXCEPTION_IN_PAGE_ERROR:
        return "page fault (EXCEPTION_IN_PAGE_ERROR)";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "illegal instruction (EXCEPTION_ILLEGAL_INSTRUCTION)";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "privileged instruction (EXCEPTION_PRIV_INSTRUCTION)";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "arithmetic fault (EXCEPTION_INT_DIVIDE_BY_ZERO)";
    case EXCEPTION_INT_OVERFLOW:
        return "arithmetic fault (EXCEPTION_INT_OVERFLOW)";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow (EXCEPTION_STACK_OVERFLOW)";
    case EXCEPTION_BREAKPOINT:
        return "trap (EXCEPTION_BREAKPOINT)";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "bus error (EXCEPTION_DATATYPE_MISALIGNMENT)";
    default:
        return "unhandled exception";
    }
}

// True when this thread is the one to report; false when the handler itself faulted. Threads
// that come second wait here for the reporting thread to end the process.
bool claimReport()
{
    const DWORD self = ::GetCurrentThreadId();
    DWORD expected = 0;
    if (reportingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;
    for (;;)
        ::Sleep(INFINITE);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers)
{
    if (!claimReport())
        ::TerminateProcess(::GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
    if (Handler handler = installedHandler.load())
        handler(faultName(pointers->ExceptionRecord->ExceptionCode));
    return EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int)
{
    if (claimReport()) {
        if (Handler handler = installedHandler.load())
            handler("abort (SIGABRT)");
    }
    // The C runtime ends the process with exit code 3 when the handler returns.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void setFilter(Handler handler)
{
    std::lock_guard lock(installMutex);
    installedHandler.store(handler);
    if (handler && !installed) {
        previousFilter = ::SetUnhandledExceptionFilter(onUnhandledException);
        previousAbortHandler = std::signal(SIGABRT, onAbort);
        installed = true;
    } else if (!handler && installed) {
        ::SetUnhandledExceptionFilter(previousFilter);
        std::signal(SIGABRT, previousAbortHandler == SIG_ERR ? SIG_DFL : previousAbortHandler);
        installed = false;
    }
}

} // namespace platform::crash
