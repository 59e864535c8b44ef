#pragma once
// The job thread of a row (and of the main window's and the share dialog's background jobs).
//
// Two threads meet here. The owner's thread (the GUI thread) creates the object, calls every
// setter, starts and stops converter processes and receives every signal; the process object
// lives there, so its end is recorded there and handed to the loop. The loop runs on the
// thread itself: it sleeps on a condition variable while idle, polls the job's progress every
// 30 ms while active, and decides the job's end. All state the two sides share sits behind
// one mutex, and so does everything the loop reports: its signals are emitted on the owner's
// thread from a mutex-guarded outbox.

#include "runner/commandlines.h"
#include "runner/progressfiles.h"
#include "runner/runoutcome.h"
#include "runner/taskreport.h"

#include "platform/sharedblock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QFile;

// A converter's process, which ends with the program that started it, however the program
// ends: a converter never runs on, or writes a result, for a program that is gone.
class ConverterProcess : public QProcess
{
public:
    ConverterProcess();
    bool startTied(const QString& program, const QStringList& arguments);

protected:
    void setupChildProcess() override;

private:
    long m_parent = 0;
};

class JobStatusThread : public QThread
{
    Q_OBJECT

public:
    JobStatusThread();
    ~JobStatusThread() override;

    // Returns 0 when `on` equals the current value, else stores it and returns 1.
    int setActive(int on);
    bool isActive() const;

    void setMode(int mode);
    int currentMode() const;
    void setReadRequest(int request);
    void setDataFile(const QString& path);
    void setProgressFile(const QString& path);
    // What must exist and not be empty for the run to count as done.
    void setResultFile(const QString& path, bool isFolder = false);
    // The row's conversion kind; ZID to PDF also takes exit code 2 as success.
    void setConversionKind(int kind);
    // The folder that the font pack and the update pack are found in and unpacked beside;
    // the program's folder unless set.
    void setApplicationDir(const QString& dir);

    // Starts the converter. A converter of an earlier job that still runs is ended first.
    void startProcess(const QString& program, const QStringList& arguments);
    // Mode, files, process and active flag of one converter run, in that order.
    void startRun(const runner::ConverterRun& run, int kind);

    // Reports the run as cancelled and ends its converter.
    void stopJob();
    // Ends a converter that still runs, without a task event (a stopped run left running).
    void endProcess();
    // Tells a converter that still runs to end, without waiting for it and without a task
    // event: for owners that end many at once and then wait for each.
    void killProcess();
    // Ends the loop and waits until it has left; returns at once when it never ran.
    void stopAndWait();

signals:
    void httpUpload(char* data, int size); // the receiver owns `data` (delete[])
    void UpdateJobStatus(int status, const QString& text);
    void installfonts(bool installed);
    void updateversion();
    void RecvJob(const QString& job);
    // Every run that was decided or stopped, once, on the owner's thread.
    void taskEnded(const runner::TaskEvent& event);

public slots:
    void jobfinished(int exitCode, QProcess::ExitStatus exitStatus);

protected:
    void run() override;

private:
    // The loop's signals are emitted on the owner's thread: the loop posts them here.
    void post(std::function<void()> delivery);
    Q_INVOKABLE void deliverOutbox();

    struct Snapshot;
    void recordEnd(const runner::ProcessEnd& end);
    void reportDecision(quint64 generation, int mode, bool success);
    void sendTask(int mode, runner::TaskResult result);

    // Whether the loop goes on, or leaves: idle with nothing that needs it, or stopped.
    enum class LoopTurn
    {
        Work,
        Idle,
        Stop
    };
    LoopTurn waitForWork();
    void ensureLoop();
    void pollConverter(Snapshot& job, int& lastStatus, QString& lastText);
    void readDataFile(const QString& path);
    // The step and page progress files; a file that cannot be read reads as no progress.
    static runner::StepProgress readStepProgress(const QString& path);
    static runner::PageProgress readPageProgress(const QString& path);
    void unpackFontPack(const QString& appDir);
    void unpackUpdatePack(const QString& appDir);
    void pollHandOff();
    void openHandOffBlock();
    QByteArray readNewOutput(Snapshot& job);
    void finishRun(Snapshot& job, int status, const QString& text, int nextMode, bool success);
    void emitStatus(int status, const QString& text, int& lastStatus);
    void removeOutputCapture();
    // Where capture files are made: the user's private runtime folder, else the temporary one.
    static QString captureFolder();

    // Guarded by `mutex`; the owner writes the job, the loop reads it and ends it.
    mutable std::mutex mutex;
    std::condition_variable wake;
    int active = 0;
    bool stopRequested = false;
    bool wakeRequested = false;
    bool loopRunning = false; // from a start until the loop has left its loop
    bool loopLeaving = false; // the loop went idle and is leaving run()
    std::vector<std::function<void()>> outbox;
    int mode = 0;
    int readRequest = 0;
    int conversionKind = 0;
    QString progressFile;
    QString dataFile;
    QString resultFile;
    bool resultIsFolder = false;
    QString applicationDir;
    // The loop's own descriptor of the converter's output, opened before the file loses its
    // name; the loop alone reads it.
    std::shared_ptr<QFile> outputCaptureReader;
    quint64 generation = 0; // raised by every start
    bool processRunning = false;
    std::optional<runner::ProcessEnd> processFinished; // set once the current run has ended

    std::atomic<int> loopCount{0};

    // Owner's thread only.
    ConverterProcess process;
    QString outputCapture; // the converter's standard output, while it still has a name
    QElapsedTimer runClock;
    quint64 decidedGeneration = 0; // the run whose end was decided or cancelled
    quint64 processGeneration = 0; // the run the process belongs to

    // Loop thread only: the hand-off block and the reading position in the run's output.
    platform::SharedBlock sharedMemory;
    struct OutputTail
    {
        quint64 generation = 0;
        QByteArray tail;
        bool killRequested = false;
    };
    OutputTail outputTail;
};
