// The real program: a second instance hands its job over, a killed one blocks nothing.

#include "jobs/filelistwindow.h"
#include "resources/artwork.h"
#include "scratch/scratchfolder.h"
#include "shell/handoff.h"
#include "shell/mainwindow.h"
#include "shell/singleinstance.h"

#include "platform/engineslot.h"
#include "platform/sharedblock.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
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

// The hand-off block's file; the running instance makes it afresh at its start.
QString blockFile()
{
    std::string error;
    const auto folder = platform::engineslot::runtimeFolder(error);
    EXPECT_TRUE(folder) << error;
    return QString::fromStdString((*folder / handoff::kBlockKey).string());
}

// The last byte of the block, which no hand-off text reaches; nothing while there is none.
std::optional<char> blockMark()
{
    QFile file(blockFile());
    if (!file.open(QIODevice::ReadOnly) || file.size() < handoff::kBlockSize)
        return std::nullopt;
    file.seek(handoff::kBlockSize - 1);
    return file.read(1).at(0);
}

void markBlock()
{
    QFile file(blockFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(handoff::kBlockSize - 1);
    file.write("x", 1);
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
        EXPECT_TRUE(list->containsFile(folder.filePath(name))) << i;
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x"))));
}

TEST(SecondInstances, APathThatDoesNotFitIsRefusedNotCut)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const InstanceLock lock;
    ASSERT_TRUE(lock.isHeld());
    platform::SharedBlock block;
    std::string error;
    ASSERT_EQ(block.open(handoff::kBlockKey, handoff::kBlockSize,
                         platform::SharedBlock::Open::Create, error),
              platform::SharedBlock::Result::Opened)
        << error;

    auto second = start(stagedProgram(), {QStringLiteral("2"),
                                          QStringLiteral("/") + QString(1100, QLatin1Char('a'))});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_EQ(block.data()[0], '\0');
}

// Starts the program as the first process of a process namespace of its own, so that every
// start gets the same process id, and the program dies with the namespace's starter.
std::unique_ptr<QProcess> startInNamespace(const QString& program)
{
    return start(QStringLiteral("unshare"),
                 {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                  QStringLiteral("--kill-child=SIGKILL"), program});
}

TEST(FirstInstance, AKilledInstanceDoesNotBlockTheNextStart)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("config.ini"), "[state]\r\nfirst=102\r\n");
    const QString program = programCopy();

    // Once as an ordinary process, once as the same process id as the killed one: a later
    // start that happens to get the dead owner's id must not take the lock for a live one.
    for (const bool sameProcessId : {false, true}) {
        SCOPED_TRACE(sameProcessId ? "same process id" : "new process id");
        if (sameProcessId &&
            QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("--pid"), QStringLiteral("--fork"),
                               QStringLiteral("--mount-proc"), QStringLiteral("true")}) != 0) {
            std::cout << "no process namespaces here: the same-id case is left out\n";
            continue;
        }
        const auto launch = [&] {
            return sameProcessId ? startInNamespace(program) : start(program, {});
        };
        auto killed = launch();
        ASSERT_TRUE(QTest::qWaitFor([] { return blockMark().has_value(); }, 20000));
        killed->kill();
        ASSERT_TRUE(killed->waitForFinished(5000));
        markBlock(); // the dead instance's block, told apart from the next one's

        auto next = launch();
        // The next start becomes the running instance with a block of its own...
        ASSERT_TRUE(QTest::qWaitFor([&] { return blockMark() == '\0'; }, 20000));
        // ...and empties the block as it reads it: two hand-overs in a row only both succeed
        // when it takes the first.
        for (int i = 0; i < 2; ++i) {
            auto second = start(program, {});
            ASSERT_TRUE(second->waitForFinished(15000));
            EXPECT_EQ(second->exitCode(), 0) << i;
        }
        EXPECT_EQ(next->state(), QProcess::Running);
        next->kill();
        next->waitForFinished(5000);
        handoff::discardStaleBlock();
    }
}

} // namespace
