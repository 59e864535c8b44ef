#include "context/boundedreply.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace plotwise::replies {
namespace {

constexpr char kExceededProperty[] = "plotwiseReplyExceeded";
constexpr char kReceivedProperty[] = "plotwiseReplyReceived";

void abortAsExceeded(QNetworkReply* reply)
{
    reply->setProperty(kExceededProperty, true);
    reply->abort();
}

} // namespace

void askUncoded(QNetworkRequest& request)
{
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
}

void bound(QNetworkReply* reply, qint64 maxBytes)
{
    // A read buffer one byte larger than the bound: Qt stops reading the connection when it is
    // full, and a full buffer is a body that passed the bound.
    reply->setReadBufferSize(maxBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes)
            abortAsExceeded(reply);
    });
}

QByteArray takeChunk(QNetworkReply* reply, qint64 maxBytes)
{
    if (exceeded(reply))
        return {};
    QByteArray chunk = reply->readAll();
    const qint64 received = reply->property(kReceivedProperty).toLongLong() + chunk.size();
    reply->setProperty(kReceivedProperty, received);
    if (received <= maxBytes)
        return chunk;
    abortAsExceeded(reply);
    return {};
}

bool exceeded(const QNetworkReply* reply)
{
    return reply->property(kExceededProperty).toBool();
}

QImage decodePicture(const QByteArray& data, int maxSide)
{
    if (data.isEmpty() || static_cast<std::size_t>(data.size()) > kPictureBytes)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return {};
    QImage picture;
    if (!reader.read(&picture) || picture.width() > maxSide || picture.height() > maxSide)
        return {};
    return picture;
}

} // namespace plotwise::replies
