#include "shell/handoff.h"

#include "shell/kindpages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSharedMemory>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace handoff {

namespace {

// Shared memory gives no way to wait for a change, so the writer looks again after a pause.
constexpr std::chrono::milliseconds kRetryPause{10};

} // namespace

QString absolutePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QByteArray jobText(const QList<QByteArray>& arguments)
{
    if (arguments.size() != 2)
        return QByteArray::number(kRestoreWindowKind);
    const int kind = std::atoi(arguments.at(0).constData());
    // The reader takes the kind from the first character alone, so a kind of two digits would
    // lend its second digit to the path; a kind without a page only asks for the window.
    if (!kindPage(kind))
        return QByteArray::number(kRestoreWindowKind);
    return QByteArray::number(kind) + ',' +
           absolutePath(QString::fromLocal8Bit(arguments.at(1))).toLocal8Bit();
}

Job parseJobText(const QString& text)
{
    Job job;
    bool ok = false;
    job.kind = text.left(1).toInt(&ok, 10);
    if (!ok)
        job.kind = 0;
    job.path = QDir::toNativeSeparators(text.mid(2));
    return job;
}

Delivery deliver(const QByteArray& text, std::chrono::milliseconds patience)
{
    if (text.size() >= kBlockSize)
        return Delivery::TooLong;

    const QDeadlineTimer deadline(patience);
    QSharedMemory block;
    block.setKey(QString::fromLatin1(kBlockKey));
    while (!block.attach(QSharedMemory::ReadWrite)) {
        if (deadline.hasExpired())
            return Delivery::NoFirstInstance;
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
    if (text.size() >= block.size()) {
        block.detach();
        return Delivery::TooLong;
    }

    for (;;) {
        if (block.lock()) {
            auto* data = static_cast<char*>(block.data());
            const bool empty = data[0] == '\0';
            if (empty)
                std::memcpy(data, text.constData(), static_cast<size_t>(text.size()));
            block.unlock();
            if (empty) {
                block.detach();
                return Delivery::Delivered;
            }
        }
        if (deadline.hasExpired()) {
            block.detach();
            return Delivery::Busy;
        }
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
}

void discardStaleBlock()
{
    // A segment outlives a killed owner; creating it again fails until the last process that
    // attaches to it also detaches, which removes it.
    QSharedMemory stale;
    stale.setKey(QString::fromLatin1(kBlockKey));
    if (stale.attach())
        stale.detach();
}

QString describe(Delivery delivery)
{
    switch (delivery) {
    case Delivery::Delivered:
        return QStringLiteral("handed over");
    case Delivery::NoFirstInstance:
        return QStringLiteral("the running instance does not take jobs");
    case Delivery::Busy:
        return QStringLiteral("the running instance did not take the previous job in time");
    case Delivery::TooLong:
        return QStringLiteral("the path is too long to hand over");
    }
    return {};
}

} // namespace handoff
