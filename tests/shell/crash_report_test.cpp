// The real program, crashed for real: its crash filter reports the crash to the collector,
// exactly once, and the next start sends no second report.

#include <collector.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace testing_collector;

namespace {

class ProgramCrash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        server.setReply("/sa", loopback::Reply());
        const std::filesystem::path dir = folder.path().toStdString();
        std::filesystem::copy_file(PLOTWISE_STAGE_DIR "/Plotwise", dir / "Plotwise");
        // Past the first-run guide, and the collector on this machine.
        std::ofstream(dir / "config.ini") << "[state]\r\nfirst=102\r\n";
        std::ofstream(dir / "services.ini")
            << "[Hosts]\r\ncollector=" << server.baseUrl() << "\r\n";
        std::filesystem::create_directories(dir / "tmp");
    }

    // Starts the program and waits until its launch has reached the collector.
    std::unique_ptr<QProcess> startProgram(int launchesBefore)
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Its own instance lock, whatever else runs on this machine.
        environment.insert("TMPDIR", folder.filePath("tmp"));
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(folder.path());
        program->start(folder.filePath("Plotwise"), QStringList());
        EXPECT_TRUE(program->waitForStarted(5000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return countEvents(receivedEvents(server), "CxEventLaunch") > launchesBefore; },
            30000));
        return program;
    }

    ScratchHome home;
    QTemporaryDir folder;
    loopback::Server server;
};

TEST_F(ProgramCrash, IsReportedExactlyOnce)
{
    if (kSanitizerOwnsFaults)
        GTEST_SKIP() << "a sanitizer build handles faults itself";

    auto program = startProgram(0);
    ASSERT_EQ(program->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program->processId()), SIGSEGV);
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(countEvents(receivedEvents(server), "AppCrashed"), 1);

    // A normal run afterwards sends its launch, and no crash again.
    auto second = startProgram(1);
    second->terminate();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(countEvents(receivedEvents(server), "AppCrashed"), 1);
}

} // namespace
