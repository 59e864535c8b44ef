// The real program: a second instance hands its job over, a killed one blocks nothing.

#include "jobs/filelistwindow.h"
#include "resources/artwork.h"
#include "scratch/scratchfolder.h"
#include "shell/handoff.h"
#include "shell/mainwindow.h"
#include "shell/singleinstance.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSharedMemory>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

QString stagedProgram()
{
    return QString::fromUtf8(PLOTWISE_STAGE_DIR "/Plotwise");
}

// The program in the scratch folder, so that it finds its settings there.
QString programCopy()
{
    const QString copy = scratch::programFolder().filePath(QStringLiteral("Plotwise"));
    std::error_code error;
    std::filesystem::create_hard_link(stagedProgram().toStdString(), copy.toStdString(), error);
    if (error) {
        EXPECT_TRUE(QFile::copy(stagedProgram(), copy));
    }
    return copy;
}

std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments,
                                const QString& folder = {})
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!folder.isEmpty())
        process->setWorkingDirectory(folder);
    process->start(program, arguments);
    EXPECT_TRUE(process->waitForStarted(5000));
    return process;
}

// The process that holds the instance lock, 0 when none does.
qint64 lockOwner()
{
    QLockFile lock(InstanceLock::defaultPath());
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

bool blockExists()
{
    QSharedMemory block(QString::fromLatin1(handoff::kBlockKey));
    return block.attach(QSharedMemory::ReadOnly);
}

TEST(SecondInstances, TwentyAtOnceGiveTwentyRows)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // This test process plays the running instance.
    const InstanceLock lock;
    ASSERT_TRUE(lock.isHeld());
    plotwise::initArtwork();
    MainWindow window;
    window.show();

    const QDir folder(scratch::programFolder().filePath(QStringLiteral("drawings")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    std::vector<std::unique_ptr<QProcess>> seconds;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("图 %1 \"q\" $(touch x) 'a'.dwg").arg(i);
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        seconds.push_back(start(stagedProgram(), {QStringLiteral("2"), name}, folder.path()));
    }
    for (auto& second : seconds) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
    }
    filelistwindow* list = window.fileList(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->rowCount() == 20; }, 5000)) << list->rowCount();
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("图 %1 \"q\" $(touch x) 'a'.dwg").arg(i);
        EXPECT_TRUE(list->containsFile(QDir::toNativeSeparators(folder.filePath(name)))) << i;
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x"))));
}

TEST(SecondInstances, APathThatDoesNotFitIsRefusedNotCut)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const InstanceLock lock;
    ASSERT_TRUE(lock.isHeld());
    QSharedMemory block(QString::fromLatin1(handoff::kBlockKey));
    ASSERT_TRUE(block.create(handoff::kBlockSize));
    std::memset(block.data(), 0, handoff::kBlockSize);

    auto second = start(stagedProgram(), {QStringLiteral("2"),
                                          QStringLiteral("/") + QString(1100, QLatin1Char('a'))});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_EQ(static_cast<const char*>(block.constData())[0], '\0');
}

TEST(FirstInstance, AKilledInstanceDoesNotBlockTheNextStart)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("config.ini"), "[state]\r\nfirst=102\r\n");
    const QString program = programCopy();

    auto killed = start(program, {});
    ASSERT_TRUE(QTest::qWaitFor(blockExists, 20000));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(5000));

    auto next = start(program, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lockOwner() == next->processId(); }, 10000));
    // The next start becomes the running instance and empties the block as it reads it: two
    // hand-overs in a row only both succeed when it takes the first.
    for (int i = 0; i < 2; ++i) {
        auto second = start(program, {});
        ASSERT_TRUE(second->waitForFinished(15000));
        EXPECT_EQ(second->exitCode(), 0) << i;
    }
    EXPECT_EQ(next->state(), QProcess::Running);
    next->kill();
    next->waitForFinished(5000);
    handoff::discardStaleBlock(); // the killed instance's block would outlive the test
}

} // namespace
