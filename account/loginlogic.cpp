#include "account/loginlogic.h"

#include "account/webinterface.h"

#include "common/servicesettings.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

namespace login {

namespace {

const QString kWrongPhone = QStringLiteral("请输入正确的手机号码");
const QString kWrongPicture = QStringLiteral("请填写正确的图片验证码");
const QString kWrongSms = QStringLiteral("请输入正确的验证码");
const QString kWrongNewPassword = QStringLiteral("请输入符合条件的密码");

struct Check
{
    const QString& text;
    const QString& prompt;
    QString message;
    QString rowLabel;
};

CheckResult firstUnfilled(std::initializer_list<Check> checks)
{
    for (const Check& check : checks) {
        if (!isFilled(check.text, check.prompt))
            return CheckFailure{check.message, check.rowLabel};
    }
    return std::nullopt;
}

QString byLanguage(const QString& language, const char* zh, const char* en, const char* ja)
{
    if (language == QLatin1String("zh-cn"))
        return QString::fromUtf8(zh);
    if (language == QLatin1String("en"))
        return QString::fromUtf8(en);
    if (language == QLatin1String("ja"))
        return QString::fromUtf8(ja);
    return {};
}

QString hostScheme(const QString& base, const QString& scheme)
{
    const int colon = base.indexOf(QLatin1String("://"));
    return colon < 0 ? QString() : scheme + base.mid(colon);
}

QString encodedTag(const QString& tag)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(tag));
}

} // namespace

bool isFilled(const QString& text, const QString& prompt)
{
    return !text.isEmpty() && text != prompt;
}

QString languageCode(int languageIndex)
{
    switch (languageIndex) {
    case 1:
        return QStringLiteral("zh-cn");
    case 2:
        return QStringLiteral("en");
    case 3:
        return QStringLiteral("ja");
    default:
        return {};
    }
}

QString accountPrompt(const QString& language)
{
    return byLanguage(language, "输入手机号", "Enter phone number or email",
                      "携帯電話番号やメールアドレスを入力してください");
}

QString phoneAccountText(const QString& dialCode, const QString& number)
{
    if (dialCode == QLatin1String("+86"))
        return number;
    QString code = dialCode;
    code.remove(QLatin1Char('+'));
    return code + QLatin1Char('-') + number;
}

bool passwordLengthAllowed(const QString& password)
{
    return password.size() >= 6 && password.size() <= 20;
}

CheckResult checkPasswordLogin(const QString& account, const QString& password)
{
    return firstUnfilled(
        {{account, kPhonePrompt, kWrongPhone, QStringLiteral("usernamelb")},
         {password, kPasswordPrompt, QStringLiteral("请输入密码"), QStringLiteral("passwordlb")}});
}

CheckResult checkSmsLogin(const QString& account, const QString& pictureCode,
                          const QString& smsCode, bool needPictureCode)
{
    if (!isFilled(account, kPhonePrompt))
        return CheckFailure{kWrongPhone, QStringLiteral("usernamelb_phone")};
    if (needPictureCode && !isFilled(pictureCode, kPicturePrompt))
        return CheckFailure{kWrongPicture, QStringLiteral("numberchecklb_phone")};
    if (!isFilled(smsCode, kSmsPrompt))
        return CheckFailure{kWrongSms, QStringLiteral("passwordlb_phone")};
    return std::nullopt;
}

CheckResult checkRegistration(const QString& account, const QString& password,
                              const QString& pictureCode, const QString& smsCode, bool agreed,
                              const QString& language)
{
    if (auto failed = firstUnfilled(
            {{account, kPhonePrompt, kWrongPhone, QStringLiteral("usernamelb_reg")},
             {password, kPasswordPrompt, kWrongNewPassword, QStringLiteral("strpasswordlb")},
             {pictureCode, kPicturePrompt, kWrongPicture, QStringLiteral("numberchecklb")},
             {smsCode, kSmsPrompt, kWrongSms, QStringLiteral("passwordlb_reg")}}))
        return failed;
    if (!passwordLengthAllowed(password))
        return CheckFailure{byLanguage(language, "输入密码(6-20位，区分大小写)",
                                       "At least 6 characters mixing digits, letters.",
                                       "パスワードの長さが6-20桁、字母と数字の組合。"),
                            {}};
    if (!agreed)
        return CheckFailure{QStringLiteral("下面没有勾上"), {}};
    return std::nullopt;
}

CheckResult checkReset(const QString& account, const QString& pictureCode, const QString& smsCode,
                       const QString& newPassword)
{
    if (auto failed = firstUnfilled(
            {{account, kPhonePrompt, kWrongPhone, QStringLiteral("usernamelb_pwd")},
             {pictureCode, kPicturePrompt, kWrongPicture, QStringLiteral("numberchecklb_pwd")},
             {smsCode, kSmsPrompt, kWrongSms, QStringLiteral("passwordlb_pwd")},
             {newPassword, kPasswordPrompt, kWrongNewPassword,
              QStringLiteral("strpasswordlb_pwd")}}))
        return failed;
    if (!passwordLengthAllowed(newPassword))
        return CheckFailure{kPasswordPrompt, {}};
    return std::nullopt;
}

CheckResult checkChange(const QString& oldPassword, const QString& newPassword,
                        const QString& repeat)
{
    if (auto failed =
            firstUnfilled({{oldPassword, kOldPasswordPrompt, QStringLiteral("请输入原密码"),
                            QStringLiteral("strpasswordlb_set")},
                           {newPassword, kNewPasswordPrompt, QStringLiteral("请输入新密码"),
                            QStringLiteral("newpasswordlb_set")},
                           {repeat, kRepeatPasswordPrompt, QStringLiteral("请输入确认密码"),
                            QStringLiteral("checkpasswordlb_set")}}))
        return failed;
    if (!passwordLengthAllowed(newPassword))
        return CheckFailure{kPasswordPrompt, {}};
    if (newPassword != repeat)
        return CheckFailure{QStringLiteral("两次密码不一致，请重新输入"), {}};
    if (newPassword == oldPassword)
        return CheckFailure{QStringLiteral("新密码和输入的原密码相同，请重新输入"), {}};
    return std::nullopt;
}

QString countdownText(const QString& language, int seconds)
{
    const QString prefix = byLanguage(language, "重新发送（", "ReSend（", "再送（");
    return prefix.isEmpty() ? QStringLiteral("s）")
                            : prefix + QString::number(seconds) + QStringLiteral("s）");
}

QString sendCodeIdleText(const QString& language)
{
    return byLanguage(language, "获取验证码", "Send Code", "コードを取得する");
}

QString scanTimeoutText(const QString& language)
{
    const QString lower = language.toLower();
    if (lower == QLatin1String("zh-cn"))
        return QStringLiteral("超时");
    if (lower == QLatin1String("en") || lower == QLatin1String("ja"))
        return QStringLiteral("timeout");
    return {};
}

QString scanNoticeText(const QString& language)
{
    return byLanguage(language, "登录超时时间为5分钟", "Timeout is 5 minutes",
                      "タイムアウト時間5分");
}

QString frameStyle(const QString& objectName, bool marked)
{
    const QString colour = marked ? QStringLiteral("#E92828") : QStringLiteral("#c4c4c4");
    return QStringLiteral("QLabel#%1{font: 11pt \"微软雅黑\"; border-left:1px solid %2; "
                          "border-right:1px solid %2; border-top:1px solid %2; "
                          "border-bottom:1px solid %2; }")
        .arg(objectName, colour);
}

QString lineEditStyle(const QString& objectName, bool typed)
{
    return QStringLiteral("QLineEdit#%1 { font: 14px \"微软雅黑\";border:0px;color: rgb(%2);}")
        .arg(objectName, typed ? QStringLiteral("15, 15, 15") : QStringLiteral("153, 153, 153"));
}

QString sendCodeStyle(const QString& objectName, int pointSize)
{
    return QStringLiteral(
               "QPushButton#%1 { font: %2pt \"微软雅黑\"; color: rgb(0, 120, 211);"
               "background-image: url(:/images/btn-yanzhengma-01.png); border: 0px; }\n"
               "QPushButton#%1:hover { background-image: url(:/images/btn-yanzhengma-02.png); "
               "border: 0px; }\n"
               "QPushButton#%1:pressed { color: rgb(255, 255, 255);"
               "background-image: url(:/images/btn-yanzhengma-03.png); border: 0px; }")
        .arg(objectName)
        .arg(pointSize);
}

QString sendCodeCountingStyle(const QString& objectName)
{
    return QStringLiteral("QPushButton#%1 {background-color: rgb(153, 153, 153);color: rgb(255, "
                          "255, 255);font: 9pt \"微软雅黑\"; border: 0px;}")
        .arg(objectName);
}

QString AccountReply::text(const QString& key) const
{
    return object.value(key).toString();
}

QString AccountReply::userText(const QString& key) const
{
    return object.value(QLatin1String("userinfo")).toObject().value(key).toString();
}

AccountReply parseAccountReply(const QString& text)
{
    AccountReply reply;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isNull())
        return reply;
    reply.isJson = true;
    reply.object = document.object();
    reply.code = reply.object.value(QLatin1String("code")).toInt(0);
    return reply;
}

QByteArray pictureCodeBase64(const QString& message)
{
    const int comma = message.indexOf(QLatin1Char(','));
    return (comma < 0 ? message : message.mid(comma + 1)).toLatin1();
}

QString errorText(int interfaceNo, int code)
{
    return QString::fromStdString(WebInterface::nInterFaceNO(interfaceNo, code));
}

ReplyStep replyStep(int interfaceNo, const AccountReply& reply)
{
    if (!reply.isJson)
        return ReplyStep::Ignored;
    const bool ok = reply.code == 10000;
    switch (interfaceNo) {
    case 29:
        return ReplyStep::Picture;
    case 30:
        return ok ? ReplyStep::CodeSent : ReplyStep::CodeFailed;
    case 31:
        return ok ? ReplyStep::RegistrationComplete : ReplyStep::RegistrationFailed;
    case 32:
        return ok ? ReplyStep::LoginComplete : ReplyStep::PasswordLoginFailed;
    case 33:
    case 55:
        return ok ? ReplyStep::LoginComplete : ReplyStep::SmsLoginFailed;
    case 34:
        return ok ? ReplyStep::ResetComplete : ReplyStep::ResetFailed;
    case 35:
        return ok ? ReplyStep::ChangeComplete : ReplyStep::ChangeFailed;
    case 41:
        return ok ? ReplyStep::ScanPageOpened : ReplyStep::ScanStartFailed;
    case 51:
        return ok ? ReplyStep::QqPageOpened : ReplyStep::ScanStartFailed;
    case 42:
        return ok ? ReplyStep::ScanLoginComplete : ReplyStep::PollFailed;
    case 45:
        return ok ? ReplyStep::ProfileReceived : ReplyStep::ProfileFailed;
    case 57:
        if (ok)
            return ReplyStep::CodeSent;
        return reply.code == 28001 || reply.code == 28002 ? ReplyStep::PictureCodeRequired
                                                          : ReplyStep::SmsLoginFailed;
    default:
        return ReplyStep::Ignored;
    }
}

QString wechatScanPageUrl(const QString& accountBase, const QString& tag)
{
    if (accountBase.isEmpty())
        return {};
    return accountBase + QStringLiteral("/scanlogin/") + encodedTag(tag);
}

QString qqScanPageUrl(const services::ServiceSettings& settings, const QString& accountBase,
                      const QString& tag)
{
    const QString qqOAuthBase = QString::fromStdString(settings.base(services::Host::QqOAuth).url);
    const QString qqAppId =
        QString::fromStdString(settings.identifier(services::Identifier::QqAppId));
    if (qqOAuthBase.isEmpty() || accountBase.isEmpty())
        return {};
    return qqOAuthBase + QStringLiteral("/oauth2.0/show?which=Login&display=pc&client_id=") +
           qqAppId + QStringLiteral("&response_type=token&scope=all&redirect_uri=") +
           hostScheme(accountBase, QStringLiteral("http")) +
           QStringLiteral("/scanlogin/qqlogin?state=") + encodedTag(tag);
}

} // namespace login

#include "platform/osname.h"

namespace login {

QString deviceOsText(const QString& system, const QString& version, const QString& otherwise)
{
    if (system != QLatin1String("Windows"))
        return otherwise;
    static const char* const known[][2] = {
        {"XP", "winxp"}, {"7", "win7"}, {"8", "win8"}, {"8.1", "win8.1"}, {"10", "win10"}};
    for (const auto& entry : known) {
        if (version.compare(QLatin1String(entry[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry[1]);
    }
    return otherwise;
}

QString currentDeviceOsText(const QString& otherwise)
{
    const platform::osname::OsName name = platform::osname::current();
    return deviceOsText(QString::fromStdString(name.system), QString::fromStdString(name.version),
                        otherwise);
}

} // namespace login
