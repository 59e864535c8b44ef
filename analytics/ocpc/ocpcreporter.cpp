#include <ocpc/ocpcreporter.h>

#include <common/replylimit.h>
#include <common/servicesettings.h>
#include <platform/sysinfo.h>

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

namespace {

const QString placeholderUserId = QStringLiteral("12345678");
const char* const userIdFile = "userID";

QMutex savedUserIdMutex;
QString savedUserId = placeholderUserId;

} // namespace

OcpcReporter::OcpcReporter()
    : platform(4), appId(QStringLiteral("Plotwise")), appVersion(QStringLiteral("2.7.3.36")),
      eventType(1), price(48), userId(12345678), os(QStringLiteral("Windows")),
      osVersionName(QStringLiteral("7")), uuid(QStringLiteral("12345678")),
      appStore(QStringLiteral("Plotwise.exe")), mac(QStringLiteral("00:00:00:00:00:00")),
      ready(false)
{}

void OcpcReporter::setStartEvent()
{
    platform = 4;
    appId = QStringLiteral("Plotwise");
    appVersion = QStringLiteral("2.7.3.36");
    eventType = 1;
    price = 0;
    userId = currentUserId();
    os = QStringLiteral("Windows");
    osVersionName = osVersion();
    uuid = newUuid();
    appStore = QStringLiteral("Plotwise.exe");
    mac = QStringLiteral("00:00:00:00:00:00");
    ready = true;
}

QByteArray OcpcReporter::toJson() const
{
    QJsonObject object{{"cx_app_platform", platform},
                       {"cx_app_id", appId},
                       {"cx_app_version", appVersion},
                       {"cx_event_type", eventType},
                       {"price", price},
                       {"cx_user_id", userId},
                       {"os", os},
                       {"os_version", osVersionName},
                       {"corvex_uuid", uuid},
                       {"cx_app_store", appStore},
                       {"mac1", mac}};
    qDebug() << object;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void OcpcReporter::send()
{
    send(services::ServiceSettings::current());
}

void OcpcReporter::send(const services::ServiceSettings& settings)
{
    if (!ready) {
        qDebug() << "Ocpc Data Is Not Ready";
        return;
    }
    const QByteArray body = toJson();
    // The first-run mark is made before posting, so that a report is never repeated.
    if (eventType != 1 || markFirstRun()) {
        for (const char* path : {"/baidu/event", "/360/event"}) {
            const services::ServiceUrl url = settings.url(services::Host::Ads, path);
            if (!url) {
                qDebug() << "服务器无响应" << QString::fromStdString(url.error);
                continue;
            }
            postOcpcReport(QString::fromStdString(url.url), body);
        }
    }
    ready = false;
}

bool OcpcReporter::markFirstRun()
{
    QFile file(QString::fromLatin1(userIdFile));
    if (file.exists())
        return false;
    file.open(QIODevice::WriteOnly);
    file.close();
    return true;
}

QString OcpcReporter::newUuid()
{
    return QUuid::createUuid().toString().remove(QLatin1Char('-'));
}

QString OcpcReporter::osVersionText(unsigned major, unsigned minor)
{
    if (major == 5 && minor == 1)
        return QStringLiteral("XP");
    if (major == 6 && minor == 1)
        return QStringLiteral("7");
    if (major == 6 && minor == 2)
        return QStringLiteral("8");
    if (major == 6 && minor == 3)
        return QStringLiteral("8.1");
    if (major == 10 && minor == 0)
        return QStringLiteral("10");
    return QStringLiteral("11");
}

QString OcpcReporter::osVersion()
{
    const auto version = platform::sysinfo::osVersion();
    return osVersionText(version.major, version.minor);
}

void saveUserId(const QString& id)
{
    // Replaced whole: a process killed while it writes leaves the old id, not a cut one.
    QSaveFile file(QString::fromLatin1(userIdFile));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(id.toUtf8());
        file.commit();
    }
    QMutexLocker lock(&savedUserIdMutex);
    savedUserId = id;
}

int currentUserId()
{
    QMutexLocker lock(&savedUserIdMutex);
    if (savedUserId == placeholderUserId) {
        QFile file(QString::fromLatin1(userIdFile));
        if (file.exists()) {
            QByteArray bytes;
            if (file.open(QIODevice::ReadOnly))
                bytes = file.read(50);
            const int nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            savedUserId = QString::fromUtf8(bytes);
        }
    }
    bool ok = false;
    const int id = savedUserId.toInt(&ok, 10);
    return ok ? id : 0;
}

void postOcpcReport(const QString& url, const QByteArray& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Uncoded, as every bounded reply is asked for: Qt inflates a coded body whole before
    // the read buffer below could hold it back.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    QNetworkReply* reply = manager.post(request, body);
    // Qt stops reading once this much waits unread; a longer answer runs into the time-out.
    reply->setReadBufferSize(static_cast<qint64>(plotwise::replies::kServiceReplyBytes));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(2000);
    loop.exec();
    if (reply->isFinished()) {
        timer.stop();
        qDebug() << "服务器响应"
                 << QString::fromStdString(
                        plotwise::replies::printableExcerpt(reply->readAll().toStdString()));
    } else {
        qDebug() << "服务器无响应";
    }
    reply->abort();
    delete reply;
}
