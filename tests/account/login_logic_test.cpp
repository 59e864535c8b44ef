#include "account/loginlogic.h"

#include "common/servicesettings.h"

#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>

using namespace login;

namespace {

const QString kRow;

CheckFailure fail(const char* message, const char* row = "")
{
    return {QString::fromUtf8(message), QString::fromLatin1(row)};
}

// Service settings whose [Hosts] section holds `hostLine`, with the QQ application id 101.
services::ServiceSettings servicesWith(const std::string& hostLine)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("services.ini").toStdString();
    std::ofstream(file) << "[Hosts]\n" << hostLine << "\n[Identifiers]\nqqAppId=101\n";
    return services::ServiceSettings::fromFile(file);
}

} // namespace

TEST(LoginChecks, StopAtTheFirstUnfilledFieldAndTreatThePromptAsEmpty)
{
    EXPECT_EQ(checkPasswordLogin(kPhonePrompt, "x"), fail("请输入正确的手机号码", "usernamelb"));
    EXPECT_EQ(checkPasswordLogin("138", kPasswordPrompt), fail("请输入密码", "passwordlb"));
    EXPECT_EQ(checkPasswordLogin("138", "abc"), std::nullopt); // no length rule here

    EXPECT_EQ(checkSmsLogin("138", kPicturePrompt, "1234", false), std::nullopt);
    EXPECT_EQ(checkSmsLogin("138", kPicturePrompt, "1234", true),
              fail("请填写正确的图片验证码", "numberchecklb_phone"));
    EXPECT_EQ(checkSmsLogin("138", "AB", kSmsPrompt, true),
              fail("请输入正确的验证码", "passwordlb_phone"));
}

TEST(LoginChecks, NewPasswordsHaveSixToTwentyCharacters)
{
    const QString six(6, 'a'), twenty(20, 'a'), five(5, 'a'), twentyOne(21, 'a');
    EXPECT_EQ(checkReset("138", "AB", "1234", six), std::nullopt);
    EXPECT_EQ(checkReset("138", "AB", "1234", twenty), std::nullopt);
    EXPECT_EQ(checkReset("138", "AB", "1234", five), fail("输入密码(6-20位，区分大小写)"));
    EXPECT_EQ(checkReset("138", "AB", "1234", twentyOne), fail("输入密码(6-20位，区分大小写)"));
    EXPECT_EQ(checkRegistration("138", five, "AB", "1234", true, "en"),
              fail("At least 6 characters mixing digits, letters."));
    EXPECT_EQ(checkRegistration("138", five, "AB", "1234", true, "xx"), fail(""));
    EXPECT_EQ(checkRegistration("138", six, "AB", "1234", false, "zh-cn"), fail("下面没有勾上"));
    EXPECT_EQ(checkRegistration("138", six, kPicturePrompt, "1234", true, "zh-cn"),
              fail("请填写正确的图片验证码", "numberchecklb"));
}

TEST(LoginChecks, ChangePasswordChecksTheRepeatBeforeTheOldPassword)
{
    EXPECT_EQ(checkChange("oldpass1", "oldpass1", "different1"),
              fail("两次密码不一致，请重新输入"));
    EXPECT_EQ(checkChange("oldpass1", "oldpass1", "oldpass1"),
              fail("新密码和输入的原密码相同，请重新输入"));
    EXPECT_EQ(checkChange(kOldPasswordPrompt, "a", "a"), fail("请输入原密码", "strpasswordlb_set"));
    EXPECT_EQ(checkChange("oldpass1", "newpass1", "newpass1"), std::nullopt);
}

TEST(LoginTexts, FollowTheLanguageCode)
{
    EXPECT_EQ(phoneAccountText("+86", "13800000000"), "13800000000");
    EXPECT_EQ(phoneAccountText("+852", "61234567"), "852-61234567");
    EXPECT_EQ(countdownText("zh-cn", 59), "重新发送（59s）");
    EXPECT_EQ(countdownText("en", 3), "ReSend（3s）");
    EXPECT_EQ(countdownText("", 3), "s）");
    EXPECT_EQ(sendCodeIdleText("ja"), "コードを取得する");
    EXPECT_EQ(scanTimeoutText("EN"), "timeout");
    EXPECT_EQ(scanTimeoutText(""), "");
    EXPECT_EQ(languageCode(1), "zh-cn");
    EXPECT_EQ(languageCode(5), "");
    EXPECT_EQ(accountPrompt(""), "");
    EXPECT_EQ(deviceOsText("Windows", "8.1", ""), "win8.1");
    EXPECT_EQ(deviceOsText("Windows", "Vista", "win7"), "win7");
    EXPECT_EQ(deviceOsText("Linux", "6.1", ""), "");
}

TEST(LoginReplies, EachInterfaceNumberCompletesItsStep)
{
    const AccountReply ok = parseAccountReply(R"({"code":10000})");
    const AccountReply failed = parseAccountReply(R"({"code":18006})");
    const AccountReply noAnswer = parseAccountReply(R"({"code":0})");
    const AccountReply notJson = parseAccountReply("<html>502 Bad Gateway</html>");
    struct Case
    {
        int interfaceNo;
        const AccountReply& reply;
        ReplyStep step;
    };
    const Case cases[] = {
        {29, failed, ReplyStep::Picture},
        {30, ok, ReplyStep::CodeSent},
        {30, parseAccountReply(R"({"code":28001})"), ReplyStep::CodeFailed},
        {57, parseAccountReply(R"({"code":28002})"), ReplyStep::PictureCodeRequired},
        {57, failed, ReplyStep::SmsLoginFailed},
        {31, ok, ReplyStep::RegistrationComplete},
        {32, noAnswer, ReplyStep::PasswordLoginFailed},
        {33, ok, ReplyStep::LoginComplete},
        {55, failed, ReplyStep::SmsLoginFailed},
        {35, failed, ReplyStep::ChangeFailed},
        {41, noAnswer, ReplyStep::ScanStartFailed},
        {51, ok, ReplyStep::QqPageOpened},
        {42, failed, ReplyStep::PollFailed},
        {45, ok, ReplyStep::ProfileReceived},
        {36, ok, ReplyStep::Ignored},
        {37, ok, ReplyStep::Ignored},
        {99, ok, ReplyStep::Ignored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replyStep(c.interfaceNo, c.reply), c.step) << c.interfaceNo;
    for (int number : {29, 30, 31, 32, 33, 34, 35, 41, 42, 45, 51, 55, 57})
        EXPECT_EQ(replyStep(number, notJson), ReplyStep::Ignored) << number;
}

TEST(LoginReplies, PictureAndScanAddresses)
{
    EXPECT_EQ(pictureCodeBase64("data:image/png;base64,iVBOR"), "iVBOR");
    EXPECT_EQ(pictureCodeBase64("iVBOR"), "iVBOR");
    EXPECT_EQ(parseAccountReply(R"({"code":"x"})").code, 0);
    EXPECT_EQ(wechatScanPageUrl("https://acc.example", "ab12"),
              "https://acc.example/scanlogin/ab12");
    // A tag cannot leave its path segment.
    EXPECT_EQ(wechatScanPageUrl("https://acc.example", "../x?y"),
              "https://acc.example/scanlogin/..%2Fx%3Fy");
    EXPECT_EQ(
        qqScanPageUrl(servicesWith("qqOAuth=https://qq.example"), "https://acc.example", "t1"),
        "https://qq.example/oauth2.0/show?which=Login&display=pc&client_id=101&response_"
        "type=token&scope=all&redirect_uri=http://acc.example/scanlogin/qqlogin?state=t1");
    // The QQ page is held to the HTTPS rule of its host, loopback aside.
    EXPECT_EQ(qqScanPageUrl(servicesWith("qqOAuth=http://qq.example"), "https://acc.example", "t1"),
              "");
    EXPECT_TRUE(
        qqScanPageUrl(servicesWith("qqOAuth=http://127.0.0.1:8080"), "https://acc.example", "t1")
            .startsWith("http://127.0.0.1:8080/oauth2.0/show?"));
    EXPECT_EQ(wechatScanPageUrl("", "t1"), "");
}
