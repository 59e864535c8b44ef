// The engine gate: no more engines than slots run at once, and a killed converter frees
// its slot and takes its engine with it.

#include "standin_runs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace standins_test;

namespace {

class SlotGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime.path()); // slots of this test only
        environment.insert("PLOTWISE_ENGINE_SLOTS", "1");
        environment.insert("PLOTWISE_WARM_ENGINES", "0"); // the engines run under the gate itself
    }

    void start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    QTemporaryDir runtime;
    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// The processes whose parent is `parent`, from the process table.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber) {
            continue;
        }
        const QByteArray stat = readFile("/proc/" + entry + "/stat");
        const int close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent) {
            children << pid;
        }
    }
    return children;
}

TEST_F(SlotGateTest, AWaiterStartsOnlyWhenTheHolderEnds)
{
    const QString marker = scratch.filePath("started");
    QProcess holder, waiter;
    start(holder, toolPath("slotgate"), {"sleep", "60"});
    QTest::qWait(200);
    start(waiter, toolPath("slotgate"), {"touch", marker});
    QTest::qWait(600);
    EXPECT_FALSE(QFile::exists(marker)) << "the only slot is taken";
    holder.kill(); // a kill, not an orderly end, must free the slot
    ASSERT_TRUE(waiter.waitForFinished(5000));
    EXPECT_EQ(waiter.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(marker));
    holder.waitForFinished(5000);
}

TEST_F(SlotGateTest, KillingAConverterEndsItsEngineAndFreesItsSlot)
{
    const QString pdf = scratch.filePath("large.pdf");
    ASSERT_EQ(
        run(toolPath("sheetpress.exe"), {samplePath("sample.dxf"), pdf, "--paper", "20000,10000"})
            .exitCode,
        0);
    QDir().mkpath(scratch.filePath("pages"));
    QProcess converter;
    start(converter, toolPath("mudraw.exe"),
          {"-a", scratch.filePath("state"), "-w", "20000", "-h", "10000", "-o",
           scratch.filePath("pages/%d.png"), pdf});
    qint64 engine = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto children = childrenOf(converter.processId());
            engine = children.isEmpty() ? 0 : children.first();
            return engine != 0;
        },
        20000))
        << "the renderer starts its engine";
    converter.kill();
    converter.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !QFile::exists(QString("/proc/%1/stat").arg(engine)) ||
                   readFile(QString("/proc/%1/stat").arg(engine)).contains(") Z ");
        },
        5000))
        << "the engine ends with its converter";
    const QString marker = scratch.filePath("next");
    QProcess next;
    start(next, toolPath("slotgate"), {"touch", marker});
    ASSERT_TRUE(next.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(marker)) << "the slot is free again";
    EXPECT_TRUE(QDir(scratch.filePath("pages")).entryList(QDir::Files).isEmpty())
        << "no page was published";
}

} // namespace
