#include "runner/jobstatusthread.h"

#include "runner/archiveunpack.h"
#include "runner/jobtracking.h"

#include "platform/childlifetime.h"
#include "platform/engineslot.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

// Named by the event dispatcher below; a Windows class of Qt's.
class QWinEventNotifier;

using runner::PollMode;
using runner::ProcessEnd;
using runner::ProcessOutcome;

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(30);
constexpr char kHandOffBlockName[] = "plotwisesm";
constexpr std::size_t kHandOffBlockSize = 1024;
const QByteArray kWaitingForEnter = QByteArrayLiteral("Press ENTER to exit...\r\n");

bool isStepMode(int mode)
{
    switch (static_cast<PollMode>(mode)) {
    case PollMode::OutputSize:
    case PollMode::PageRenderer:
    case PollMode::ReadFile:
    case PollMode::FontPack:
    case PollMode::UpdatePack:
    case PollMode::HandOff:
    case PollMode::VersionStep:
    case PollMode::Idle:
        return false;
    default:
        return true;
    }
}

const int kMetaTypes = [] {
    qRegisterMetaType<runner::TaskEvent>("runner::TaskEvent");
    qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
    return 0;
}();

// The loop never runs an event loop of its own: everything it reports is posted to the owner's
// thread. QThread would give it a default event dispatcher all the same, which holds a
// descriptor for as long as the thread lives; this one holds nothing, so that a list of a
// thousand idle rows costs a thousand sleeping threads and no descriptors.
class NoEventDispatcher : public QAbstractEventDispatcher
{
public:
    bool processEvents(QEventLoop::ProcessEventsFlags) override { return false; }
    bool hasPendingEvents() override { return false; }
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int, int, Qt::TimerType, QObject*) override {}
    bool unregisterTimer(int) override { return false; }
    bool unregisterTimers(QObject*) override { return false; }
    QList<TimerInfo> registeredTimers(QObject*) const override { return {}; }
    int remainingTime(int) override { return -1; }
    // Windows adds these two to the pure virtual functions of the base; elsewhere they are
    // members that nobody calls, hence no `override`.
    virtual bool registerEventNotifier(QWinEventNotifier*) { return false; }
    virtual void unregisterEventNotifier(QWinEventNotifier*) {}
    void wakeUp() override {}
    void interrupt() override {}
    void flush() override {}
};

} // namespace

ConverterProcess::ConverterProcess() : m_parent(platform::childlifetime::currentProcess()) {}

bool ConverterProcess::startTied(const QString& program, const QStringList& arguments)
{
    start(program, arguments, QIODevice::ReadWrite);
    if (state() == QProcess::NotRunning)
        return false;
    platform::childlifetime::tieToThisProcess(static_cast<long>(processId()));
    return true;
}

void ConverterProcess::setupChildProcess()
{
    platform::childlifetime::endWithParent(m_parent);
}

// What one pass of the loop works on: a copy of the job taken under the lock, plus the
// loop's own reading position in the converter's standard output.
struct JobStatusThread::Snapshot
{
    int mode = 0;
    int kind = 0;
    QString progressFile;
    QString dataFile;
    QString resultFile;
    bool resultIsFolder = false;
    std::shared_ptr<QFile> outputCapture;
    quint64 generation = 0;
    std::optional<ProcessEnd> end;
};

JobStatusThread::JobStatusThread()
{
    (void)kMetaTypes;
    setEventDispatcher(new NoEventDispatcher);
    // The loop needs little stack. A small one also keeps process starts quick: every start
    // forks this process, and the fork's cost grows with the memory mapped for thread stacks.
    setStackSize(256 * 1024);
    applicationDir = QCoreApplication::applicationDirPath();
    // The converter's standard output and error go to a file that the loop reads, and its
    // input is empty: a running converter then holds no pipe in this process, so that a
    // batch of many rows costs one descriptor per converter.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &JobStatusThread::jobfinished);
    connect(this, &JobStatusThread::taskEnded, this, &runner::publishTaskEvent);
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            recordEnd({ProcessOutcome::FailedToStart, -1});
    });
}

JobStatusThread::~JobStatusThread()
{
    stopAndWait();
    quit();
    wait();
    process.disconnect(this);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    removeOutputCapture();
}

int JobStatusThread::setActive(int on)
{
    {
        std::lock_guard lock(mutex);
        if (active == on)
            return 0;
        active = on;
    }
    wake.notify_all();
    if (on)
        ensureLoop();
    return 1;
}

void JobStatusThread::ensureLoop()
{
    bool leftLoop = false;
    {
        std::lock_guard lock(mutex);
        if (stopRequested || loopRunning)
            return;
        leftLoop = loopLeaving;
        // Started by its owner and not yet in its loop: it will see the work.
        if (!leftLoop && isRunning())
            return;
        loopRunning = true;
    }
    if (leftLoop)
        wait(); // the loop that went idle is on its way out of run()
    start(QThread::InheritPriority);
}

bool JobStatusThread::isActive() const
{
    std::lock_guard lock(mutex);
    return active != 0;
}

void JobStatusThread::setMode(int newMode)
{
    std::lock_guard lock(mutex);
    mode = newMode;
}

int JobStatusThread::currentMode() const
{
    std::lock_guard lock(mutex);
    return mode;
}

void JobStatusThread::setReadRequest(int request)
{
    {
        std::lock_guard lock(mutex);
        readRequest = request;
        wakeRequested = true;
    }
    wake.notify_all();
}

void JobStatusThread::setDataFile(const QString& path)
{
    std::lock_guard lock(mutex);
    dataFile = path;
}

void JobStatusThread::setProgressFile(const QString& path)
{
    std::lock_guard lock(mutex);
    progressFile = path;
}

void JobStatusThread::setResultFile(const QString& path, bool isFolder)
{
    std::lock_guard lock(mutex);
    resultFile = path;
    resultIsFolder = isFolder;
}

void JobStatusThread::setConversionKind(int kind)
{
    std::lock_guard lock(mutex);
    conversionKind = kind;
}

void JobStatusThread::setApplicationDir(const QString& dir)
{
    std::lock_guard lock(mutex);
    applicationDir = dir;
}

void JobStatusThread::startProcess(const QString& program, const QStringList& arguments)
{
    endProcess();

    // Only the step modes read what the converter prints; the others let it go.
    bool readsOutput = false;
    {
        std::lock_guard lock(mutex);
        readsOutput = isStepMode(mode) || mode == static_cast<int>(PollMode::VersionStep);
    }
    // A named file of our own rather than a QTemporaryFile, which keeps a descriptor open
    // for as long as it lives. It lies in the user's private folder where there is one.
    removeOutputCapture();
    if (readsOutput) {
        outputCapture = captureFolder() + QStringLiteral("/plotwise-output-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces);
        process.setStandardOutputFile(outputCapture, QIODevice::Truncate);
    } else {
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    {
        std::lock_guard lock(mutex);
        ++generation;
        processGeneration = generation;
        processRunning = true;
        processFinished.reset();
        outputCaptureReader.reset();
    }
    runClock.start();
    runner::noteJobStart();
    process.startTied(program, arguments);
    if (!readsOutput)
        return;

    // The converter holds the file open now: the loop reads it through a descriptor of its
    // own, and the name goes at once, so that no capture outlives its run, not even when the
    // program is killed. Where an open file cannot lose its name, it goes with the run.
    auto reader = std::make_shared<QFile>(outputCapture);
    if (!reader->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        reader.reset();
    if (reader && QFile::remove(outputCapture))
        outputCapture.clear();
    std::lock_guard lock(mutex);
    outputCaptureReader = std::move(reader);
}

void JobStatusThread::removeOutputCapture()
{
    if (!outputCapture.isEmpty())
        QFile::remove(outputCapture);
    outputCapture.clear();
}

QString JobStatusThread::captureFolder()
{
    std::string error;
    if (const auto folder = platform::engineslot::runtimeFolder(error))
        return QString::fromStdString(folder->u8string());
    return QDir::tempPath();
}

void JobStatusThread::startRun(const runner::ConverterRun& run, int kind)
{
    setMode(static_cast<int>(run.mode));
    setConversionKind(kind);
    setProgressFile(run.progressFile);
    setDataFile(run.dataFile);
    setResultFile(run.resultFile, run.resultIsFolder);
    startProcess(run.program, run.arguments);
    setActive(1);
}

void JobStatusThread::stopJob()
{
    int stoppedMode;
    quint64 stopped;
    {
        std::lock_guard lock(mutex);
        active = 0;
        stoppedMode = mode;
        stopped = generation;
    }
    if (stopped != 0 && decidedGeneration != stopped) {
        decidedGeneration = stopped;
        sendTask(stoppedMode, runner::TaskResult::Cancelled);
    }
    endProcess();
}

void JobStatusThread::killProcess()
{
    if (process.state() == QProcess::NotRunning)
        return;
    decidedGeneration = std::max(decidedGeneration, processGeneration);
    process.kill();
}

void JobStatusThread::endProcess()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The end of a process that is ended on purpose is no decision of its own.
    decidedGeneration = std::max(decidedGeneration, processGeneration);
    process.kill();
    process.waitForFinished(5000);
}

void JobStatusThread::stopAndWait()
{
    {
        std::lock_guard lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
    if (QThread::currentThread() == this)
        return;
    // Waits on the loop's own flag rather than on QThread::wait, so that the hand-over is one
    // that every tool can see: after it the loop touches nothing of this object. A loop that
    // never ran, or has gone idle, is not waited for.
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return !loopRunning; });
}

void JobStatusThread::jobfinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    recordEnd(
        {exitStatus == QProcess::NormalExit ? ProcessOutcome::Exited : ProcessOutcome::Crashed,
         exitCode});
}

void JobStatusThread::recordEnd(const ProcessEnd& end)
{
    bool unwatched = false;
    int endedMode = 0;
    bool pdfKind = false;
    QString result;
    bool resultFolder = false;
    {
        std::lock_guard lock(mutex);
        if (processGeneration != generation)
            return;
        processRunning = false;
        processFinished = end;
        wakeRequested = true;
        unwatched = !active && decidedGeneration != generation;
        endedMode = mode;
        pdfKind = conversionKind == static_cast<int>(runner::ConversionKind::Pdf);
        result = resultFile;
        resultFolder = resultIsFolder;
    }
    wake.notify_all();
    // A run that its row stopped watching (PDF to ZID's stop) still reports how it ended.
    if (unwatched) {
        decidedGeneration = processGeneration;
        const bool success = runner::endedWell(static_cast<PollMode>(endedMode), pdfKind, end) &&
                             runner::resultPresent(result, resultFolder);
        sendTask(endedMode, success ? runner::TaskResult::Success : runner::TaskResult::Failed);
    }
}

void JobStatusThread::reportDecision(quint64 decided, int decidedMode, bool success)
{
    if (decided <= decidedGeneration)
        return;
    decidedGeneration = decided;
    sendTask(decidedMode, success ? runner::TaskResult::Success : runner::TaskResult::Failed);
}

void JobStatusThread::sendTask(int taskMode, runner::TaskResult result)
{
    runner::TaskEvent event;
    event.mode = taskMode;
    event.seconds = runClock.isValid() ? double(runClock.elapsed()) / 1000 : 0;
    event.result = result;
    emit taskEnded(event);
}

// Texts cross as std::string and become QString on the owner's thread, so that no reference
// count of Qt's shared text data is shared between the two threads.
void JobStatusThread::post(std::function<void()> delivery)
{
    bool first = false;
    {
        std::lock_guard lock(mutex);
        first = outbox.empty();
        outbox.push_back(std::move(delivery));
    }
    // One queued call drains whatever has gathered; it carries no data of its own, so that
    // everything crossing threads passes through the mutex above.
    if (first)
        QMetaObject::invokeMethod(this, "deliverOutbox", Qt::QueuedConnection);
}

void JobStatusThread::deliverOutbox()
{
    std::vector<std::function<void()>> deliveries;
    {
        std::lock_guard lock(mutex);
        deliveries.swap(outbox);
    }
    for (auto& delivery : deliveries)
        delivery();
}

JobStatusThread::LoopTurn JobStatusThread::waitForWork()
{
    std::unique_lock lock(mutex);
    // An idle row holds no thread: the loop leaves, and the next job starts it again. The
    // hand-off block is kept for the whole run. Once it has said so, the leaving loop touches
    // nothing of this object: its owner may be deleting it.
    if (mode != static_cast<int>(PollMode::HandOff) && active == 0) {
        --loopCount;
        loopRunning = false;
        loopLeaving = true;
        wake.notify_all();
        return LoopTurn::Idle;
    }
    wake.wait(lock, [this] { return stopRequested || active != 0; });
    return stopRequested ? LoopTurn::Stop : LoopTurn::Work;
}

void JobStatusThread::run()
{
    {
        // Started by its owner rather than by a job: it runs all the same.
        std::lock_guard lock(mutex);
        if (stopRequested) {
            loopRunning = false;
            wake.notify_all();
            return;
        }
        loopRunning = true;
        loopLeaving = false;
    }
    if (currentMode() == static_cast<int>(PollMode::HandOff))
        openHandOffBlock();
    ++loopCount;
    int lastStatus = 20;
    QString lastText;
    quint64 seenGeneration = 0;

    LoopTurn turn;
    while ((turn = waitForWork()) == LoopTurn::Work) {
        Snapshot job;
        int request = 0;
        QString appDir;
        {
            std::lock_guard lock(mutex);
            job.mode = mode;
            job.kind = conversionKind;
            job.progressFile = progressFile;
            job.dataFile = dataFile;
            job.resultFile = resultFile;
            job.resultIsFolder = resultIsFolder;
            job.outputCapture = outputCaptureReader;
            job.generation = generation;
            job.end = processFinished;
            appDir = applicationDir;
            request = readRequest;
            if (job.mode == static_cast<int>(PollMode::ReadFile))
                readRequest = 0;
            if (job.mode == static_cast<int>(PollMode::FontPack) ||
                job.mode == static_cast<int>(PollMode::UpdatePack))
                active = 0;
        }
        if (job.generation != seenGeneration) {
            seenGeneration = job.generation;
            lastStatus = 20;
            lastText.clear();
        }

        switch (static_cast<PollMode>(job.mode)) {
        case PollMode::Idle:
            break;
        case PollMode::ReadFile:
            if (request == 1)
                readDataFile(job.dataFile);
            break;
        case PollMode::FontPack:
            unpackFontPack(appDir);
            break;
        case PollMode::UpdatePack:
            unpackUpdatePack(appDir);
            break;
        case PollMode::HandOff:
            pollHandOff();
            break;
        default:
            pollConverter(job, lastStatus, lastText);
            break;
        }

        std::unique_lock lock(mutex);
        wake.wait_for(lock, kPollInterval, [this] { return stopRequested || wakeRequested; });
        wakeRequested = false;
    }
    if (turn == LoopTurn::Idle)
        return; // said so already, and may have been claimed again
    // Later second instances find no block and know that nobody takes their jobs.
    sharedMemory.removeName();
    sharedMemory.close();
    --loopCount;
    std::lock_guard lock(mutex);
    loopRunning = false;
    wake.notify_all(); // under the lock: the owner may delete this object once it is released
}

void JobStatusThread::emitStatus(int status, const QString& text, int& lastStatus)
{
    // Sizes and pages change at every pass; steps are told only when they change.
    if (status == 3 || status == 4 || status != lastStatus)
        post([this, status, utf8 = text.toStdString()] {
            emit UpdateJobStatus(status, QString::fromStdString(utf8));
        });
    lastStatus = status;
}

QByteArray JobStatusThread::readNewOutput(Snapshot& job)
{
    if (outputTail.generation != job.generation)
        outputTail = OutputTail{job.generation, {}, false};
    if (!job.outputCapture)
        return outputTail.tail;
    const QByteArray fresh = job.outputCapture->read(1 << 16);
    outputTail.tail = (outputTail.tail + fresh).right(kWaitingForEnter.size());
    return outputTail.tail;
}

void JobStatusThread::finishRun(Snapshot& job, int status, const QString& text, int nextMode,
                                bool success)
{
    {
        std::lock_guard lock(mutex);
        if (!active || generation != job.generation)
            return; // stopped or restarted meanwhile: the owner has taken over
        active = 0;
        if (nextMode >= 0)
            mode = nextMode;
        outputCaptureReader.reset(); // the run is decided: its output is read no more
    }
    post([this, status, utf8 = text.toStdString(), decided = job.generation, decidedMode = job.mode,
          success] {
        emit UpdateJobStatus(status, QString::fromStdString(utf8));
        reportDecision(decided, decidedMode, success);
    });
}

void JobStatusThread::pollConverter(Snapshot& job, int& lastStatus, QString& lastText)
{
    const auto pollMode = static_cast<PollMode>(job.mode);
    const bool pdfKind = job.kind == static_cast<int>(runner::ConversionKind::Pdf);

    // A converter that waits for a key after an error is ended; its end then fails the run.
    if ((isStepMode(job.mode) || pollMode == PollMode::VersionStep) && !job.end) {
        if (readNewOutput(job).endsWith(kWaitingForEnter) && !outputTail.killRequested) {
            outputTail.killRequested = true;
            const quint64 runToEnd = job.generation;
            post([this, runToEnd] {
                if (processGeneration == runToEnd && process.state() != QProcess::NotRunning)
                    process.kill();
            });
        }
    }

    auto succeeded = [&] {
        return runner::endedWell(pollMode, pdfKind, *job.end) &&
               runner::resultPresent(job.resultFile, job.resultIsFolder);
    };

    switch (pollMode) {
    case PollMode::OutputSize: {
        if (job.end) {
            const bool success = succeeded();
            finishRun(job, success ? 5 : 6, runner::percentText(success ? 5 : 6), -1, success);
            return;
        }
        const QFileInfo output(job.progressFile);
        if (!job.progressFile.isEmpty() && output.exists())
            emitStatus(3, runner::sizeText(output.size()), lastStatus);
        else
            emitStatus(1, runner::percentText(1), lastStatus);
        return;
    }
    case PollMode::PageRenderer: {
        if (job.end) {
            const bool success = succeeded();
            QFile::remove(job.dataFile);
            QFile::remove(job.progressFile);
            finishRun(job, success ? 10 : 6, success ? QStringLiteral("100%") : lastText,
                      static_cast<int>(PollMode::Idle), success);
            return;
        }
        const runner::PageProgress page = readPageProgress(job.progressFile);
        lastText = QString::number(page.current) + QLatin1Char('/') + QString::number(page.total);
        emitStatus(4, lastText, lastStatus);
        return;
    }
    case PollMode::VersionStep: {
        if (job.end) {
            const bool success = succeeded();
            QFile::remove(job.dataFile);
            QFile::remove(job.progressFile);
            finishRun(job, success ? 5 : 6, runner::percentText(success ? 5 : 6),
                      static_cast<int>(PollMode::OutputSize), success);
            return;
        }
        emitStatus(3, QStringLiteral("60%"), lastStatus);
        return;
    }
    default: { // the step modes
        const runner::StepProgress step = readStepProgress(job.progressFile);
        if (job.end) {
            const bool success = succeeded();
            QFile::remove(job.progressFile);
            finishRun(job, success ? 5 : 6, runner::percentText(success ? 5 : 6), -1, success);
            return;
        }
        // Only the end decides done or failed; the step file tells progress alone.
        const int status = std::clamp(step.step, 0, 4);
        emitStatus(status, status == 3 ? runner::sizeText(step.size) : runner::percentText(status),
                   lastStatus);
        return;
    }
    }
}

runner::StepProgress JobStatusThread::readStepProgress(const QString& path)
{
    return runner::parseStepProgress(runner::readSmallFile(path).value_or(QByteArray()));
}

runner::PageProgress JobStatusThread::readPageProgress(const QString& path)
{
    return runner::parsePageProgress(runner::readSmallFile(path).value_or(QByteArray()));
}

void JobStatusThread::readDataFile(const QString& path)
{
    QFile file(path);
    char* buffer = nullptr;
    int count = 0;
    if (file.open(QIODevice::ReadOnly) && file.size() <= INT_MAX) {
        buffer = new char[static_cast<std::size_t>(std::max<qint64>(file.size(), 1))];
        count = static_cast<int>(std::max<qint64>(file.read(buffer, file.size()), 0));
    } else {
        buffer = new char[1];
    }
    post([this, buffer, count] { emit httpUpload(buffer, count); });
}

void JobStatusThread::unpackFontPack(const QString& appDir)
{
    const QString archive = appDir + QStringLiteral("/output/fontsadvance.7z");
    const QString target = appDir + QStringLiteral("/tools/");
    bool installed = false;
    if (runner::isSupportedArchive(archive) && runner::unpackArchive(archive, target)) {
        QFile marker(appDir + QStringLiteral("/tools/success.ini"));
        installed = marker.open(QIODevice::WriteOnly);
    }
    post([this, installed] { emit installfonts(installed); });
}

void JobStatusThread::unpackUpdatePack(const QString& appDir)
{
    const QString archive = appDir + QStringLiteral("/cadupdate.7z");
    const QString parent = appDir.left(appDir.lastIndexOf(QLatin1Char('/')));
    if (runner::isSupportedArchive(archive) &&
        runner::unpackArchive(archive, parent + QStringLiteral("/cadupdate/")))
        post([this] { emit updateversion(); });
}

void JobStatusThread::openHandOffBlock()
{
    // A fresh block, or one of ours that a killed instance left behind; the block lives in the
    // user's private runtime folder, and one that is not the user's own is never taken.
    std::string error;
    sharedMemory.open(kHandOffBlockName, kHandOffBlockSize, platform::SharedBlock::Open::Create,
                      error);
}

void JobStatusThread::pollHandOff()
{
    if (!sharedMemory.isOpen())
        openHandOffBlock();
    if (!sharedMemory.isOpen() || !sharedMemory.lock())
        return;
    char* block = sharedMemory.data();
    const int size =
        static_cast<int>(std::min<std::size_t>(kHandOffBlockSize, sharedMemory.size()));
    const int length = static_cast<int>(std::find(block, block + size, '\0') - block);
    const std::string job(block, static_cast<std::size_t>(length));
    if (length > 0)
        std::memset(block, 0, static_cast<std::size_t>(size));
    sharedMemory.unlock();
    if (!job.empty())
        post([this, job] {
            emit RecvJob(QString::fromLocal8Bit(job.data(), static_cast<int>(job.size())));
        });
}
