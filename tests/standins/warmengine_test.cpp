// The warm engine service: a converter that hands its job to the service gives exactly
// what it gives on its own, nothing of a job outlives its converter or the service, and
// no other user's process reaches the service or stands in for it.

#include "standin_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace standins_test;

namespace {

constexpr int kFailed = 1;

struct JobRun
{
    Outcome outcome;
    QMap<QString, QByteArray> files; // what the run left in its folder, masked
};

// Dates and identifiers that every run writes anew, cold or warm.
QByteArray masked(QByteArray bytes)
{
    QString text = QString::fromLatin1(bytes);
    text.replace(QRegularExpression(R"(/CreationDate \(D:\d+Z\))"), "/CreationDate ()");
    text.replace(QRegularExpression(R"((?m)^\d{7}\.\d+\r?$)"), "<date>");
    text.replace(QRegularExpression(R"((?m)^\{[0-9A-F-]{36}\}\r?$)"), "<guid>");
    text.replace(QRegularExpression(R"((?m)^filesize=\d+$)"), "filesize=<of its date>");
    text.replace(QRegularExpression(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+\+00:00)"), "<time>");
    return text.toLatin1();
}

// The processes whose command line holds all of `words`.
QList<qint64> processesWith(const QStringList& words)
{
    QList<qint64> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid == QCoreApplication::applicationPid()) {
            continue;
        }
        const QString line =
            QString::fromUtf8(readFile("/proc/" + entry + "/cmdline").replace('\0', ' '));
        const QString state = QString::fromLatin1(readFile("/proc/" + entry + "/stat"));
        if (state.contains(") Z ")) {
            continue;
        }
        if (std::all_of(words.begin(), words.end(),
                        [&line](const QString& word) { return line.contains(word); })) {
            found << pid;
        }
    }
    return found;
}

class WarmEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && scratch.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        warm.insert("XDG_RUNTIME_DIR", runtime.path()); // a service of this test only
        warm.insert("PLOTWISE_ENGINE_SLOTS", "1");
        warm.remove("PLOTWISE_WARM_ENGINES");
        cold = warm;
        cold.insert("PLOTWISE_WARM_ENGINES", "0");
    }

    void TearDown() override
    {
        for (const qint64 pid : services()) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

    QList<qint64> services() const { return processesWith({"engineservice.py", runtime.path()}); }

    QStringList sockets() const
    {
        return QDir(runtime.filePath("plotwise")).entryList({"engines-*.sock"}, QDir::System);
    }

    // A DWG of enough lines to keep a node engine at work for a few seconds, made without
    // the service: many.dwg in the scratch folder, or an empty path when it could not be made.
    QString manyLinesDwg()
    {
        QByteArray many = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n"
                          "2\nENTITIES\n";
        for (int line = 0; line < 20000; ++line) {
            many += "0\nLINE\n8\n0\n10\n" + QByteArray::number(line) + "\n20\n0\n30\n0\n11\n" +
                    QByteArray::number(line) + "\n21\n10\n31\n0\n";
        }
        many += "0\nENDSEC\n0\nEOF\n";
        QFile source(scratch.filePath("many.dxf"));
        if (!source.open(QIODevice::WriteOnly) || source.write(many) != many.size())
            return {};
        source.close();
        const QString target = scratch.filePath("many.dwg");
        const Outcome made = run(toolPath("verwright.exe"),
                                 {source.fileName(), target, "ACAD2018", "dwg"}, 120000, cold);
        EXPECT_EQ(made.exitCode, 0) << made.standardError.data();
        return made.exitCode == 0 ? target : QString();
    }

    // Runs a converter in `folder`, which it may fill; returns what it printed and left.
    JobRun runIn(const QString& folder, const QProcessEnvironment& environment,
                 const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(toolPath(program), arguments);
        JobRun result;
        EXPECT_TRUE(process.waitForStarted(10000));
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.outcome.crashed = process.exitStatus() == QProcess::CrashExit;
        result.outcome.exitCode = process.exitCode();
        result.outcome.standardOutput = process.readAllStandardOutput();
        result.outcome.standardError = process.readAllStandardError();
        QDir::setCurrent(QDir::rootPath());
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            result.files[name] = masked(readFile(folder + "/" + name));
        }
        return result;
    }

    // A job that runs for some seconds: a large PDF page rendered to a PNG.
    void startLongJob(QProcess& converter)
    {
        const QString pdf = scratch.filePath("large.pdf");
        if (!QFile::exists(pdf)) {
            ASSERT_EQ(run(toolPath("sheetpress.exe"),
                          {samplePath("sample.dxf"), pdf, "--paper", "20000,10000"}, 120000, warm)
                          .exitCode,
                      0);
        }
        QDir().mkpath(scratch.filePath("pages"));
        converter.setProcessEnvironment(warm);
        converter.start(toolPath("mudraw.exe"),
                        {"-a", scratch.filePath("state"), "-w", "20000", "-h", "10000", "-o",
                         scratch.filePath("pages/%d.png"), pdf});
        ASSERT_TRUE(converter.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !engines().isEmpty(); }, 20000))
            << "the job starts its renderer";
    }

    QList<qint64> engines() const { return processesWith({"mutool", scratch.filePath("large")}); }

    // The service's node engines, which serve one job after another, in the order of their
    // process ids.
    QList<qint64> nodeEngines() const
    {
        QList<qint64> ours;
        for (const qint64 pid : processesWith({"cadio.mjs", "--serve-jobs"})) {
            if (readFile(QString("/proc/%1/environ").arg(pid))
                    .contains("XDG_RUNTIME_DIR=" + runtime.path().toUtf8() + '\0')) {
                ours << pid;
            }
        }
        std::sort(ours.begin(), ours.end());
        return ours;
    }

    bool slotIsFree()
    {
        const QString marker = scratch.filePath("slot-free");
        QFile::remove(marker);
        return run(toolPath("slotgate"), {"touch", marker}, 5000, warm).exitCode == 0 &&
               QFile::exists(marker);
    }

    QTemporaryDir runtime;
    QTemporaryDir scratch;
    QProcessEnvironment warm = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment cold;
};

TEST_F(WarmEngineTest, AJobGivesTheSameResultsAndExitCodesAsAConverterOnItsOwn)
{
    ASSERT_EQ(run(toolPath("sheetpress.exe"),
                  {samplePath("sample.dxf"), scratch.filePath("pages.pdf"), "--paper", "640,480"},
                  120000, cold)
                  .exitCode,
              0);
    struct Case
    {
        QString program;
        QStringList arguments; // relative names live in the run's own folder
        int exitCode;
    };
    const QList<Case> cases{
        {"verwright.exe", {samplePath("sample.dxf"), "out.dxf", "ACAD2018", "dxf", "state"}, 0},
        {"verwright.exe", {samplePath("sample.dwg"), "out.dxf", "ACAD2000", "dxf", "state"}, 0},
        {"verwright.exe", {samplePath("sample.dxf"), "out.dwg", "ACAD12", "dwg", "state"}, 3},
        {"sheetpress.exe",
         {samplePath("sample.dwg"), "out.pdf", "--paper", "1024,768", "--color_policy", "mono"},
         0},
        {"sheetpress.exe", {"missing.dxf", "out.pdf"}, kFailed},
        {"plotweaver.exe", {samplePath("sample.dxf"), "out.dwf", "A4"}, 0},
        {"mudraw.exe",
         {"-a", "state", "-w", "320", "-h", "240", "-o", "./%d.png", scratch.filePath("pages.pdf")},
         2},
        {"tracewright.exe", {scratch.filePath("pages.pdf"), "out.dxf"}, 0},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.program + " " + c.arguments.join(' ')).toStdString());
        const QString warmFolder = scratch.filePath(QString("warm-%1").arg(number));
        const QString coldFolder = scratch.filePath(QString("cold-%1").arg(number++));
        QDir().mkpath(warmFolder);
        QDir().mkpath(coldFolder);
        const JobRun warmRun = runIn(warmFolder, warm, c.program, c.arguments);
        EXPECT_FALSE(sockets().isEmpty()) << "the job went through the service";
        const JobRun coldRun = runIn(coldFolder, cold, c.program, c.arguments);
        EXPECT_EQ(warmRun.outcome.exitCode, c.exitCode) << warmRun.outcome.standardError.data();
        EXPECT_EQ(coldRun.outcome.exitCode, c.exitCode) << coldRun.outcome.standardError.data();
        EXPECT_EQ(warmRun.outcome.standardError, coldRun.outcome.standardError);
        EXPECT_EQ(warmRun.outcome.standardOutput, coldRun.outcome.standardOutput);
        EXPECT_EQ(warmRun.files.keys(), coldRun.files.keys());
        EXPECT_TRUE(warmRun.files == coldRun.files) << "the results differ";
    }
    EXPECT_EQ(services().size(), 1) << "one service served every job";
}

TEST_F(WarmEngineTest, AFolderThatAConverterRanInMayGoWhileTheEnginesServeOn)
{
    // The first converter starts the service and its node engines in its own folder; the
    // user then removes that folder, and the next DWG jobs still convert.
    for (int number = 0; number < 3; ++number) {
        SCOPED_TRACE(number);
        const QString folder = scratch.filePath(QString("gone-%1").arg(number));
        QDir().mkpath(folder);
        const JobRun converted =
            runIn(folder, warm, "sheetpress.exe", {samplePath("sample.dwg"), "out.pdf"});
        EXPECT_EQ(converted.outcome.exitCode, 0) << converted.outcome.standardError.data();
        EXPECT_TRUE(converted.files.contains("out.pdf"));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
    EXPECT_EQ(services().size(), 1);
}

TEST_F(WarmEngineTest, DwgEnginesServeJobAfterJobEachWithItsOwnResult)
{
    // Jobs that leave a note, succeed without one, and fail in the engine (a DWG of release
    // 12), each followed by another in the same engines.
    const Outcome made =
        run("/usr/bin/python3",
            {QStringLiteral(PLOTWISE_STANDINS_TEST_DIR) + "/make_drawings.py", scratch.path()});
    ASSERT_EQ(made.exitCode, 0) << made.standardError.data();
    QFile old(scratch.filePath("old.dwg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray("AC1009") + QByteArray(200, '\0'));
    old.close();

    const QList<QStringList> jobs{
        {scratch.filePath("unknown.dxf"), "out.dwg", "ACAD2018", "dwg"},
        {samplePath("sample.dwg"), "out.dxf", "ACAD2018", "dxf"},
        {old.fileName(), "out.dxf", "ACAD2018", "dxf"},
        {scratch.filePath("hatch.dxf"), "out.dwg", "ACAD2000", "dwg"},
        {samplePath("sample.dwg"), "out.dxf", "ACAD2018", "dxf"},
    };
    QList<qint64> first;
    int number = 0;
    for (const QStringList& arguments : jobs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString warmFolder = scratch.filePath(QString("warm-%1").arg(number));
        const QString coldFolder = scratch.filePath(QString("cold-%1").arg(number++));
        QDir().mkpath(warmFolder);
        QDir().mkpath(coldFolder);
        const JobRun warmRun = runIn(warmFolder, warm, "verwright.exe", arguments);
        const JobRun coldRun = runIn(coldFolder, cold, "verwright.exe", arguments);
        EXPECT_EQ(warmRun.outcome.exitCode, coldRun.outcome.exitCode);
        EXPECT_EQ(warmRun.outcome.standardError, coldRun.outcome.standardError);
        EXPECT_TRUE(warmRun.files == coldRun.files) << "the results differ";
        if (first.isEmpty()) {
            first = nodeEngines();
        }
    }
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(nodeEngines(), first) << "the same engines served every job, none was started anew";
}

TEST_F(WarmEngineTest, AnEngineAtWorkForAKilledConverterEndsWithItsJob)
{
    const auto cpuTicks = [](qint64 pid) {
        const QByteArray stat = readFile(QString("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0LL;
    };
    ASSERT_FALSE(manyLinesDwg().isEmpty());
    ASSERT_EQ(runIn(scratch.path(), warm, "verwright.exe",
                    {samplePath("sample.dwg"), "first.dxf", "ACAD2018", "dxf"})
                  .outcome.exitCode,
              0);

    // The engines that wait, once those started ahead have loaded and gone quiet.
    QMap<qint64, qint64> idle;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMap<qint64, qint64> now;
            for (const qint64 pid : nodeEngines()) {
                now[pid] = cpuTicks(pid);
            }
            const bool quiet = !now.isEmpty() && now == idle;
            idle = now;
            QTest::qWait(300);
            return quiet;
        },
        20000));
    QProcess converter;
    converter.setProcessEnvironment(warm);
    converter.start(toolPath("verwright.exe"),
                    {scratch.filePath("many.dwg"), scratch.filePath("out.dxf"), "ACAD2018", "dxf"});
    ASSERT_TRUE(converter.waitForStarted(5000));
    qint64 working = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const qint64 pid : nodeEngines()) {
                if (idle.contains(pid) && cpuTicks(pid) > idle[pid] + 10) {
                    working = pid;
                }
            }
            return working != 0;
        },
        20000))
        << "an engine takes the job";
    converter.kill();
    converter.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !nodeEngines().contains(working); }, 5000))
        << "the engine does not finish the job of a converter that is gone";
    EXPECT_FALSE(QFile::exists(scratch.filePath("out.dxf")));
    EXPECT_EQ(runIn(scratch.path(), warm, "verwright.exe",
                    {samplePath("sample.dwg"), "next.dxf", "ACAD2018", "dxf"})
                  .outcome.exitCode,
              0);
}

TEST_F(WarmEngineTest, DwgJobsAtOnceEachGetTheirOwnAnswerInTime)
{
    // A node engine passes from job to job while a converter still reads what it wrote, a
    // large drawing for some time; a small job's converter that then took the large one's
    // answer off the engine's pipe left it waiting until the time limit.
    ASSERT_FALSE(manyLinesDwg().isEmpty());
    QProcessEnvironment busy = warm;
    busy.insert("PLOTWISE_ENGINE_SLOTS", "8");
    std::vector<std::unique_ptr<QProcess>> converters;
    const auto start = [&](const QString& drawing) {
        auto& converter = converters.emplace_back(std::make_unique<QProcess>());
        converter->setProcessEnvironment(busy);
        converter->start(toolPath("sheetpress.exe"),
                         {drawing, scratch.filePath(QString("%1.pdf").arg(converters.size()))});
    };
    start(scratch.filePath("many.dwg"));
    for (int number = 0; number < 40; ++number) { // through the large job's every stage
        QTest::qWait(250);
        start(samplePath("sample.dwg"));
    }
    for (const auto& converter : converters) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&converter] { return converter->state() == QProcess::NotRunning; }, 60000))
            << "a job waits for its answer";
        EXPECT_EQ(converter->exitCode(), 0) << converter->readAllStandardError().data();
    }
}

TEST_F(WarmEngineTest, WithoutTheServiceNothingIsLeftRunning)
{
    const JobRun coldRun =
        runIn(scratch.path(), cold, "sheetpress.exe", {samplePath("sample.dxf"), "out.pdf"});
    EXPECT_EQ(coldRun.outcome.exitCode, 0);
    EXPECT_TRUE(sockets().isEmpty());
    EXPECT_TRUE(services().isEmpty());
}

TEST_F(WarmEngineTest, ConvertersStartedFromADesktopGetWarmEnginesToo)
{
    // The window passes its display's Qt platform on; the service draws off screen all
    // the same, since a display's platform would start a thread and forbid forking.
    QProcessEnvironment desktop = warm;
    desktop.insert("QT_QPA_PLATFORM", "xcb");
    desktop.insert("DISPLAY", ":9999");
    const Outcome drawn =
        run(toolPath("sheetpress.exe"), {samplePath("sample.dxf"), scratch.filePath("a.pdf")},
            120000, desktop);
    EXPECT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
    EXPECT_EQ(services().size(), 1) << readFile(runtime.filePath("plotwise") + "/" +
                                                sockets().value(0).replace(".sock", ".log"))
                                           .data();
}

TEST_F(WarmEngineTest, ConvertersLoadingTheirOwnEnginesDrawOffScreenWhateverTheDesktop)
{
    // A display that is gone, or has no room for another client, must not end a
    // conversion: the drawing converters never open a window.
    QProcessEnvironment desktop = cold;
    desktop.insert("QT_QPA_PLATFORM", "xcb");
    desktop.insert("DISPLAY", ":9999");
    for (const auto& [tool, target] :
         {std::pair{"sheetpress.exe", "a.pdf"}, std::pair{"plotweaver.exe", "a.dwf"}}) {
        const Outcome drawn = run(
            toolPath(tool), {samplePath("sample.dxf"), scratch.filePath(target)}, 120000, desktop);
        EXPECT_EQ(drawn.exitCode, 0) << tool << ": " << drawn.standardError.data();
        EXPECT_TRUE(QFileInfo(scratch.filePath(target)).size() > 0) << tool;
    }
    EXPECT_TRUE(services().isEmpty());
}

TEST_F(WarmEngineTest, KillingTheConverterEndsItsJobAndFreesItsSlot)
{
    QProcess converter;
    startLongJob(converter);
    converter.kill();
    converter.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([this] { return engines().isEmpty(); }, 5000))
        << "the job's renderer ends with its converter";
    EXPECT_TRUE(slotIsFree());
    EXPECT_TRUE(QDir(scratch.filePath("pages")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(services().size(), 1) << "the service itself goes on";
}

TEST_F(WarmEngineTest, AServiceThatDiesFailsItsJobsAndTheNextJobsSucceed)
{
    QProcess converter;
    startLongJob(converter);
    for (const qint64 pid : services()) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    ASSERT_TRUE(converter.waitForFinished(10000));
    EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(converter.exitCode(), kFailed);
    const QStringList lines =
        QString::fromUtf8(converter.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), "mudraw: the engine service ended during the conversion");
    EXPECT_TRUE(QTest::qWaitFor([this] { return engines().isEmpty(); }, 5000));
    EXPECT_TRUE(QDir(scratch.filePath("pages")).entryList(QDir::Files).isEmpty());

    const Outcome next =
        run(toolPath("sheetpress.exe"), {samplePath("sample.dxf"), scratch.filePath("next.pdf")},
            120000, warm);
    EXPECT_EQ(next.exitCode, 0) << next.standardError.data();
    EXPECT_EQ(services().size(), 1) << "a new service took the job";
}

// Another user, played by "nobody": the service hangs up on it, and a converter takes no
// service that another user runs. Needs root, to be that other user.
TEST_F(WarmEngineTest, AnotherUserNeitherReachesTheServiceNorStandsInForIt)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()) {
        GTEST_SKIP() << "needs root and setpriv";
    }
    ASSERT_EQ(run(toolPath("sheetpress.exe"), {samplePath("sample.dxf"), scratch.filePath("a.pdf")},
                  120000, warm)
                  .exitCode,
              0);
    ASSERT_EQ(sockets().size(), 1);
    const QString folder = runtime.filePath("plotwise");
    const QString socket = folder + "/" + sockets().first();
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther;
    const auto closed = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(runtime.path(), open);
    QFile::setPermissions(folder, open);
    QFile::setPermissions(socket, open);
    const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups",
                               "/usr/bin/python3", "-c"};
    // A well-formed request from the wrong user: the service closes without an answer.
    const char* client = R"(
import array, socket, struct, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])
body = b"\0".join([sys.argv[2].encode(), b"/", b"1", b"x", b"0"]) + b"\0"
try:  # the service may hang up before, while or after it is sent
    s.sendmsg([b"PWJ1" + struct.pack("!I", len(body)) + body],
              [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [0, 1, 2, 2]))])
    print("answer:" + s.recv(100).decode())
except (BrokenPipeError, ConnectionResetError):
    print("answer:")
)";
    const Outcome intruder =
        run("setpriv",
            asNobody + QStringList{client, socket, stageDir() + "/tools/engines/sheetpress.py"},
            20000, warm);
    EXPECT_EQ(intruder.standardOutput.trimmed(), "answer:") << intruder.standardError.data();

    // A listener of another user at the service's place: the converter does not hand it
    // the job and converts on its own.
    for (const qint64 pid : services()) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return services().isEmpty(); }, 5000));
    QFile::remove(socket);
    const char* impostor = R"(
import os, socket, sys
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o777); s.listen(1)
print("listening", flush=True); s.settimeout(60)
try:
    c, _ = s.accept(); c.settimeout(5); print("got:%d" % len(c.recv(100000)), flush=True)
except OSError:
    print("nobody came", flush=True)
)";
    QProcess fake;
    fake.start("setpriv", asNobody + QStringList{impostor, socket});
    ASSERT_TRUE(fake.waitForReadyRead(10000));
    QFile::setPermissions(folder, closed);
    QFile::setPermissions(runtime.path(), closed);
    const Outcome converted =
        run(toolPath("sheetpress.exe"), {samplePath("sample.dxf"), scratch.filePath("b.pdf")},
            120000, warm);
    EXPECT_EQ(converted.exitCode, 0) << converted.standardError.data();
    EXPECT_TRUE(QFile::exists(scratch.filePath("b.pdf")));
    fake.waitForFinished(70000);
    const QByteArray heard = fake.readAllStandardOutput();
    EXPECT_TRUE(heard.contains("got:0") || heard.contains("nobody came")) << heard.data();
    QFile::remove(socket);
}

} // namespace
