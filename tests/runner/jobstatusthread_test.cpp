#include "archive_fixture.h"
#include "qtprinters.h"
#include "runner/jobstatusthread.h"

#include "platform/engineslot.h"
#include "platform/sharedblock.h"
#include "scratch/scratchfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using runner::ConverterRun;
using runner::PollMode;
using runner::TaskEvent;
using runner::TaskResult;

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A thread with its statuses and task events recorded.
class WatchedThread
{
public:
    WatchedThread()
    {
        QObject::connect(&thread, &JobStatusThread::UpdateJobStatus, &thread,
                         [this](int status, const QString& text) {
                             statuses.push_back({status, text});
                         });
        QObject::connect(&thread, &JobStatusThread::taskEnded, &thread,
                         [this](const TaskEvent& event) { tasks.push_back(event); });
        thread.start();
    }

    bool waitForEnd(int ms = 10000)
    {
        return QTest::qWaitFor(
            [this] {
                return !statuses.empty() && !tasks.empty() &&
                       (statuses.back().first == 5 || statuses.back().first == 6 ||
                        statuses.back().first == 10);
            },
            ms);
    }

    int finalStatus() const { return statuses.empty() ? -1 : statuses.back().first; }

    JobStatusThread thread;
    std::vector<std::pair<int, QString>> statuses;
    std::vector<TaskEvent> tasks;
};

class JobThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qunsetenv("SCRIPTED_ARGS");
    }
    void TearDown() override { qunsetenv("SCRIPTED_SCRIPT"); }

    QString path(const QString& name) const { return dir.filePath(name); }

    ConverterRun converter(PollMode mode, const QString& script)
    {
        qputenv("SCRIPTED_SCRIPT", script.toUtf8());
        ConverterRun run;
        run.program = QStringLiteral(SCRIPTED_CONVERTER);
        run.mode = mode;
        run.progressFile = mode == PollMode::OutputSize ? path("out.pdf") : path("state");
        run.resultFile = mode == PollMode::PageRenderer ? path("images") : path("out.pdf");
        run.resultIsFolder = mode == PollMode::PageRenderer;
        run.arguments = QStringList{path("in.dwg"), path("out.pdf"), path("state")};
        if (mode == PollMode::PageRenderer || mode == PollMode::VersionStep) {
            run.dataFile = path("intermediate");
            writeFile(run.dataFile, "data");
        }
        return run;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(JobThreadTest, StepModeFollowsTheStepFileAndEndsOnlyWithTheProcess)
{
    WatchedThread watched;
    ConverterRun run = converter(PollMode::Steps, "write $3 step=1;waitfile " + path("go") +
                                                      ";write $3 step=3\\nfilesize=2048"
                                                      ";output $2 10;waitfile " +
                                                      path("go2") + ";exit 2");
    watched.thread.startRun(run, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !watched.statuses.empty() && watched.statuses.back().first == 1; }));
    writeFile(path("go"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.statuses.back().first == 3; }));
    EXPECT_EQ(watched.statuses.back().second, "60%/2.00KB");
    QTest::qWait(100); // exit code 0 of a running process decides nothing
    EXPECT_TRUE(watched.thread.isActive());
    writeFile(path("go2"), "");
    ASSERT_TRUE(watched.waitForEnd());
    EXPECT_EQ(watched.statuses.back(), std::make_pair(5, QString("100%")));
    ASSERT_EQ(watched.tasks.size(), 1u);
    EXPECT_EQ(watched.tasks[0].result, TaskResult::Success);
    EXPECT_EQ(watched.tasks[0].mode, 1);
    EXPECT_FALSE(QFile::exists(path("state")));
    EXPECT_FALSE(watched.thread.isActive());
}

TEST_F(JobThreadTest, EveryWayAConverterEnds)
{
    struct Case
    {
        const char* name;
        PollMode mode;
        int kind;
        QString script;
        int status;
        TaskResult result;
    };
    const QString writeOut = "output $2 100;";
    const QString pages = "mkdir " + QString("$after(-o)") + ";";
    const std::vector<Case> cases = {
        {"step exit 2", PollMode::Steps, 1, writeOut + "exit 2", 5, TaskResult::Success},
        {"step exit 0", PollMode::DwgDxfSteps, 5, writeOut + "exit 0", 5, TaskResult::Success},
        {"step exit 1", PollMode::Steps, 1, writeOut + "exit 1", 6, TaskResult::Failed},
        {"step exit 3", PollMode::Steps, 1, writeOut + "exit 3", 6, TaskResult::Failed},
        {"step unlisted exit 7", PollMode::Steps, 1, writeOut + "exit 7", 6, TaskResult::Failed},
        {"step crash", PollMode::Steps, 1, writeOut + "crash", 6, TaskResult::Failed},
        {"step success without output", PollMode::Steps, 1, "exit 2", 6, TaskResult::Failed},
        {"step success with empty output", PollMode::Steps, 1, "output $2 0;exit 2", 6,
         TaskResult::Failed},
        {"step step file says 5 then fails", PollMode::Steps, 1, "write $3 step=5;sleep 100;exit 1",
         6, TaskResult::Failed},
        {"waiting for a key", PollMode::Steps, 1,
         writeOut + "print Error\\r\\nPress ENTER to exit...\\r\\n;hang", 6, TaskResult::Failed},
        {"size exit 0", PollMode::OutputSize, 8, writeOut + "exit 0", 5, TaskResult::Success},
        {"size exit 1", PollMode::OutputSize, 8, writeOut + "exit 1", 6, TaskResult::Failed},
        {"size exit 10 after the end", PollMode::OutputSize, 8, writeOut + "exit 10", 6,
         TaskResult::Failed},
        {"size exit 2 of the pdf kind", PollMode::OutputSize, 2, writeOut + "exit 2", 5,
         TaskResult::Success},
        {"size exit 2 of another kind", PollMode::OutputSize, 3, writeOut + "exit 2", 6,
         TaskResult::Failed},
        {"size crash", PollMode::OutputSize, 2, writeOut + "crash", 6, TaskResult::Failed},
        {"renderer exit 2", PollMode::PageRenderer, 3,
         "mkdir " + path("images") + ";output " + path("images/1.png") + " 5;exit 2", 10,
         TaskResult::Success},
        {"renderer exit 0", PollMode::PageRenderer, 3,
         "mkdir " + path("images") + ";output " + path("images/1.png") + " 5;exit 0", 10,
         TaskResult::Success},
        {"renderer without pages", PollMode::PageRenderer, 3, "exit 2", 6, TaskResult::Failed},
        {"renderer exit 1", PollMode::PageRenderer, 3, "exit 1", 6, TaskResult::Failed},
        {"version step exit 1", PollMode::VersionStep, 10, writeOut + "exit 1", 5,
         TaskResult::Success},
        {"version step exit 2", PollMode::VersionStep, 10, writeOut + "exit 2", 5,
         TaskResult::Success},
        {"version step exit 3", PollMode::VersionStep, 10, writeOut + "exit 3", 6,
         TaskResult::Failed},
        {"version step exit 9", PollMode::VersionStep, 10, writeOut + "exit 9", 6,
         TaskResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("images")).removeRecursively();
        QFile::remove(path("out.pdf"));
        WatchedThread watched;
        watched.thread.startRun(converter(c.mode, c.script), c.kind);
        ASSERT_TRUE(watched.waitForEnd());
        EXPECT_EQ(watched.finalStatus(), c.status);
        ASSERT_EQ(watched.tasks.size(), 1u);
        EXPECT_EQ(watched.tasks[0].result, c.result);
        if (c.mode == PollMode::PageRenderer || c.mode == PollMode::VersionStep) {
            EXPECT_FALSE(QFile::exists(path("intermediate")));
        }
        EXPECT_EQ(watched.thread.currentMode(), c.mode == PollMode::PageRenderer  ? 0
                                                : c.mode == PollMode::VersionStep ? 2
                                                                                  : int(c.mode));
    }
}

TEST_F(JobThreadTest, AConverterThatCannotStartFailsItsRow)
{
    for (PollMode mode :
         {PollMode::Steps, PollMode::OutputSize, PollMode::PageRenderer, PollMode::VersionStep}) {
        WatchedThread watched;
        ConverterRun run = converter(mode, "exit 0");
        run.program = path("no such converter.exe");
        watched.thread.startRun(run, 1);
        ASSERT_TRUE(watched.waitForEnd());
        EXPECT_EQ(watched.finalStatus(), 6);
        EXPECT_EQ(watched.tasks.at(0).result, TaskResult::Failed);
    }
}

TEST_F(JobThreadTest, PageProgressAndFailureTextOfTheRenderer)
{
    WatchedThread watched;
    watched.thread.startRun(
        converter(PollMode::PageRenderer,
                  "write $3 currpage=2\\ntotalpage=5;waitfile " + path("go") + ";exit 1"),
        3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !watched.statuses.empty() && watched.statuses.back().second == "2/5"; }));
    EXPECT_EQ(watched.statuses.back().first, 4);
    writeFile(path("go"), "");
    ASSERT_TRUE(watched.waitForEnd());
    EXPECT_EQ(watched.statuses.back(), std::make_pair(6, QString("2/5")));
}

TEST_F(JobThreadTest, OutputSizeIsReportedWhileTheFileGrows)
{
    WatchedThread watched;
    watched.thread.startRun(converter(PollMode::OutputSize, "waitfile " + path("go") +
                                                                ";output $2 1048576;waitfile " +
                                                                path("go2") + ";exit 0"),
                            2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watched.statuses.empty(); }));
    EXPECT_EQ(watched.statuses.back(), std::make_pair(1, QString("20%")));
    writeFile(path("go"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.statuses.back().second == "60%/1.00MB"; }));
    EXPECT_EQ(watched.statuses.back().first, 3);
    writeFile(path("go2"), "");
    ASSERT_TRUE(watched.waitForEnd());
    EXPECT_EQ(watched.finalStatus(), 5);
}

TEST_F(JobThreadTest, StopCancelsOnceAndEndsTheConverter)
{
    WatchedThread watched;
    watched.thread.startRun(converter(PollMode::Steps, "write $3 step=2;waitfile " + path("go") +
                                                           ";output " + path("late") + " 1;exit 2"),
                            1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !watched.statuses.empty() && watched.statuses.back().first == 2; }));
    watched.thread.stopJob();
    EXPECT_FALSE(watched.thread.isActive());
    ASSERT_EQ(watched.tasks.size(), 1u);
    EXPECT_EQ(watched.tasks[0].result, TaskResult::Cancelled);
    writeFile(path("go"), "");
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("late"))); // the converter is gone
    EXPECT_EQ(watched.tasks.size(), 1u);
    EXPECT_EQ(watched.statuses.back().first, 2); // the row keeps its last progress

    // Restart at once with the same thread.
    watched.thread.startRun(converter(PollMode::Steps, "output $2 4;exit 2"), 1);
    ASSERT_TRUE(watched.waitForEnd());
    EXPECT_EQ(watched.finalStatus(), 5);
    EXPECT_EQ(watched.tasks.back().result, TaskResult::Success);
}

TEST_F(JobThreadTest, AnUnwatchedRunReportsItsEndAndARestartEndsIt)
{
    WatchedThread watched;
    // A stopped PDF to ZID run is left running: its end still sends its task event.
    watched.thread.startRun(
        converter(PollMode::OutputSize, "waitfile " + path("go") + ";output $2 3;exit 0"), 4);
    QTest::qWait(50);
    watched.thread.setActive(0);
    writeFile(path("go"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watched.tasks.empty(); }));
    EXPECT_EQ(watched.tasks[0].result, TaskResult::Success);

    // One left running is ended by the next start and reports nothing.
    watched.thread.startRun(converter(PollMode::OutputSize, "hang"), 4);
    QTest::qWait(50);
    watched.thread.setActive(0);
    watched.thread.startRun(converter(PollMode::OutputSize, "output $2 3;exit 0"), 4);
    ASSERT_TRUE(watched.waitForEnd());
    EXPECT_EQ(watched.tasks.size(), 2u);
    EXPECT_EQ(watched.tasks.back().result, TaskResult::Success);
}

TEST_F(JobThreadTest, DeletingTheThreadEndsItsConverter)
{
    auto watched = std::make_unique<WatchedThread>();
    watched->thread.startRun(
        converter(PollMode::Steps, "waitfile " + path("go") + ";output " + path("late") + " 1"), 1);
    QTest::qWait(50);
    watched.reset();
    writeFile(path("go"), "");
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("late")));
}

TEST_F(JobThreadTest, ReadsTheDataFileForTheUpload)
{
    JobStatusThread thread;
    QByteArray received;
    int calls = 0;
    QObject::connect(&thread, &JobStatusThread::httpUpload, &thread, [&](char* data, int size) {
        received = QByteArray(data, size);
        delete[] data;
        ++calls;
    });
    writeFile(path("share.dwg"), QByteArray(70000, 's'));
    thread.setMode(4);
    thread.setDataFile(path("share.dwg"));
    thread.setReadRequest(1);
    thread.start();
    thread.setActive(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }));
    EXPECT_EQ(received, QByteArray(70000, 's'));
    QTest::qWait(100);
    EXPECT_EQ(calls, 1);
    thread.setDataFile(path("missing"));
    thread.setReadRequest(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(JobThreadTest, FontPackIsMarkedOnlyAfterAFullUnpack)
{
    const QString app = path("app");
    struct Case
    {
        const char* name;
        std::vector<ArchiveItem> items;
        bool installed;
    } cases[] = {
        {"good pack", {{"fonts/simsun.ttc", "font"}}, true},
        {"pack with an escaping entry", {{"fonts/a.shx", "a"}, {"../../evil", "x"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(app).removeRecursively();
        QDir().mkpath(app + "/output");
        ASSERT_TRUE(write7z(app + "/output/fontsadvance.7z", c.items));
        JobStatusThread thread;
        thread.setApplicationDir(app);
        std::vector<bool> installed;
        QObject::connect(&thread, &JobStatusThread::installfonts, &thread,
                         [&](bool done) { installed.push_back(done); });
        thread.start();
        thread.setMode(6);
        thread.setActive(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !installed.empty(); }, 5000));
        EXPECT_EQ(installed.at(0), c.installed);
        EXPECT_EQ(QFile::exists(app + "/tools/success.ini"), c.installed);
        EXPECT_FALSE(thread.isActive());
        EXPECT_FALSE(QFile::exists(path("evil")));
    }
}

TEST_F(JobThreadTest, UpdatePackUnpacksBesideTheProgramFolder)
{
    const QString app = path("install/Plotwise");
    QDir().mkpath(app);
    ASSERT_TRUE(write7z(app + "/cadupdate.7z", {{"CorvexTechUpdate.exe", "updater"}}));
    JobStatusThread thread;
    thread.setApplicationDir(app);
    int updates = 0;
    QObject::connect(&thread, &JobStatusThread::updateversion, &thread, [&] { ++updates; });
    thread.start();
    thread.setMode(7);
    thread.setActive(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates == 1; }, 5000));
    EXPECT_TRUE(QFile::exists(path("install/cadupdate/CorvexTechUpdate.exe")));

    writeFile(app + "/cadupdate.7z", "not an archive");
    thread.setActive(1);
    QTest::qWait(300);
    EXPECT_EQ(updates, 1);
}

TEST_F(JobThreadTest, HandOffBlockRaisesEachJobOnceEvenAfterAKilledInstance)
{
    // The block lives in the user's runtime folder: a scratch folder keeps it private.
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // A block that a killed instance left behind.
    platform::SharedBlock leftOver;
    std::string error;
    ASSERT_EQ(leftOver.open("plotwisesm", 1024, platform::SharedBlock::Open::Create, error),
              platform::SharedBlock::Result::Opened)
        << error;
    std::memcpy(leftOver.data(), "stale", 6);

    auto thread = std::make_unique<JobStatusThread>();
    QStringList jobs;
    QObject::connect(thread.get(), &JobStatusThread::RecvJob, thread.get(),
                     [&](const QString& job) { jobs << job; });
    thread->setMode(9);
    thread->start();
    thread->setActive(1);
    QTest::qWait(100);
    EXPECT_EQ(jobs.count(), 0); // what the dead instance left is not a job

    const QByteArray job = QString("1,/home/u/图纸 a/$(rm -rf x) \"q\".dwg").toLocal8Bit();
    ASSERT_TRUE(leftOver.lock());
    std::memcpy(leftOver.data(), job.constData(), job.size() + 1);
    leftOver.unlock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.isEmpty(); }, 2000));
    QTest::qWait(100);
    ASSERT_EQ(jobs.count(), 1);
    EXPECT_EQ(jobs.at(0), QString::fromLocal8Bit(job));
    EXPECT_EQ(leftOver.data()[0], '\0');
    thread.reset();
}

TEST(JobThreadLifecycle, StopWithoutLoopAndSetActiveTwice)
{
    JobStatusThread never;
    never.stopAndWait(); // returns at once

    JobStatusThread thread;
    EXPECT_EQ(thread.setActive(0), 0);
    EXPECT_EQ(thread.setActive(1), 1);
    EXPECT_EQ(thread.setActive(1), 0);
}

TEST_F(JobThreadTest, IdleThreadsHoldNoThreadOfTheSystem)
{
    const auto systemThreads = [] {
        return QDir(QStringLiteral("/proc/self/task"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    };
    const int before = systemThreads();
    // Started by their owners as rows start theirs, a hundred idle threads leave their loops.
    std::vector<std::unique_ptr<WatchedThread>> threads;
    for (int i = 0; i < 100; ++i)
        threads.push_back(std::make_unique<WatchedThread>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return systemThreads() <= before; }, 5000))
        << systemThreads() - before << " idle threads still run";

    // A job brings its loop back, whatever the mode, and it leaves again once the job is decided;
    // the next job finds it again.
    for (const PollMode mode : {PollMode::Steps, PollMode::OutputSize}) {
        WatchedThread& watched = *threads.front();
        watched.statuses.clear();
        watched.tasks.clear();
        watched.thread.startRun(
            converter(mode, "output $2 10;exit " + QString(mode == PollMode::Steps ? "2" : "0")),
            2);
        ASSERT_TRUE(watched.waitForEnd());
        EXPECT_EQ(watched.finalStatus(), 5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return systemThreads() <= before; }, 5000));
    }
    // The converter's output went to a file of its own that lost its name at once.
    std::string error;
    const auto runtime = platform::engineslot::runtimeFolder(error);
    ASSERT_TRUE(runtime) << error;
    for (const QString& folder : {QDir::tempPath(), QString::fromStdString(runtime->string())})
        EXPECT_TRUE(QDir(folder).entryList({"plotwise-output-*"}).isEmpty())
            << folder.toStdString();
}
