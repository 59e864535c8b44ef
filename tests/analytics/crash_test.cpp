// A real crash of a real program reaches the collector exactly once, whether the collector
// is up at the crash or only at the next start.
#include <collector.h>

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <fstream>

using namespace testing_collector;

namespace {

QProcess::ExitStatus runProgram(const std::string& url, const char* mode)
{
    QProcess program;
    program.start(QStringLiteral(CRASHING_PROGRAM),
                  {QString::fromStdString(url), QString::fromLatin1(mode)});
    EXPECT_TRUE(program.waitForFinished(30000));
    return program.exitStatus();
}

int crashReports(const loopback::Server& server)
{
    return countEvents(receivedEvents(server), "AppCrashed");
}

} // namespace

TEST(CrashReport, SentAtOnceWhenTheCollectorIsUp)
{
    if (kSanitizerOwnsFaults)
        GTEST_SKIP() << "a sanitizer build handles faults itself";
    ScratchHome home;
    loopback::Server server;
    server.setReply("/sa", loopback::Reply());
    EXPECT_EQ(runProgram(server.url("/sa"), "crash"), QProcess::CrashExit);
    EXPECT_EQ(crashReports(server), 1);
    const auto events = receivedEvents(server);
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back()["properties"]["app_crashed_reason"].asString().find("SIGSEGV"),
              std::string::npos);
    EXPECT_EQ(runProgram(server.url("/sa"), "quiet"), QProcess::NormalExit);
    EXPECT_EQ(crashReports(server), 1);
}

TEST(CrashReport, StagedWhenTheCollectorIsDownAndSentAtTheNextStart)
{
    if (kSanitizerOwnsFaults)
        GTEST_SKIP() << "a sanitizer build handles faults itself";
    ScratchHome home;
    loopback::Server server;
    loopback::Reply down;
    down.status = 503;
    server.setReply("/sa", down);
    EXPECT_EQ(runProgram(server.url("/sa"), "crash"), QProcess::CrashExit);
    server.clearRequests();
    server.setReply("/sa", loopback::Reply());
    EXPECT_EQ(runProgram(server.url("/sa"), "quiet"), QProcess::NormalExit);
    EXPECT_EQ(crashReports(server), 1);
    EXPECT_EQ(runProgram(server.url("/sa"), "quiet"), QProcess::NormalExit);
    EXPECT_EQ(crashReports(server), 1);
}

TEST(ProgramFiles, SetIniNamesTheIdentityFileWhole)
{
    ScratchHome home;
    const auto programDir = home.root() / "program";
    std::filesystem::create_directories(programDir);
    std::filesystem::copy_file(CRASHING_PROGRAM, programDir / "program");
    // A path well beyond 127 characters, written with Windows separators.
    std::string named = (home.root() / "records").string();
    while (named.size() < 200)
        named += "/a-rather-long-folder-name";
    named += "/analytics.ini";
    std::string windowsStyle = named;
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    {
        std::ofstream setIni(programDir / "Set.ini");
        setIni << "[Install]\nZOZazurerIreravizaIni=" << windowsStyle << "\n";
    }

    QProcess program;
    program.start(QString::fromStdString((programDir / "program").string()),
                  {QStringLiteral("http://127.0.0.1:1/sa"), QStringLiteral("quiet")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_TRUE(std::filesystem::exists(named));
    const auto folder = std::filesystem::path(named).parent_path();
    EXPECT_TRUE(std::filesystem::exists(folder / "Plotwise_CXSLog.txt"));
    EXPECT_FALSE(std::filesystem::exists(home.dataDir("Plotwise")));
}
