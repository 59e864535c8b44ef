#pragma once
// The one download of files that the program later unpacks or starts: the font pack, the
// installers of the sibling products and the setup program of an update. The body is written
// to the target as it arrives, but only the body of a 200 answer: a redirect's or an error's
// page never reaches the file. Redirects are not followed; the caller decides what to do with
// the location. A complete file must carry a signature of a named publisher
// (platform/trust.h); a file that fails, and any partial file, is deleted. An accepted file
// loses its signature trailer, so the caller gets exactly the publisher's content.
//
// Lives on the GUI thread; the network access manager delivers every step there.

#include "platform/trust.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <vector>

class QNetworkReply;

struct DownloadResult
{
    enum class Outcome
    {
        Verified,      // complete, signed by a publisher; the target holds the content
        NetworkFailed, // no answer, a cut connection, an aborted transfer
        HttpFailed,    // an answer other than 200 and other than a redirect
        Redirected,    // a 3xx answer; `location` holds where it points
        WriteFailed,   // the target could not be written
        Rejected,      // complete but unsigned, altered or signed by someone else
    };

    Outcome outcome = Outcome::NetworkFailed;
    int httpStatus = 0;
    QString location; // the Location of a redirect, UTF-8 decoded
    platform::trust::Verdict verdict = platform::trust::Verdict::Unsigned;
    QUrl url;

    bool ok() const { return outcome == Outcome::Verified; }
};

class VerifiedDownload : public QObject
{
    Q_OBJECT

public:
    // Publisher certificates as the service settings name them.
    explicit VerifiedDownload(QObject* parent = nullptr);
    VerifiedDownload(std::vector<std::filesystem::path> publisherCertificates,
                     QObject* parent = nullptr);
    ~VerifiedDownload() override;

    // Deletes `target`, then fetches `url` into it. A download still running is aborted
    // first, without a result. The request carries the header Content-Type `contentType` when
    // it is not empty (some download servers expect one).
    void start(const QUrl& url, const QString& target, const QByteArray& contentType = {});
    void abort();
    bool isRunning() const { return !reply.isNull(); }
    const QString& target() const { return targetPath; }

    // The share of the announced length received so far, 0 to 100; 0 while no length is
    // announced. Restarts at 0 with every start.
    static int percentOf(qint64 received, qint64 total);

signals:
    void progress(int percent);
    void finished(const DownloadResult& result);

private:
    void writeArrived();
    void complete();
    void finish(DownloadResult result);

    std::vector<std::filesystem::path> publishers;
    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply;
    QString targetPath;
    QFile file;
    bool writeFailed = false;
    int lastPercent = -1;
};

Q_DECLARE_METATYPE(DownloadResult)
