// A program killed or terminated during a batch leaves nothing behind: its converters end with
// it, and no file that held their output is left in any folder.
#include "jobs_fixture.h"

#include "jobs/filelistwindow.h"

#include "platform/engineslot.h"
#include "scratch/scratchfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

using fixture::program;

namespace {

constexpr char kPlayVariable[] = "LEFTOVERS_TEST_PLAY";
constexpr int kRows = 5;

// The processes that run `executable`.
int processesRunning(const QString& executable)
{
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() > 0 &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == wanted)
            ++count;
    }
    return count;
}

// The capture files in the folders where they could lie.
QStringList captureFiles()
{
    QStringList found;
    std::string error;
    QStringList folders{QDir::tempPath()};
    if (const auto runtime = platform::engineslot::runtimeFolder(error))
        folders << QString::fromStdString(runtime->string());
    for (const QString& folder : folders)
        found << QDir(folder).entryList({QStringLiteral("plotwise-output-*")}, QDir::Files);
    return found;
}

} // namespace

// The program under test: starts a batch of converters that print and then wait for ever, says
// so, and runs until it is killed.
TEST(LeftoversPlay, BatchThatRunsUntilKilled)
{
    if (qEnvironmentVariableIsEmpty(kPlayVariable))
        GTEST_SKIP() << "run by the leftovers test only";
    QWidget window;
    filelistwindow list(1, &window);
    QStringList sources;
    for (int i = 0; i < kRows; ++i)
        sources << fixture::writeSource(QStringLiteral("in/p%1.dwg").arg(i));
    list.addFiles(sources);
    list.on_beginconvert_clicked();
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    QTest::qWait(600000);
}

TEST(Leftovers, AKilledOrTerminatedProgramLeavesNoConverterAndNoCapture)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // Long-lived converters: without the tie they would outlive the test's checks by far.
    qputenv("SCRIPTED_LIFETIME_MS", "120000");
    fixture::installConverter("tools/verwright.exe", "print converting;hang");
    const QString converter = program("tools/verwright.exe");
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "terminated");
        QProcess played;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPlayVariable), QStringLiteral("1"));
        played.setProcessEnvironment(environment);
        played.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        played.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=LeftoversPlay.*")});
        ASSERT_TRUE(played.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return processesRunning(converter) == kRows; }, 30000))
            << processesRunning(converter) << " converters run";
        // Their output goes to files that have no name even while they run.
        EXPECT_TRUE(captureFiles().isEmpty()) << captureFiles().join(' ').toStdString();

        ::kill(static_cast<pid_t>(played.processId()), signal);
        ASSERT_TRUE(played.waitForFinished(10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return processesRunning(converter) == 0; }, 5000))
            << processesRunning(converter) << " converters outlived their program";
        EXPECT_TRUE(captureFiles().isEmpty()) << captureFiles().join(' ').toStdString();
    }
}
