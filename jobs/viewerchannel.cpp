#include "jobs/viewerchannel.h"

#include "platform/viewerlink.h"

#include <QSocketNotifier>
#include <QThread>

#include <memory>

namespace {

constexpr qint64 kCloseCommand = 100;

} // namespace

// Owns the platform link; every call on it happens on the channel's thread.
class ViewerChannelWorker : public QObject
{
    Q_OBJECT

public:
    ViewerChannelWorker(std::unique_ptr<platform::viewerlink::Host> host,
                        std::shared_ptr<const std::atomic<bool>> closing)
        : host(std::move(host)), closing(std::move(closing))
    {}

    void watch()
    {
        notifier = std::make_unique<QSocketNotifier>(host->descriptor(), QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this,
                &ViewerChannelWorker::deliverNotifications);
    }

    void send(quint64 viewerHandle, quint64 wParam, qint64 lParam)
    {
        if (!host || closing->load())
            return;
        const bool answered =
            host->send(viewerHandle, wParam, lParam, ViewerChannel::kAnswerTimeout);
        const QString text = QString::fromStdString(host->windowText());
        // Notifications that came in while the command waited were read off the link then.
        deliverNotifications();
        emit commandDone(wParam, lParam, answered, text);
    }

    void shutDown(quint64 viewerHandle)
    {
        if (!host)
            return;
        host->send(viewerHandle, 0, kCloseCommand, std::chrono::milliseconds(0));
        notifier.reset();
        host.reset();
        QThread::currentThread()->quit();
    }

signals:
    void notified(quint64 wParam, qint64 lParam);
    void commandDone(quint64 wParam, qint64 lParam, bool answered, const QString& windowText);

private:
    void deliverNotifications()
    {
        if (!host)
            return;
        for (const auto& message : host->receive()) {
            if (!closing->load())
                emit notified(message.wParam, message.lParam);
        }
    }

    std::unique_ptr<platform::viewerlink::Host> host;
    std::unique_ptr<QSocketNotifier> notifier;
    std::shared_ptr<const std::atomic<bool>> closing; // shared: the worker may outlive the channel
};

ViewerChannel::ViewerChannel(QObject* parent) : QObject(parent), thread(new QThread)
{
    thread->setObjectName(QStringLiteral("viewer link"));
}

ViewerChannel::~ViewerChannel()
{
    // Nobody waits here for the link's thread: it may still be waiting, for a bounded time,
    // on a hung viewer. It ends the link and then itself, and both objects are deleted then.
    close(0);
    if (!worker)
        delete thread;
}

bool ViewerChannel::listen(qint64 hostHandle, QString* error)
{
    if (worker)
        return true;
    std::string reason;
    auto host = platform::viewerlink::Host::listen(hostHandle, reason);
    if (!host) {
        if (error)
            *error = QString::fromStdString(reason);
        return false;
    }
    worker = new ViewerChannelWorker(std::move(host), closing);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &ViewerChannelWorker::watch);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &ViewerChannelWorker::notified, this, &ViewerChannel::notified);
    connect(worker, &ViewerChannelWorker::commandDone, this,
            [this](quint64 wParam, qint64 lParam, bool answered, const QString& text) {
                if (!closing->load())
                    emit commandDone(wParam, lParam, answered, text);
            });
    thread->start();
    return true;
}

bool ViewerChannel::isOpen() const
{
    return worker && !closing->load();
}

void ViewerChannel::send(quint64 viewerHandle, quint64 wParam, qint64 lParam)
{
    if (!worker || closing->load())
        return;
    QMetaObject::invokeMethod(worker, [worker = worker, viewerHandle, wParam, lParam] {
        worker->send(viewerHandle, wParam, lParam);
    });
}

void ViewerChannel::close(quint64 viewerHandle)
{
    if (closing->exchange(true) || !worker)
        return;
    QMetaObject::invokeMethod(worker,
                              [worker = worker, viewerHandle] { worker->shutDown(viewerHandle); });
}

#include "viewerchannel.moc"
