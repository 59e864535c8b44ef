// bench_window: Plotwise's main window driven as a user drives it, for scripts/bench.
//
//   bench_window batch <kind> <file list> <output folder> <timeout s>
//       Drops the files on the kind's page, presses the batch button and waits until every
//       row has ended. Prints the rows that ended done, failed or not at all, the time from
//       the press to the last row's end and the longest gap of the GUI thread's event loop.
//   bench_window commands <kind> <file list> <output folder> <argument file>
//       Writes the converter command line that a batch start of each file runs, every
//       argument ended by a NUL, into the argument file; prints the length of one line.
//   bench_window folder <folder>
//       Adds the folder's drawings to the PDF page with its "add folder" button and dialog, as
//       a user does, then closes the window with its close button. Prints the time from the
//       dialog's acceptance until the window answers again, the memory and the threads of the
//       process with the rows in place, and the time from the close button until the window
//       and every row are gone, with the threads that are left then.
//   bench_window idle <file list> <settle s> <measure s>
//       Drops the files (none for an empty list file), lets the window settle, then prints
//       the CPU share of one core that the process used while idle, and its resident memory.
//
// The program must lie in a program folder of its own (tools/, config.ini): like Plotwise it
// finds its converters and settings beside itself.

#include "context/appcontext.h"
#include "context/language.h"
#include "jobs/filelistwindow.h"
#include "jobs/progresswindow.h"
#include "options/convertsettings.h"
#include "resources/artwork.h"
#include "runner/commandlines.h"
#include "runner/jobsettings.h"
#include "shell/kindpages.h"
#include "shell/mainwindow.h"
#include "shell/outline.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

[[noreturn]] void fail(const QString& message)
{
    QTextStream(stderr) << "bench_window: " << message << '\n';
    std::exit(2);
}

QStringList readFileList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(path));
    QStringList files;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            files << QString::fromLocal8Bit(line.trimmed());
    }
    return files;
}

// The steps of Plotwise's own start, without the single instance and the splash.
std::unique_ptr<MainWindow> openMainWindow()
{
    QApplication::setStyle(new outline);
    plotwise::installFonts();
    AppContext::instance()->initTracker();
    plotwise::applyLanguage(plotwise::languageIndex());
    auto window = std::make_unique<MainWindow>();
    placeAndShow(*window);
    if (!QTest::qWaitForWindowExposed(window.get()))
        fail(QStringLiteral("the main window was never shown"));
    return window;
}

// Opens the kind's page by its side-bar button and drops the files on its list.
filelistwindow* dropOnPage(MainWindow& window, int kind, const QStringList& files)
{
    const KindPage* page = kindPage(kind);
    if (!page)
        fail(QStringLiteral("no page for kind %1").arg(kind));
    auto* button = window.findChild<QPushButton*>(QLatin1String(page->buttonName));
    if (!button)
        fail(QStringLiteral("no button %1").arg(QLatin1String(page->buttonName)));
    QTest::mouseClick(button, Qt::LeftButton);
    filelistwindow* list = window.fileList(kind);
    if (files.isEmpty())
        return list;

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint centre = list->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::sendEvent(list, &drop);
    QTextStream(stderr) << "bench_window: " << files.size() << " files dropped in "
                        << clock.elapsed() << " ms\n";
    if (list->rowCount() != files.size())
        fail(
            QStringLiteral("%1 rows for %2 dropped files").arg(list->rowCount()).arg(files.size()));
    return list;
}

// Measures the longest time between two turns of the GUI thread's event loop, from a 5 ms
// timer: a gap longer than that is a turn the loop could not take.
class LoopGapProbe : public QObject
{
public:
    LoopGapProbe()
    {
        clock.start();
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (now - last > longest) {
                longest = now - last;
                longestEndedAt = now;
            }
            if (now - last > 250000000 && std::getenv("BENCH_DEBUG"))
                QTextStream(stderr) << "gap " << (now - last) / 1000000 << " ms ending at "
                                    << now / 1000000 << " ms\n";
            last = now;
        });
        timer.start(5);
    }
    double longestGapMs() const { return double(longest) / 1e6; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestEndedAt = 0;
};

double cpuSeconds();

// Lets the window finish laying out and painting what it was given: waits until one turn of
// the event loop takes no longer than a few milliseconds.
void settle()
{
    QElapsedTimer turn;
    for (int i = 0; i < 400; ++i) {
        turn.start();
        QTest::qWait(10);
        if (turn.elapsed() < 15)
            return;
    }
}

int runBatch(int kind, const QStringList& files, const QString& outputFolder, int timeoutSeconds)
{
    QDir().mkpath(outputFolder);
    ConvertSettings().setText(ConvertText::OutputPath, outputFolder);
    auto window = openMainWindow();
    filelistwindow* list = dropOnPage(*window, kind, files);
    auto* start = list->findChild<QPushButton*>(QStringLiteral("beginconvert"));
    if (!start)
        fail(QStringLiteral("no batch button"));
    settle();

    // The press comes from the event loop, so that the probe sees what it costs.
    LoopGapProbe probe;
    QElapsedTimer clock;
    QTimer::singleShot(50, start, [&] {
        clock.start();
        QTest::mouseClick(start, Qt::LeftButton);
        if (std::getenv("BENCH_DEBUG"))
            QTextStream(stderr) << "press handled in " << clock.elapsed() << " ms\n";
    });
    QTest::qWait(60);
    const bool ended = QTest::qWaitFor(
        [&] {
            for (int row = 0; row < list->rowCount(); ++row) {
                if (list->progressAt(row)->isRunning())
                    return false;
            }
            return true;
        },
        timeoutSeconds * 1000);
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;

    int done = 0, failed = 0, lost = 0;
    for (int row = 0; row < list->rowCount(); ++row) {
        const ProgressWindow* progress = list->progressAt(row);
        if (progress->isRunning())
            ++lost;
        else if (progress->hasFailed())
            ++failed;
        else if (progress->statusText() == QLatin1String("100%"))
            ++done;
        else
            ++lost; // ended without a result: never started or stopped
    }
    out() << "rows=" << list->rowCount() << " done=" << done << " failed=" << failed
          << " lost=" << lost << " ended=" << (ended ? 1 : 0)
          << " elapsed_ms=" << QString::number(elapsedMs, 'f', 0)
          << " max_gap_ms=" << QString::number(probe.longestGapMs(), 'f', 1)
          << " own_cpu_s=" << QString::number(cpuSeconds(), 'f', 1) << Qt::endl;
    return 0;
}

int writeCommands(int kind, const QStringList& files, const QString& outputFolder,
                  const QString& argumentFile)
{
    // The batch options come from the kind's option panel as the window shows it.
    QDir().mkpath(outputFolder);
    MainWindow window;
    const filelistwindow* list = window.fileList(kind);
    if (!list)
        fail(QStringLiteral("no page for kind %1").arg(kind));

    QFile file(argumentFile);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(argumentFile));
    const ConvertSettings settings;
    const QString appDir = QCoreApplication::applicationDirPath();
    QDir().mkpath(appDir + QStringLiteral("/state"));
    int lineLength = -1;
    for (const QString& input : files) {
        const QString stamp = runner::reserveStamp(outputFolder, input,
                                                   runner::timeStamp(QDateTime::currentDateTime()));
        runner::RowJob job;
        job.kind = static_cast<runner::ConversionKind>(kind);
        job.converterPath = appDir + QStringLiteral("/tools/sheetpress.exe");
        job.stateFile = appDir + QStringLiteral("/state/") + stamp;
        job.inputFile = input;
        runner::StartInputs inputs;
        inputs.start = runner::StartKind::Batch;
        inputs.applicationDir = appDir;
        inputs.outputFolder = outputFolder;
        inputs.stamp = stamp;
        inputs.options = runner::readStoredOptions(settings);
        inputs.batchOptions = list->batchOptions();
        const runner::ConverterRun run = runner::firstStage(job, inputs).run;
        const QStringList line = QStringList{run.program} + run.arguments;
        if (lineLength >= 0 && line.size() != lineLength)
            fail(QStringLiteral("command lines of different lengths"));
        lineLength = line.size();
        for (const QString& argument : line)
            file.write(argument.toLocal8Bit() + '\0');
    }
    out() << lineLength << Qt::endl;
    return 0;
}

// User and system time of this process in seconds.
double cpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read /proc/self/stat"));
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble(); // utime, stime
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// A "Name:   123 kB" line of /proc/self/status, in kB.
qint64 statusKb(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Runs the event loop for `ms` without waking up on its own (QTest::qWait polls).
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

int measureIdle(const QStringList& files, int settleSeconds, int measureSeconds)
{
    auto window = openMainWindow();
    dropOnPage(*window, 2, files);
    settle();
    idleFor(settleSeconds * 1000);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    idleFor(measureSeconds * 1000);
    const double share = (cpuSeconds() - cpuBefore) / (double(clock.elapsed()) / 1000.0);
    out() << "rows=" << files.size() << " cpu_percent=" << QString::number(share * 100.0, 'f', 2)
          << " rss_kb=" << statusKb("VmRSS") << " anon_kb=" << statusKb("RssAnon");
    if (std::getenv("BENCH_DEBUG")) {
        const struct mallinfo2 heap = mallinfo2();
        out() << " heap_in_use_kb=" << heap.uordblks / 1024
              << " heap_free_kb=" << heap.fordblks / 1024 << " mmapped_kb=" << heap.hblkhd / 1024;
    }
    out() << Qt::endl;
    return 0;
}

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

int addFolder(const QString& folder)
{
    auto window = openMainWindow();
    filelistwindow* list = dropOnPage(*window, 2, {});
    auto* addFolderButton = list->findChild<QToolButton*>(QStringLiteral("openpathbt"));
    if (!addFolderButton)
        fail(QStringLiteral("no add-folder button"));
    settle();
    const int threadsBefore = threadCount();

    // The user types the folder into the dialog and accepts it.
    QElapsedTimer clock;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        user.stop();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder);
        clock.start();
        static_cast<QDialog*>(dialog)->accept();
    });
    user.start(20);
    QTest::mouseClick(addFolderButton, Qt::LeftButton);
    const double addedMs = double(clock.nsecsElapsed()) / 1e6;
    settle(); // laid out and painted: the window answers at once again
    const double usableMs = double(clock.nsecsElapsed()) / 1e6;
    const int rows = list->rowCount();
    const qint64 residentKb = statusKb("VmRSS");
    const int threadsWithRows = threadCount();

    // Closing ends the program: the window closes, and `main` then destroys it with its rows.
    auto* close = window->findChild<QPushButton*>(QStringLiteral("closebutton"));
    if (!close)
        fail(QStringLiteral("no close button"));
    clock.start();
    QTest::mouseClick(close, Qt::LeftButton);
    window.reset();
    const double closeMs = double(clock.nsecsElapsed()) / 1e6;
    out() << "rows=" << rows << " added_ms=" << QString::number(addedMs, 'f', 0)
          << " usable_ms=" << QString::number(usableMs, 'f', 0) << " rss_kb=" << residentKb
          << " threads_before=" << threadsBefore << " threads_with_rows=" << threadsWithRows
          << " close_ms=" << QString::number(closeMs, 'f', 0)
          << " threads_after_close=" << threadCount() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);
    plotwise::initArtwork();
    if (mode == QLatin1String("batch") && arguments.size() == 5)
        return runBatch(arguments.at(1).toInt(), readFileList(arguments.at(2)), arguments.at(3),
                        arguments.at(4).toInt());
    if (mode == QLatin1String("commands") && arguments.size() == 5)
        return writeCommands(arguments.at(1).toInt(), readFileList(arguments.at(2)),
                             arguments.at(3), arguments.at(4));
    if (mode == QLatin1String("folder") && arguments.size() == 2)
        return addFolder(arguments.at(1));
    if (mode == QLatin1String("idle") && arguments.size() == 4)
        return measureIdle(readFileList(arguments.at(1)), arguments.at(2).toInt(),
                           arguments.at(3).toInt());
    QTextStream(stderr)
        << "usage: bench_window batch <kind> <file list> <output folder> <timeout s>\n"
           "       bench_window commands <kind> <file list> <output folder> <argument file>\n"
           "       bench_window folder <folder>\n"
           "       bench_window idle <file list> <settle s> <measure s>\n";
    return 2;
}
