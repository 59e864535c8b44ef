#include "fake_account_service.h"

#include "common/md5.h"
#include "scratch/scratchfolder.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStringList>
#include <QUrlQuery>

namespace {

std::string md5Of(const std::string& text)
{
    char digest[33];
    md5Hex(digest, text.c_str());
    return digest;
}

QJsonObject bodyOf(const loopback::Request& request)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

loopback::Reply json(const QJsonObject& object)
{
    loopback::Reply reply;
    reply.contentType = "application/json";
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    return reply;
}

loopback::Reply code(int value)
{
    return json({{"code", value}});
}

QJsonObject userInfo()
{
    return {{"usertoken", FakeAccountService::kToken},
            {"username", FakeAccountService::kAccount},
            {"nickname", QStringLiteral("小明")},
            {"uid", 4242}};
}

} // namespace

bool FakeAccountService::signatureHolds(const std::string& body)
{
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    QStringList keys = object.keys();
    if (!keys.contains(QStringLiteral("datasign")))
        return false;
    keys.removeAll(QStringLiteral("datasign"));
    keys.sort();
    std::string text;
    for (const QString& key : keys) {
        if (!text.empty())
            text += '&';
        text += key.toStdString() + '=' + object.value(key).toString().toStdString();
    }
    return md5Of(text + kSalt) == object.value("datasign").toString().toStdString();
}

QByteArray FakeAccountService::pictureDataUrl()
{
    QImage image(104, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(kPictureCode));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + buffer.data().toBase64();
}

FakeAccountService::FakeAccountService(loopback::Tls tls) : http(tls)
{
    // Each signed path: the signature first, then the answer.
    const auto signedPath = [this](const std::string& path, auto answer) {
        http.setHandler(path, [this, answer](const loopback::Request& request) {
            if (!signatureHolds(request.body)) {
                ++badSignatures;
                return code(17001);
            }
            return answer(bodyOf(request));
        });
    };
    const auto is = [](const QJsonObject& body, const char* key, const char* value) {
        return body.value(QLatin1String(key)).toString() == QLatin1String(value);
    };
    signedPath("/api/v4/imgverify", [](const QJsonObject&) {
        return json({{"code", 10000}, {"message", QString::fromLatin1(pictureDataUrl())}});
    });
    signedPath("/api/v4/login", [is](const QJsonObject& body) {
        if (is(body, "account", kAccount) && is(body, "password", kPassword))
            return json({{"code", 10000}, {"userinfo", userInfo()}});
        return code(10062);
    });
    signedPath("/api/v4/memprofile", [is](const QJsonObject& body) {
        return is(body, "usertoken", kToken) ? json({{"code", 10000}, {"userinfo", userInfo()}})
                                             : code(18001);
    });
    signedPath("/api/v4/safsmsverify",
               [this](const QJsonObject&) { return code(smsNeedsPicture ? 28001 : 10000); });
    signedPath("/api/v4/smsverify", [is](const QJsonObject& body) {
        return code(is(body, "imgcode", kPictureCode) ? 10000 : 18006);
    });
    signedPath("/api/v4/safloginquick", [is](const QJsonObject& body) {
        return is(body, "smscode", kSmsCode) ? json({{"code", 10000}, {"userinfo", userInfo()}})
                                             : code(19311);
    });
    signedPath("/api/v4/loginquick", [is](const QJsonObject& body) {
        return is(body, "smscode", kSmsCode) && is(body, "imgcode", kPictureCode)
                   ? json({{"code", 10000}, {"userinfo", userInfo()}})
                   : code(18013);
    });
    signedPath("/api/v4/register", [is](const QJsonObject& body) {
        if (!is(body, "smscode", kSmsCode))
            return code(19004);
        return json({{"code", 10000}, {"userinfo", userInfo()}});
    });
    signedPath("/api/v4/forgetpwd", [is](const QJsonObject& body) {
        return code(is(body, "smscode", kSmsCode) ? 10000 : 18013);
    });
    signedPath("/api/v4/changepwd", [is](const QJsonObject& body) {
        return code(is(body, "oldpwd", kPassword) && is(body, "usertoken", kToken) ? 10000 : 18026);
    });
    signedPath("/api/v4/wechatguid", [](const QJsonObject&) {
        return json({{"code", 10000}, {"logintag", kScanTag}});
    });
    signedPath("/api/v4/wechatstate", [this, is](const QJsonObject& body) {
        const int pending = pendingPolls;
        if (!is(body, "logintag", kScanTag) || pending < 0 || polls++ < pending)
            return code(10070);
        QJsonObject user = userInfo();
        user.insert("head_portrait", QString::fromStdString(http.url("/head/me.jpeg")));
        return json({{"code", 10000}, {"userinfo", user}});
    });
    http.setHandler("/head/me.jpeg", [this](const loopback::Request&) {
        loopback::Reply reply;
        reply.status = headImageStatus;
        if (reply.status == 200) {
            reply.contentType = "image/jpeg";
            reply.body = headImage().toStdString();
            reply.repeat = headImageRepeat;
        } else {
            reply.contentType = "text/html";
            reply.body = "<html><body>Not Found</body></html>";
        }
        return reply;
    });
    // The form requests of the main window.
    http.setHandler("/api/getprofile", [](const loopback::Request& request) {
        const QUrlQuery form(QString::fromStdString(request.body));
        if (form.queryItemValue("loginkey") != QLatin1String(kToken) ||
            form.queryItemValue("limituse") != QLatin1String("1"))
            return code(18001);
        return json({{"code", 10000}, {"mPhone", kAccount}, {"mNickname", QStringLiteral("小明")}});
    });
    http.setHandler("/api/getoauth", [](const loopback::Request& request) {
        const QUrlQuery form(QString::fromStdString(request.body));
        const std::string account = form.queryItemValue("account").toStdString();
        if (form.queryItemValue("actkey").toStdString() != md5Of(kMyFilesSalt + account))
            return code(18001);
        return json({{"code", 10000}, {"linkurl", QStringLiteral("token=f00d")}});
    });
    loopback::Reply page;
    page.contentType = "text/html";
    page.body = "<html><body style='background:#1aad19;margin:0'><h1 style='color:white'>"
                "Scan me</h1></body></html>";
    http.setReply(std::string("/scanlogin/") + kScanTag, page);
    http.setReply("/oauth2.0/show", page);
}

QByteArray FakeAccountService::headImage()
{
    QImage image(45, 45, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return buffer.data();
}

QByteArray FakeAccountService::servicesIni(const QByteArray& qqOAuthBase) const
{
    const QByteArray base = QByteArray::fromStdString(http.baseUrl());
    return "[Hosts]\naccount=" + base +
           "\nqqOAuth=" + (qqOAuthBase.isEmpty() ? base : qqOAuthBase) + "\nonlineFiles=" + base +
           "\n[Secrets]\naccountSalt=" + kSalt + "\nmyFilesSalt=" + kMyFilesSalt +
           "\n[Identifiers]\nqqAppId=101010\n";
}

void FakeAccountService::install() const
{
    scratch::writeProgramFile(QStringLiteral("services.ini"), servicesIni());
}
