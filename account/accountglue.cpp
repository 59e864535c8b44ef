#include "account/accountglue.h"

#include "account/formbody.h"
#include "account/loginlogic.h"
#include "account/networktrust.h"
#include "account/webinterface.h"

#include "common/md5.h"
#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/boundedreply.h"
#include "context/tracker.h"
#include "options/convertsettings.h"
#include "widgets/elide.h"

#include "analytics/records.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

namespace {

const char kProfilePath[] = "/api/getprofile";
const char kOnlineFilesPath[] = "/api/getoauth";
constexpr QNetworkRequest::Attribute kGenerationAttribute = QNetworkRequest::User;

QNetworkRequest formRequest(const std::string& url)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    applySuiteTrust(request);
    plotwise::replies::askUncoded(request);
    return request;
}

QJsonObject jsonObjectOf(QNetworkReply* reply, const char* path)
{
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isObject())
        return {};
    // The service's address may carry a path of its own in front of the request's.
    if (!reply->url().path(QUrl::FullyDecoded).endsWith(QLatin1String(path), Qt::CaseInsensitive))
        return {};
    return document.object();
}

} // namespace

AccountGlue::AccountGlue(QWidget* mainWindow) : QObject(mainWindow), window(mainWindow)
{
    connect(&profileTimer, &QTimer::timeout, this, &AccountGlue::updateuserinfo);
    profileTimer.start(kProfileRefreshMs);
    connect(&profileManager, &QNetworkAccessManager::finished, this,
            &AccountGlue::AutoserviceRequestFinished);
    connect(&filesManager, &QNetworkAccessManager::finished, this,
            &AccountGlue::serviceRequestFinished);
}

AccountGlue::~AccountGlue()
{
    // The client's workers end here, before the signal they emit could reach a glue that is
    // going away.
    delete webInterface;
}

QString AccountGlue::headerName(const QString& userName, const QString& nickName, const QFont& font)
{
    return elideToWidth(font, nickName.isEmpty() ? userName : nickName, kNameWidth);
}

void AccountGlue::accountReplyCallback(QObject* owner, int interfaceNo, int, const char* reply)
{
    emit static_cast<AccountGlue*>(owner)->httpdata(interfaceNo,
                                                    QString::fromUtf8(reply ? reply : ""));
}

void AccountGlue::autoLogin()
{
    const QString deviceOs = login::currentDeviceOsText(QString());
    const ConvertSettings settings;
    delete webInterface;
    // The client hands its owner to the callback; the glue is that owner.
    webInterface =
        new WebInterface(this, settings.deviceId().toStdString(), std::string(), "plotwise",
                         ("V" + AppContext::instance()->appVersion).toStdString(), "zh-cn");
    webInterface->setCallback(&AccountGlue::accountReplyCallback);
    webInterface->setApiVersion(4);
    webInterface->setDeviceInfo(deviceOs.toStdString(), "pc", "202");
    connect(this, &AccountGlue::httpdata, this, &AccountGlue::shttpdata, Qt::UniqueConnection);

    const QString password = settings.secret(ConvertSecret::Password);
    const QString userName = settings.text(ConvertText::UserName);
    if (!settings.text(ConvertText::WechatId).isEmpty()) {
        setLoggedIn(userName, settings.text(ConvertText::NickName), true);
        emit scanLoginRestored();
        return;
    }
    if (!password.isEmpty() && !userName.isEmpty())
        webInterface->login(userName.toStdString(), password.toStdString(), 0);
}

void AccountGlue::shttpdata(int nInterfaceType, QString szData)
{
    const login::AccountReply reply = login::parseAccountReply(szData);
    if (nInterfaceType != 32 || !reply.isJson || reply.code != 10000)
        return;
    ConvertSettings().setSecret(ConvertSecret::LoginToken,
                                reply.userText(QStringLiteral("usertoken")));
    if (const auto user = AppContext::instance()->userFromLogin(szData.toUtf8().toStdString()))
        reportLogin(user);
    setLoggedIn(reply.userText(QStringLiteral("username")),
                reply.userText(QStringLiteral("nickname")), true);
}

void AccountGlue::setLoggedIn(const QString& userName, const QString& nickName, bool tellLists)
{
    loggedInFlag = true;
    if (tellLists)
        emit userStateChanged(true);
    emit presentUser(userName, nickName);
}

AccountGlue::LoginOutcome AccountGlue::runLoginDialog(LoginWindow::Opening opening)
{
    delete loginWindow;
    loginWindow = new LoginWindow(window, opening);
    connect(loginWindow, &LoginWindow::regsuccess, this, &AccountGlue::regsuccess);
    connect(loginWindow, &LoginWindow::loginout, this, &AccountGlue::logout);
    if (opening == LoginWindow::Opening::ChangePassword)
        loginWindow->showPasswordPage();
    loginWindow->exec();
    if (!loginWindow)
        return LoginOutcome::Closed;
    if (loginWindow->loggedIn) {
        setLoggedIn(loginWindow->userName, loginWindow->nickName, true);
        return LoginOutcome::Closed;
    }
    return opening == LoginWindow::Opening::WithChooser && loginWindow->backToChooser
               ? LoginOutcome::Reopen
               : LoginOutcome::Closed;
}

void AccountGlue::regsuccess(const QString& account, const QString&)
{
    // The lists learn of the login from the next profile reply.
    setLoggedIn(account, account, false);
}

void AccountGlue::logout()
{
    loggedInFlag = false;
    ++loginGeneration;
    emit userStateChanged(false);
    emit loggedOut();
    ConvertSettings().recordLogout();
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/headimg.jpeg"));
}

void AccountGlue::updateuserinfo()
{
    const ConvertSettings settings;
    const QString userName = settings.text(ConvertText::UserName);
    const QString loginKey = settings.secret(ConvertSecret::LoginToken);
    if (!loggedInFlag || loginKey.isEmpty())
        return;
    const services::ServiceUrl url =
        services::ServiceSettings::current().url(services::Host::Account, kProfilePath);
    QNetworkRequest request = formRequest(url ? url.url : std::string());
    request.setAttribute(kGenerationAttribute, loginGeneration);
    plotwise::replies::bound(
        profileManager.post(request, formBody({{"phonenumber", userName},
                                               {"loginkey", loginKey},
                                               {"softname", QStringLiteral("plotwise")},
                                               {"softversion", QStringLiteral("1.0")},
                                               {"limituse", QStringLiteral("1")}})));
}

void AccountGlue::AutoserviceRequestFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A reply to a request made before the last logout belongs to a login that has ended.
    const bool current =
        loggedInFlag && reply->request().attribute(kGenerationAttribute).toInt() == loginGeneration;
    const QJsonObject object = jsonObjectOf(reply, kProfilePath);
    if (!current || object.value(QLatin1String("code")).toInt() != 10000)
        return;
    setLoggedIn(object.value(QLatin1String("mPhone")).toString(),
                object.value(QLatin1String("mNickname")).toString(), true);
}

void AccountGlue::requestOnlineFiles()
{
    if (!loggedInFlag)
        return;
    const ConvertSettings settings;
    const QString account = settings.text(ConvertText::UserName);
    const services::ServiceSettings& services = services::ServiceSettings::current();
    char actkey[33] = {};
    const QByteArray signing =
        QByteArray::fromStdString(services.secret(services::Secret::MyFilesSalt)) +
        account.toUtf8();
    md5Hex(actkey, signing.constData());
    const services::ServiceUrl url = services.url(services::Host::Account, kOnlineFilesPath);
    plotwise::replies::bound(
        filesManager.post(formRequest(url ? url.url : std::string()),
                          formBody({{"account", account},
                                    {"actkey", QString::fromLatin1(actkey)},
                                    {"state", settings.text(ConvertText::HeadImage)}})));
}

void AccountGlue::serviceRequestFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QJsonObject object = jsonObjectOf(reply, kOnlineFilesPath);
    if (object.value(QLatin1String("code")).toInt() != 10000)
        return;
    const std::string path =
        "/files?" + object.value(QLatin1String("linkurl")).toString().toStdString();
    const services::ServiceUrl url =
        services::ServiceSettings::current().url(services::Host::OnlineFiles, path);
    if (url)
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url.url)));
}
