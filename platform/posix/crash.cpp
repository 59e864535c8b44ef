// The crash filter on POSIX: handlers for the fatal signals, running on an alternate stack
// so that a stack overflow can still be reported.
//
// The handler runs at most once per process. A second thread that faults while the first
// report runs waits for the process to end; a fault inside the handler itself ends the
// process at once. Afterwards the signal's earlier action (the default one, or whatever was
// installed before the filter) is restored and the signal raised again, so the process ends
// as it would have without the filter.

#include "platform/crash.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::crash {
namespace {

struct FatalSignal
{
    int number;
    const char* name;
};

constexpr std::array<FatalSignal, 6> fatalSignals{{
    {SIGSEGV, "access violation (SIGSEGV)"},
    {SIGBUS, "bus error (SIGBUS)"},
    {SIGILL, "illegal instruction (SIGILL)"},
    {SIGFPE, "arithmetic fault (SIGFPE)"},
    {SIGABRT, "abort (SIGABRT)"},
    {SIGTRAP, "trap (SIGTRAP)"},
}};

std::atomic<Handler> installedHandler{nullptr};
std::atomic<long> reportingThread{0};
std::array<struct sigaction, fatalSignals.size()> previousActions{};
std::mutex installMutex;
bool installed = false;

long currentThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

std::size_t indexOf(int signal)
{
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        if (fatalSignals[i].number == signal)
            return i;
    }
    return 0;
}

void restorePreviousActions()
{
    for (std::size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i].number, &previousActions[i], nullptr);
}

[[noreturn]] void endWith(int signal)
{
    restorePreviousActions();
    // Unblock the signal so that raising it again takes effect here and now.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // The earlier action may have returned (an ignored SIGTRAP, say): end all the same.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(128 + signal);
}

void onFatalSignal(int signal, siginfo_t*, void*)
{
    const long self = currentThreadId();
    long expected = 0;
    if (!reportingThread.compare_exchange_strong(expected, self)) {
        if (expected == self)
            endWith(signal); // the handler itself faulted
        for (;;)
            ::pause(); // another thread is reporting and will end the process
    }
    if (Handler handler = installedHandler.load())
        handler(fatalSignals[indexOf(signal)].name);
    endWith(signal);
}

void ensureAlternateStack()
{
    // The stack of the installing thread, kept for the life of the process.
    static const std::size_t size = static_cast<std::size_t>(SIGSTKSZ) + 64 * 1024;
    static char* const memory = new char[size];
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return; // the thread has one already
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    ::sigaltstack(&stack, nullptr);
}

} // namespace

void setFilter(Handler handler)
{
    std::lock_guard lock(installMutex);
    installedHandler.store(handler);
    if (handler && !installed) {
        ensureAlternateStack();
        struct sigaction action
        {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (const auto& fatal : fatalSignals)
            sigaddset(&action.sa_mask, fatal.number);
        for (std::size_t i = 0; i < fatalSignals.size(); ++i)
            ::sigaction(fatalSignals[i].number, &action, &previousActions[i]);
        installed = true;
    } else if (!handler && installed) {
        restorePreviousActions();
        installed = false;
    }
}

} // namespace platform::crash
