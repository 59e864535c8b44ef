#pragma once
// What the login window decides without its widgets: the prompt texts that its fields hold
// while nothing is typed, the checks of each page with their messages, the texts that follow
// the window's language, the style rules that mark a row, and how a reply of the account
// service is read and which step of a login flow it completes.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace services {
class ServiceSettings;
}

namespace login {

// Prompts shown as real text in an empty field.
inline const QString kPhonePrompt = QStringLiteral("输入手机号");
inline const QString kPicturePrompt = QStringLiteral("输入图形码");
inline const QString kSmsPrompt = QStringLiteral("短信验证码");
inline const QString kPasswordPrompt = QStringLiteral("输入密码(6-20位，区分大小写)");
inline const QString kOldPasswordPrompt = QStringLiteral("请输入原密码");
inline const QString kNewPasswordPrompt = QStringLiteral("请输入新密码");
inline const QString kRepeatPasswordPrompt = QStringLiteral("请确认密码");

// A field is filled when it holds text other than its prompt.
bool isFilled(const QString& text, const QString& prompt);

// "zh-cn" for index 1 and for a missing one (pass 1), "en" for 2, "ja" for 3, else empty.
QString languageCode(int languageIndex);
// The prompt of the account fields on the password and registration pages.
QString accountPrompt(const QString& language);

// The account of the SMS login: the number alone for "+86", else the code without its "+"
// signs, a hyphen and the number.
QString phoneAccountText(const QString& dialCode, const QString& number);

// New passwords have 6 to 20 characters.
bool passwordLengthAllowed(const QString& password);

// The first failed check of an action: its message and the object name of the row frame to
// mark (empty when the check marks no row).
struct CheckFailure
{
    QString message;
    QString rowLabel;
    bool operator==(const CheckFailure& other) const
    {
        return message == other.message && rowLabel == other.rowLabel;
    }
};
using CheckResult = std::optional<CheckFailure>;

CheckResult checkPasswordLogin(const QString& account, const QString& password);
CheckResult checkSmsLogin(const QString& account, const QString& pictureCode,
                          const QString& smsCode, bool needPictureCode);
CheckResult checkRegistration(const QString& account, const QString& password,
                              const QString& pictureCode, const QString& smsCode, bool agreed,
                              const QString& language);
CheckResult checkReset(const QString& account, const QString& pictureCode, const QString& smsCode,
                       const QString& newPassword);
CheckResult checkChange(const QString& oldPassword, const QString& newPassword,
                        const QString& repeat);

// Texts that follow the language code.
QString countdownText(const QString& language, int seconds);
QString sendCodeIdleText(const QString& language);
QString scanTimeoutText(const QString& language); // compared without letter case
QString scanNoticeText(const QString& language);

// Style rules.
QString frameStyle(const QString& objectName, bool marked);
QString lineEditStyle(const QString& objectName, bool typed);
QString sendCodeStyle(const QString& objectName, int pointSize);
QString sendCodeCountingStyle(const QString& objectName);

// One reply of the account service.
struct AccountReply
{
    bool isJson = false; // false: not a JSON document, the reply changes nothing
    int code = 0;        // 0 when absent or not a number
    QJsonObject object;
    QString text(const QString& key) const;
    QString userText(const QString& key) const; // a text of "userinfo"
};
AccountReply parseAccountReply(const QString& text);

// The Base64 picture of a picture-code reply's message: all after its first comma.
QByteArray pictureCodeBase64(const QString& message);

// The account service's error text of a reply.
QString errorText(int interfaceNo, int code);

// The step of a login flow that a reply completes.
enum class ReplyStep
{
    Ignored,
    Picture,
    CodeSent,
    CodeFailed,
    PictureCodeRequired,
    RegistrationComplete,
    RegistrationFailed,
    LoginComplete,
    PasswordLoginFailed,
    SmsLoginFailed,
    ResetComplete,
    ResetFailed,
    ChangeComplete,
    ChangeFailed,
    ScanPageOpened,
    QqPageOpened,
    ScanStartFailed,
    ScanLoginComplete,
    PollFailed,
    ProfileReceived,
    ProfileFailed,
};
ReplyStep replyStep(int interfaceNo, const AccountReply& reply);

// More failed scan-state polls than this end the scan login.
constexpr int kScanPollLimit = 100;

// The page addresses of a scan login. `accountBase` is the account service's base address
// (scheme and host); the login tag is percent-encoded so that it stays one path segment or
// one query value.
QString wechatScanPageUrl(const QString& accountBase, const QString& tag);
// The QQ page comes from the `qqOAuth` host of `settings`, under its HTTPS rule: empty when
// that host is unset or refused.
QString qqScanPageUrl(const services::ServiceSettings& settings, const QString& accountBase,
                      const QString& tag);

} // namespace login

namespace login {
// The device's operating-system text of the account requests ("win10", "win7", ...) for the
// names that the platform reports, else `otherwise`.
QString deviceOsText(const QString& system, const QString& version, const QString& otherwise);
QString currentDeviceOsText(const QString& otherwise);
} // namespace login
