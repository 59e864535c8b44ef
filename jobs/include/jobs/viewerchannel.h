#pragma once
// The preview window's end of the link to the page viewer. The link lives on a thread of its
// own: a command waits there, for a bounded time, until the viewer has handled it, and the
// viewer's notifications are read there, so a hung or dead viewer never holds up the window.
// Everything this object emits arrives on the thread that created it.

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

class QThread;
class ViewerChannelWorker;

class ViewerChannel : public QObject
{
    Q_OBJECT

public:
    // How long one command waits for the viewer's answer. Commands wait their turn, so a hung
    // viewer delays the ones after it, but only on the link's thread.
    static constexpr std::chrono::milliseconds kAnswerTimeout{3000};

    explicit ViewerChannel(QObject* parent = nullptr);
    ~ViewerChannel() override;

    // Starts listening for the viewer of the window `hostHandle`; the viewer may connect as
    // soon as this returns. False, with the reason, when the link cannot be opened.
    bool listen(qint64 hostHandle, QString* error);

    // Whether the link is open: listening or connected, and not closed.
    bool isOpen() const;

    // Queues a command for the viewer window `viewerHandle`; `commandDone` reports it.
    void send(quint64 viewerHandle, quint64 wParam, qint64 lParam);

    // Sends the close command to `viewerHandle` (0 when none is known) without waiting and
    // ends the link; the viewer ends when it sees the link close. Nothing is sent or
    // reported after this.
    void close(quint64 viewerHandle);

signals:
    // A notification of the viewer (its window handle, the page state).
    void notified(quint64 wParam, qint64 lParam);
    // A command has been handled (`answered`), or it was not in time or the viewer is gone.
    // `windowText` is the viewer window's title text as last reported.
    void commandDone(quint64 wParam, qint64 lParam, bool answered, const QString& windowText);

private:
    // Both end on their own once the link is closed: see the destructor.
    QThread* thread;
    ViewerChannelWorker* worker = nullptr; // lives on `thread`
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
};
