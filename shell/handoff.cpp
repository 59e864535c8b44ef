#include "shell/handoff.h"

#include "shell/kindpages.h"

#include "platform/sharedblock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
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
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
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
    // Paths are kept with "/" whatever the system, as the dialogs and drops give them.
    job.path = QDir::fromNativeSeparators(text.mid(2));
    return job;
}

Delivery deliver(const QByteArray& text, std::chrono::milliseconds patience)
{
    if (text.size() >= kBlockSize)
        return Delivery::TooLong;

    const QDeadlineTimer deadline(patience);
    platform::SharedBlock block;
    for (;;) {
        std::string error;
        const auto opened =
            block.open(kBlockKey, kBlockSize, platform::SharedBlock::Open::Attach, error);
        if (opened == platform::SharedBlock::Result::Opened)
            break;
        if (opened == platform::SharedBlock::Result::Refused)
            return Delivery::Refused;
        if (deadline.hasExpired())
            return Delivery::NoFirstInstance;
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }

    for (;;) {
        if (block.lock()) {
            char* data = block.data();
            const bool empty = data[0] == '\0';
            if (empty)
                std::memcpy(data, text.constData(), static_cast<size_t>(text.size()));
            block.unlock();
            if (empty)
                return Delivery::Delivered;
        }
        if (deadline.hasExpired())
            return Delivery::Busy;
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
}

void discardStaleBlock()
{
    // The block outlives a killed owner; no later writer may take it for a live one.
    platform::SharedBlock::removeStale(kBlockKey);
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
    case Delivery::Refused:
        return QStringLiteral("the hand-off block or its folder is not this user's own");
    }
    return {};
}

} // namespace handoff
