#include "platform/crash.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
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

void writeThroughNull()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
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
            writeThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "^crash reported: access violation \\(SIGSEGV\\)\n$");
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "^crash reported: abort \\(SIGABRT\\)\n$");
}

TEST_F(CrashTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            std::exit(recurseForever(0));
        },
        ::testing::KilledBySignal(SIGSEGV), "^crash reported: access violation \\(SIGSEGV\\)\n$");
}

TEST_F(CrashTest, AFaultInsideTheHandlerEndsTheProcessWithoutASecondReport)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportThenAbort);
            writeThroughNull();
        },
        ::testing::KilledBySignal(SIGABRT), "^crash reported: access violation \\(SIGSEGV\\)\n$");
}

TEST_F(CrashTest, FaultsOnTwoThreadsGiveOneReport)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            std::thread other(writeThroughNull);
            writeThroughNull();
            other.join();
        },
        ::testing::KilledBySignal(SIGSEGV), "^crash reported: access violation \\(SIGSEGV\\)\n$");
}

TEST_F(CrashTest, RemovedFilterReportsNothing)
{
    EXPECT_EXIT(
        {
            platform::crash::setFilter(reportToStderr);
            platform::crash::setFilter(nullptr);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "^$");
}

} // namespace
