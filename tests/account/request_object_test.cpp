#include "account/curlhttp.h"
#include "reply_collector.h"

#include "common/md5.h"
#include "loopback/server.h"

#include <gtest/gtest.h>

#include <QtTest>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::string md5Of(const std::string& text)
{
    char digest[33];
    md5Hex(digest, text.c_str());
    return digest;
}

class RequestObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { ReplyCollector::instance().clear(); }
    ReplyCollector& collector = ReplyCollector::instance();
    loopback::Server server;
};

TEST_F(RequestObjectTest, DeliversTheReplyWithItsInterfaceNumberAndCallerValue)
{
    loopback::Reply reply;
    reply.body = R"({"code":10000,"message":"ok"})";
    server.setReply("/api/v4/login", reply);

    curlhttp request(nullptr, 32, &ReplyCollector::callback, 7);
    request.v4post(server.url("/api/v4/login"), R"({"account":"a"})");
    ASSERT_TRUE(collector.waitFor(1));
    const auto replies = collector.replies();
    EXPECT_EQ(replies[0].interfaceNo, 32);
    EXPECT_EQ(replies[0].userValue, 7);
    EXPECT_EQ(replies[0].text, reply.body);

    const auto received = server.requests("/api/v4/login");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].body, R"({"account":"a"})");
}

TEST_F(RequestObjectTest, EmptyBodiesAndFailedTransfersArriveAsCodeZero)
{
    loopback::Reply empty;
    empty.status = 500;
    server.setReply("/empty", empty);

    curlhttp request(nullptr, 1, &ReplyCollector::callback, 0);
    request.requestGet(server.url("/empty"));
    ASSERT_TRUE(collector.waitFor(1));
    // The object is idle again once the callback has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !request.busy(); }, 2000));
    server.stop();
    request.requestGet("http://127.0.0.1:1/refused");
    ASSERT_TRUE(collector.waitFor(2));
    for (const auto& reply : collector.replies())
        EXPECT_EQ(reply.text, "{\"code\":0}");
}

TEST_F(RequestObjectTest, ASetUpWhileBusyIsDropped)
{
    loopback::Reply slow;
    slow.body = "first";
    slow.delay = 300ms;
    server.setReply("/form", slow);

    curlhttp request(nullptr, 5, &ReplyCollector::callback, 0);
    request.postForm(server.url("/form"), "a=1");
    request.postForm(server.url("/form"), "a=2");
    ASSERT_TRUE(collector.waitFor(1));
    std::this_thread::sleep_for(300ms); // a second reply would have arrived by now
    EXPECT_EQ(collector.replies().size(), 1u);
    ASSERT_EQ(server.requests("/form").size(), 1u);
    EXPECT_EQ(server.requests("/form")[0].body, "a=1");
}

TEST_F(RequestObjectTest, ReplyTextEndsAtANulByte)
{
    loopback::Reply withNul;
    withNul.body = std::string("abc\0def", 7);
    server.setReply("/nul", withNul);
    curlhttp request(nullptr, 1, &ReplyCollector::callback, 0);
    request.requestGet(server.url("/nul"));
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(collector.replies()[0].text, "abc");
}

// A login reply with a nickname of many megabytes is a broken service: it arrives as a failed
// transfer, with nothing of its text, and none of it is kept.
TEST_F(RequestObjectTest, AReplyPastItsBoundArrivesAsAFailedTransfer)
{
    loopback::Reply huge;
    huge.body = std::string(64 * 1024, 'x');
    huge.repeat = 800; // 50 MB
    server.setReply("/api/v4/login", huge);
    loopback::Reply fits;
    fits.body = R"({"code":10000,"nickname":")" + std::string(1024 * 1024, 'y') + R"("})";
    server.setReply("/fits", fits);

    curlhttp request(nullptr, 32, &ReplyCollector::callback, 0);
    request.v4post(server.url("/api/v4/login"), "{}");
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(collector.replies()[0].text, "{\"code\":0}");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !request.busy(); }, 2000));
    request.requestGet(server.url("/fits"));
    ASSERT_TRUE(collector.waitFor(2));
    EXPECT_EQ(collector.replies()[1].text, fits.body);
}

TEST_F(RequestObjectTest, StatisticsRequestsAreSignedWithTheServiceTime)
{
    struct Case
    {
        std::string timeReply;
        std::string timeText;
    };
    const Case cases[] = {
        {R"({"code":1,"data":"1700000000"})", "1700000000"},
        {"{\"code\":0}", ""}, // too short: signed over the prefix alone
    };
    const std::string prefix = "ab_cd-ef_gh.ij_kl-mn_o";
    for (const Case& c : cases) {
        collector.clear();
        server.clearRequests();
        loopback::Reply time;
        time.body = c.timeReply;
        server.setReply("/ver1/getUnixTime", time);
        loopback::Reply event;
        event.body = "stored";
        server.setReply("/ver1/AppStart/isLogin/0", event);

        curlhttp request(nullptr, 20, &ReplyCollector::callback, 0);
        StatisticsHeaders headers;
        for (std::size_t i = 0; i < headers.size(); ++i)
            headers[i] = "h" + std::to_string(i) + ":v" + std::to_string(i);
        headers[2] = "os_version:10\r\nInjected: yes";
        request.statRequest(server.url("/ver1/getUnixTime"), server.url("/ver1/AppStart/isLogin/0"),
                            headers, prefix);
        ASSERT_TRUE(collector.waitFor(2));
        const auto replies = collector.replies();
        EXPECT_EQ(replies[0].text, c.timeReply);
        EXPECT_EQ(replies[1].text, "stored");

        const auto all = server.requests();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].path, "/ver1/getUnixTime");
        EXPECT_EQ(all[1].path, "/ver1/AppStart/isLogin/0");
        EXPECT_EQ(all[1].header("sign"), md5Of(prefix + c.timeText) + c.timeText);
        EXPECT_EQ(all[1].header("h0"), "v0");
        EXPECT_EQ(all[1].header("h9"), "v9");
        EXPECT_EQ(all[1].header("os_version"), "10Injected: yes");
        EXPECT_EQ(all[1].header("Injected"), "");
    }
}

TEST_F(RequestObjectTest, DestroyingDuringATransferIsQuickAndDeliversNothing)
{
    loopback::Reply stalled;
    stalled.delay = 5s;
    server.setReply("/stall", stalled);
    const auto started = std::chrono::steady_clock::now();
    {
        curlhttp request(nullptr, 1, &ReplyCollector::callback, 0);
        request.requestGet(server.url("/stall"));
        ASSERT_TRUE(server.waitForRequests(1, 2s));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_TRUE(collector.replies().empty());
}

} // namespace
