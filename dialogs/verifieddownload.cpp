#include "dialogs/verifieddownload.h"

#include "common/servicesettings.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

VerifiedDownload::VerifiedDownload(QObject* parent)
    : VerifiedDownload(services::ServiceSettings::current().publisherCertificates(), parent)
{}

VerifiedDownload::VerifiedDownload(std::vector<std::filesystem::path> publisherCertificates,
                                   QObject* parent)
    : QObject(parent), publishers(std::move(publisherCertificates))
{}

VerifiedDownload::~VerifiedDownload()
{
    abort();
}

int VerifiedDownload::percentOf(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    return static_cast<int>(std::min<qint64>(received, total) * 100 / total);
}

void VerifiedDownload::start(const QUrl& url, const QString& target, const QByteArray& contentType)
{
    abort();
    targetPath = target;
    QFile::remove(targetPath);
    writeFailed = false;
    lastPercent = 0;
    emit progress(0);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    reply = manager.get(request);
    connect(reply, &QNetworkReply::readyRead, this, &VerifiedDownload::writeArrived);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Only the file counts: the bytes of a redirect's or an error's page are no progress.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        const int percent = percentOf(received, total);
        if (percent != lastPercent) {
            lastPercent = percent;
            emit progress(percent);
        }
    });
    connect(reply, &QNetworkReply::finished, this, &VerifiedDownload::complete);
}

void VerifiedDownload::abort()
{
    if (QNetworkReply* running = reply.data()) {
        reply.clear();
        running->disconnect(this);
        running->abort();
        running->deleteLater();
        file.close();
        QFile::remove(targetPath);
    }
}

void VerifiedDownload::writeArrived()
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 || writeFailed) {
        reply->readAll(); // a redirect's or an error's page is not the file
        return;
    }
    if (!file.isOpen()) {
        file.setFileName(targetPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            writeFailed = true;
            reply->abort();
            return;
        }
    }
    const QByteArray data = reply->readAll();
    if (file.write(data) != data.size()) {
        writeFailed = true;
        reply->abort();
    }
}

void VerifiedDownload::complete()
{
    QNetworkReply* done = reply.data();
    if (!done)
        return;
    if (!writeFailed && done->bytesAvailable() > 0)
        writeArrived();
    reply.clear();
    done->deleteLater();

    DownloadResult result;
    result.url = done->url();
    const QVariant status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = status.isValid() ? status.toInt() : 0;
    const bool flushed = !file.isOpen() || file.flush();
    const bool hadFile = file.isOpen();
    const qint64 received = hadFile ? file.size() : 0;
    file.close();
    // A connection that closes early does not always end with an error: a body shorter than
    // the announced length is a failed transfer all the same.
    const QVariant announcedHeader = done->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = announcedHeader.isValid() ? announcedHeader.toLongLong() : -1;

    if (writeFailed || !flushed) {
        result.outcome = DownloadResult::Outcome::WriteFailed;
    } else if (result.httpStatus >= 300 && result.httpStatus < 400) {
        result.outcome = DownloadResult::Outcome::Redirected;
        result.location = QString::fromUtf8(done->rawHeader("Location"));
    } else if (result.httpStatus != 0 && result.httpStatus != 200) {
        result.outcome = DownloadResult::Outcome::HttpFailed;
    } else if (done->error() != QNetworkReply::NoError || result.httpStatus != 200 ||
               (announced >= 0 && received != announced)) {
        result.outcome = DownloadResult::Outcome::NetworkFailed;
    } else {
        if (!hadFile) {
            // An empty body: the file is still made, and then fails as unsigned.
            QFile empty(targetPath);
            if (!empty.open(QIODevice::WriteOnly)) {
                result.outcome = DownloadResult::Outcome::WriteFailed;
                finish(result);
                return;
            }
        }
        const std::filesystem::path path(targetPath.toStdU16String());
        result.verdict = platform::trust::verifyFile(path, publishers);
        if (result.verdict != platform::trust::Verdict::Trusted)
            result.outcome = DownloadResult::Outcome::Rejected;
        else if (!platform::trust::removeSignature(path))
            result.outcome = DownloadResult::Outcome::WriteFailed;
        else
            result.outcome = DownloadResult::Outcome::Verified;
    }
    finish(result);
}

void VerifiedDownload::finish(DownloadResult result)
{
    if (!result.ok())
        QFile::remove(targetPath);
    emit finished(result);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_verifieddownload.cpp"
