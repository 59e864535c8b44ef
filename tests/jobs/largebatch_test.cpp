// A batch of a thousand rows: every converter runs at once, each costs one descriptor while
// it runs and none afterwards, and an idle row costs none.
#include "jobs_fixture.h"

#include "jobs/filelistwindow.h"
#include "jobs/progresswindow.h"

#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

using fixture::program;

namespace {

int openFiles()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
        .size();
}

} // namespace

TEST(LargeBatch, AThousandRowsConvertWithoutRunningOutOfDescriptors)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a thousand converters built for the thread sanitizer need more memory and "
                    "time than a test machine has";
#endif
    // Beside the test binary rather than in a scratch copy: the test runs alone (see its
    // CMake entry) and may take longer than a scratch run allows on a loaded machine.
    struct ProgramFolderCleanup
    {
        ~ProgramFolderCleanup()
        {
            for (const char* folder : {"tools", "state", "output", "out", "in", "args"})
                QDir(program(folder)).removeRecursively();
            QFile::remove(program("convert.ini"));
            QFile::remove(program("go"));
        }
    } cleanup;
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    // Every converter holds on until all of them run at once, however long the starts take:
    // on a loaded machine or in a sanitizer build a thousand starts take minutes.
    qputenv("SCRIPTED_LIFETIME_MS", "600000");
    fixture::installConverter("tools/plotweaver.exe",
                              "waitfile " + program("go") + ";output $2 3;exit 0");
    QWidget window;
    filelistwindow list(8, &window);
    QStringList sources;
    for (int i = 0; i < 1000; ++i)
        sources << fixture::writeSource(QString("in/p%1.dwg").arg(i));
    QElapsedTimer clock;
    clock.start();
    list.addFiles(sources);
    ASSERT_EQ(list.rowCount(), 1000);
    const qint64 added = clock.restart();
    const int before = openFiles();
    list.on_beginconvert_clicked();
    const qint64 started = clock.restart();
    QTest::qWait(500); // every start has reported itself
    const int running = openFiles() - before;
    scratch::writeProgramFile("go", "");
    ASSERT_TRUE(fixture::waitUntilIdle(list, 300000));
    int done = 0;
    for (int i = 0; i < list.rowCount(); ++i)
        done += list.progressAt(i)->statusText() == "100%";
    EXPECT_EQ(done, 1000);
    // One descriptor per running converter, none for an idle row, none left afterwards; the
    // few that Qt itself opens meanwhile (timers, a font) are allowed for both counts.
    constexpr int qtOwn = 5;
    EXPECT_LE(running, 1000 + qtOwn);
    EXPECT_LE(openFiles() - before, qtOwn);
    std::cout << "rows added in " << added << " ms, started in " << started << " ms, ended in "
              << clock.elapsed() << " ms; descriptors while they ran: " << running << "\n";
}

TEST(LargeBatch, TenThousandRowsAppearStartAndCloseInTime)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "ten thousand converters of a sanitizer build take more than a test run";
#endif
    struct ProgramFolderCleanup
    {
        ~ProgramFolderCleanup()
        {
            for (const char* folder : {"tools", "state", "output", "out", "many"})
                QDir(program(folder)).removeRecursively();
            QFile::remove(program("convert.ini"));
        }
    } cleanup;
    const auto systemThreads = [] {
        return QDir(QStringLiteral("/proc/self/task"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    };
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    fixture::installConverter("tools/plotweaver.exe", "output $2 3;exit 0");
    QStringList sources;
    QDir().mkpath(program("many"));
    for (int i = 0; i < 10000; ++i) {
        sources << program(QString("many/p%1.dwg").arg(i));
        QFile file(sources.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    window.resize(1129, 719);
    auto* list = new filelistwindow(8, &window);
    list->setGeometry(202, 61, 1129 - 203, 719 - 62);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int threadsBefore = systemThreads();

    QElapsedTimer clock;
    clock.start();
    list->addFiles(sources);
    QCoreApplication::processEvents(); // laid out and painted
    const qint64 added = clock.restart();
    ASSERT_EQ(list->rowCount(), 10000);
    EXPECT_LE(systemThreads(), threadsBefore) << "idle rows hold threads";

    list->on_beginconvert_clicked();
    ASSERT_TRUE(fixture::waitUntilIdle(*list, 600000));
    const qint64 converted = clock.restart();
    int done = 0;
    for (int i = 0; i < list->rowCount(); ++i)
        done += list->progressAt(i)->statusText() == "100%";
    EXPECT_EQ(done, 10000);
    // Every loop leaves once its row is done; closing then ends everything at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return systemThreads() <= threadsBefore; }, 10000));
    clock.restart();
    delete list;
    const qint64 closed = clock.elapsed();
    EXPECT_LE(added, 5000);
    EXPECT_LE(closed, 2000);
    EXPECT_LE(systemThreads(), threadsBefore);
    std::cout << "10,000 rows added in " << added << " ms, converted in " << converted
              << " ms, closed in " << closed << " ms\n";
}
