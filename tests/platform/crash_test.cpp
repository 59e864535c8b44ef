#include "platform/crash.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void reportToStderr(const char* faultName)
{
    const char prefix[] = "crash reported: ";
    ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ::write(STDERR_FILENO, faultName, std::strlen(faultName));
    ::write(STDERR_FILENO, "\n", 1);
}

void reportThenAbort(const char* faultName)
{
    reportToStderr(faultName);
    std::abort();
}

// A write to a page that the process may not touch: a real access violation.
void writeToForbiddenPage()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

volatile long recursionLimit = 1L << 40; // far beyond any stack

[[gnu::noinline]] int recurseForever(long depth)
{
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth >= recursionLimit)
        return frame[0];
    return recurseForever(depth + 1) + frame[0];
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's own fault handler is the earlier action the filter hands over to: the
// process then ends the sanitizer's way, with its report after ours.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Dies of `signal` as it would have without the filter.
std::function<bool(int)> diedOf(int signal)
{
    if (sanitized)
        return [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); };
    return ::testing::KilledBySignal(signal);
}

// Exactly one report line and nothing else (a sanitizer may add its own report).
std::string reportOnly(const std::string& line)
{
    return sanitized ? "^" + line + "\n" : "^" + line + "\n$";
}

class CrashTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The report runs exactly once, and the process then dies of the original signal.
TEST_F(CrashTest, ReportsOnceThenDiesOfTheFault)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            writeToForbiddenPage();
        },
        diedOf(SIGSEGV), reportOnly("crash reported: access violation \\(SIGSEGV\\)"));
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            std::abort();
        },
        diedOf(SIGABRT), reportOnly("crash reported: abort \\(SIGABRT\\)"));
}

TEST_F(CrashTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            std::exit(recurseForever(0));
        },
        diedOf(SIGSEGV), reportOnly("crash reported: access violation \\(SIGSEGV\\)"));
}

TEST_F(CrashTest, AFaultInsideTheHandlerEndsTheProcessWithoutASecondReport)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportThenAbort);
            writeToForbiddenPage();
        },
        diedOf(SIGABRT), reportOnly("crash reported: access violation \\(SIGSEGV\\)"));
}

TEST_F(CrashTest, FaultsOnTwoThreadsGiveOneReport)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            std::thread other(writeToForbiddenPage);
            writeToForbiddenPage();
            other.join();
        },
        diedOf(SIGSEGV), reportOnly("crash reported: access violation \\(SIGSEGV\\)"));
}

TEST_F(CrashTest, RemovedFilterReportsNothing)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            platform::crash::setFilter(nullptr);
            std::abort();
        },
        diedOf(SIGABRT), sanitized ? "" : "^$");
}

} // namespace
