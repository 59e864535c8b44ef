#include "account/webinterface.h"
#include "fake_account_service.h"
#include "reply_collector.h"

#include "common/md5.h"
#include "loopback/server.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr const char* kSalt = FakeAccountService::kSalt;

std::string md5Of(const std::string& text)
{
    char digest[33];
    md5Hex(digest, text.c_str());
    return digest;
}

class WebInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReplyCollector::instance().clear();
        client.setServices({server.baseUrl(), server.baseUrl(), server.baseUrl(), kSalt,
                            "prefix_of_22_characters"});
        client.setCallback(&ReplyCollector::callback);
        client.setDeviceInfo("win10", "pc", "202");
        loopback::Reply ok;
        ok.body = R"({"code":10000})";
        for (const char* path : {"/api/v2/login", "/api/v4/login", "/api/v2/getpwd",
                                 "/api/v4/wechatstate", "/api/v4/memprofile"})
            server.setReply(path, ok);
    }

    loopback::Server server;
    WebInterface client{nullptr, "0123456789abcdef0123456789abcdef", "", "plotwise", "V2.7.3.36",
                        "zh-cn"};
    ReplyCollector& collector = ReplyCollector::instance();
};

TEST_F(WebInterfaceTest, SignedBodiesListTheirKeysInByteOrderAndSignLast)
{
    const auto built = client.build(
        29, {{"width", "104"}, {"height", "40"}, {"length", "4"}, {"fontsize", "12"}}, 1700000000);
    EXPECT_EQ(built.path, "/api/v4/imgverify");
    EXPECT_EQ(built.signingText,
              "deviceid=0123456789abcdef0123456789abcdef&deviceos=win10&devicetype=pc&"
              "fontsize=12&height=40&language=zh-cn&length=4&productid=202&softname=plotwise&"
              "softversion=V2.7.3.36&timestamp=1700000000&width=104");
    EXPECT_EQ(built.body, R"({"deviceid":"0123456789abcdef0123456789abcdef","deviceos":"win10",)"
                          R"("devicetype":"pc","fontsize":"12","height":"40","language":"zh-cn",)"
                          R"("length":"4","productid":"202","softname":"plotwise",)"
                          R"("softversion":"V2.7.3.36","timestamp":"1700000000","width":"104",)"
                          R"("datasign":")" +
                              md5Of(built.signingText + kSalt) + R"("})");
}

TEST_F(WebInterfaceTest, PasswordsWithQuotesAndBackslashesGiveValidJsonAndASoundSignature)
{
    const std::string password = "p\"a\\s\ns";
    const auto built = client.build(32, {{"account", "138"}, {"password", password}}, 1);
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(built.body)).object();
    ASSERT_FALSE(object.isEmpty()) << built.body;
    EXPECT_EQ(object.value("password").toString().toStdString(), password);
    EXPECT_NE(built.signingText.find("password=" + password), std::string::npos);
    EXPECT_TRUE(FakeAccountService::signatureHolds(built.body));
}

TEST_F(WebInterfaceTest, LongValuesAreNeverCut)
{
    const std::string longAccount(5000, 'a');
    const auto built = client.build(32, {{"account", longAccount}, {"password", "x"}}, 1);
    EXPECT_NE(built.body.find(longAccount), std::string::npos);
    EXPECT_TRUE(FakeAccountService::signatureHolds(built.body));
}

TEST_F(WebInterfaceTest, VersionOneCallsGoToTheirTwinsOnceVersionFourIsChosen)
{
    EXPECT_EQ(client.login("138", "pw"), 0);
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(collector.replies()[0].interfaceNo, 1);
    const auto form = server.requests("/api/v2/login");
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form[0].body, "account=138&password=pw&language=zh-cn&limituse=1");

    client.setApiVersion(4);
    EXPECT_EQ(client.login("138", "pw"), 0);
    ASSERT_TRUE(collector.waitFor(2));
    EXPECT_EQ(collector.replies()[1].interfaceNo, 32);
    const auto signedLogin = server.requests("/api/v4/login");
    ASSERT_EQ(signedLogin.size(), 1u);
    EXPECT_TRUE(FakeAccountService::signatureHolds(signedLogin[0].body)) << signedLogin[0].body;

    // The guid of a scan login travels as logintag; getpwd has no twin.
    client.weixinReceipt("guid-1");
    client.getPwd("138", "1234", "abcd");
    ASSERT_TRUE(collector.waitFor(4));
    const auto state = server.requests("/api/v4/wechatstate");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_NE(state[0].body.find(R"("logintag":"guid-1")"), std::string::npos);
    ASSERT_EQ(server.requests("/api/v2/getpwd").size(), 1u);
    EXPECT_EQ(client.setNewPwd("138", "token", "pw"), 0);
    client.setApiVersion(1);
    EXPECT_EQ(client.setNewPwd("138", "token", "pw"), 0);
}

TEST_F(WebInterfaceTest, FormValuesArePercentEncoded)
{
    client.login("a b&c=d", "密码");
    ASSERT_TRUE(collector.waitFor(1));
    const auto form = server.requests("/api/v2/login");
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form[0].body,
              "account=a+b%26c%3Dd&password=%E5%AF%86%E7%A0%81&language=zh-cn&limituse=1");
}

TEST_F(WebInterfaceTest, WithoutACallbackNothingIsSent)
{
    WebInterface silent(nullptr, "id", "", "plotwise", "V1", "zh-cn");
    silent.setServices(client.services());
    EXPECT_EQ(silent.login("138", "pw"), 1);
    EXPECT_EQ(silent.checkUpdate(), 1);
    EXPECT_EQ(silent.download(server.url("/file"), nullptr, nullptr), 1);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WebInterfaceTest, ProfileRequestsComputeTheAccountType)
{
    client.setApiVersion(4);
    client.getProfile("86-13800000000", "token");
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(collector.replies()[0].interfaceNo, 45);
    const auto profile = server.requests("/api/v4/memprofile");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_NE(profile[0].body.find(R"("accounttype":"1")"), std::string::npos);
    EXPECT_NE(profile[0].body.find(R"("usertoken":"token")"), std::string::npos);
}

TEST(WebInterfaceRules, AccountType)
{
    const std::pair<const char*, int> cases[] = {
        {"86-13800000000", 1},   {"13800000000", 0},       {"-8613800000000", 0},
        {"86-1380@mail.com", 0}, {"86-13800000000000", 0}, {"1-2", 1},
    };
    for (const auto& [account, expected] : cases)
        EXPECT_EQ(WebInterface::accountType(account), expected) << account;
}

TEST(WebInterfaceRules, ErrorTexts)
{
    const std::tuple<int, int, const char*> cases[] = {
        {32, 18005, "无效的帐号"},   {55, 19312, "无效的验证码"}, {33, 19312, "缺少参数"},
        {32, 10060, "登录失败"},     {33, 10060, "登录失败"},     {30, 10061, "发送过于频繁"},
        {35, 10061, "找回密码失败"}, {57, 0, "网络错误"},         {32, 0, "缺少参数"},
        {32, 10000, "缺少参数"},     {31, 19003, "帐号已注册"},   {32, 10062, "帐号密码不一致"},
    };
    for (const auto& [interfaceNo, code, text] : cases)
        EXPECT_EQ(WebInterface::nInterFaceNO(interfaceNo, code), text)
            << interfaceNo << " " << code;
}

TEST_F(WebInterfaceTest, UpdateCheckSendsOneTimeAsMachineCodeAndGuid)
{
    loopback::Reply reply;
    reply.body = R"({"code":0})";
    server.setReply("/ver1/checkUpdate", reply);
    EXPECT_EQ(client.checkUpdate(), 0);
    ASSERT_TRUE(collector.waitFor(1));
    const auto check = server.requests("/ver1/checkUpdate");
    ASSERT_EQ(check.size(), 1u);
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromStdString(check[0].body)).object();
    EXPECT_EQ(body.value("software_name").toString(), "plotwise");
    EXPECT_EQ(body.value("machine_code").toString(), body.value("guid").toString());
    EXPECT_FALSE(body.value("guid").toString().isEmpty());
}

TEST_F(WebInterfaceTest, AnUnsetServiceFailsAtOnceAsOffline)
{
    client.setServices({});
    client.login("138", "pw");
    ASSERT_TRUE(collector.waitFor(1, 2s));
    EXPECT_EQ(collector.replies()[0].text, "{\"code\":0}");
}

} // namespace
