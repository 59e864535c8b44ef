// The upload kit against a loopback collector: record layout, limits, batches, failures and
// the staging file.
#include "src/kit/kit.h"
#include "src/kit/transport.h"

#include <collector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <regex>
#include <thread>

using namespace corvex::sensors::kit;
using namespace testing_collector;

namespace {

class KitTest : public ::testing::Test
{
protected:
    std::shared_ptr<Kit> makeKit(const std::string& url, std::size_t maxRecords = 1024)
    {
        KitSettings settings;
        settings.stagingPath = stagingPath().string();
        settings.serverUrl = url;
        settings.distinctId = "visitor";
        settings.maxRecords = maxRecords;
        return Kit::create(settings);
    }
    std::filesystem::path stagingPath() const { return home.root() / "staging.txt"; }
    std::vector<std::string> stagedLines() const
    {
        std::ifstream in(stagingPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    PropertiesNode numbered(int n)
    {
        PropertiesNode properties;
        properties.setInteger("n", n);
        return properties;
    }

    ScratchHome home;
    loopback::Server server;
};

} // namespace

TEST_F(KitTest, RecordLayoutAndValueForms)
{
    auto kit = makeKit({});
    PropertiesNode properties;
    properties.setNumber("tenth", 0.1);
    properties.setNumber("big", 1234567.0);
    properties.setNumber("rounded", 1234.5678);
    properties.setNumber("nan", std::nan(""));
    properties.setNumber("infinite", std::numeric_limits<double>::infinity());
    // Lists are not checked, so their texts show the escapes.
    properties.setList("control", {"a\x01\"\\\n"});
    properties.setList("list", {"x", "y"});
    properties.setBool("$is_first_time", true);
    kit->track("CxEventClick", properties);
    kit->shutdown();

    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& record = lines[0];
    EXPECT_TRUE(std::regex_match(
        record,
        std::regex(R"(\{"_track_id":\d+,"distinct_id":"visitor","event":"CxEventClick",)"
                   R"("lib":\{"\$lib":"cpp","\$lib_method":"code","\$lib_version":"0\.9"\},)"
                   R"("properties":\{.*\},"time":\d+,"type":"track"\})")))
        << record;
    EXPECT_NE(record.find(
                  R"("$is_first_time":true,"$lib":"cpp","$lib_version":"0.9","big":1.23457e+06,)"
                  R"("control":["a\u0001\"\\\n"],"list":["x","y"],"rounded":1234.57,"tenth":0.1})"),
              std::string::npos)
        << record;
    EXPECT_EQ(record.find("nan"), std::string::npos);
    EXPECT_EQ(record.find("infinite"), std::string::npos);
    const auto trackId = parseJson(record)["_track_id"].asInt64();
    EXPECT_GE(trackId, 0);
    EXPECT_LT(trackId, 1000000000);
}

TEST_F(KitTest, ChecksDropPropertiesOrRecords)
{
    auto kit = makeKit({});
    PropertiesNode texts;
    texts.setString("fits", std::string(8192, 'a'));
    texts.setString("long", std::string(8193, 'a'));
    texts.setString("broken", "\xff");
    kit->track("Texts", texts);
    for (const char* badKey : {"a-b", "1a"}) {
        PropertiesNode bad;
        bad.setBool(badKey, true);
        kit->track("Dropped", bad);
    }
    PropertiesNode longKey;
    longKey.setBool(std::string(101, 'k'), true);
    kit->track("Dropped", longKey);
    kit->track("1Dropped");
    PropertiesNode good;
    good.setBool("$abc", true);
    good.setBool("_x1", true);
    good.setBool(std::string(100, 'k'), true);
    kit->track("Kept", good);
    kit->shutdown();

    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 2u);
    const Json::Value first = parseJson(lines[0]);
    EXPECT_EQ(first["properties"]["fits"].asString().size(), 8192u);
    EXPECT_FALSE(first["properties"].isMember("long"));
    EXPECT_FALSE(first["properties"].isMember("broken"));
    EXPECT_EQ(parseJson(lines[1])["event"].asString(), "Kept");
}

TEST_F(KitTest, QueueKeepsTheNewestRecords)
{
    auto kit = makeKit({});
    for (int i = 0; i < 1025; ++i)
        kit->track("E", numbered(i));
    EXPECT_EQ(kit->queueSize(), 1024u);
    kit->shutdown();
    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 1024u);
    EXPECT_EQ(parseJson(lines.front())["properties"]["n"].asInt(), 1);
    EXPECT_EQ(parseJson(lines.back())["properties"]["n"].asInt(), 1024);
}

TEST_F(KitTest, UploadsInBatchesOfThirty)
{
    loopback::Reply ok;
    server.setReply("/sa", ok);
    auto kit = makeKit(server.url("/sa?project=pc"));
    for (int i = 0; i < 65; ++i)
        kit->track("E", numbered(i));
    ASSERT_TRUE(kit->flushAll());
    const auto requests = server.requests("/sa");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, "project=pc");
    EXPECT_EQ(requests[0].header("User-Agent"), "SensorsAnalytics CPP SDK 0.9");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_EQ(decodeUpload(requests[0].body).size(), 30u);
    EXPECT_EQ(decodeUpload(requests[2].body).size(), 5u);
    const auto records = receivedRecords(server);
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(records[i]["properties"]["n"].asInt(), i);
    EXPECT_EQ(kit->queueSize(), 0u);
}

TEST_F(KitTest, FailedBatchGoesBackInOrder)
{
    loopback::Reply noContent;
    noContent.status = 204;
    loopback::Reply error;
    error.status = 500;
    loopback::Reply ok;
    server.setReplies("/sa", {noContent, error, ok});
    auto kit = makeKit(server.url("/sa"));
    for (int i = 0; i < 3; ++i)
        kit->track("E", numbered(i));
    EXPECT_FALSE(kit->flushAll());
    EXPECT_FALSE(kit->flushAll());
    EXPECT_EQ(kit->queueSize(), 3u);
    kit->track("E", numbered(3));
    EXPECT_TRUE(kit->flushAll());
    const auto last = decodeUpload(server.requests("/sa").back().body);
    ASSERT_EQ(last.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(last[i]["properties"]["n"].asInt(), i);
}

// A collector that keeps sending fails the upload instead of filling the memory, and its
// error body reaches standard error only as a short excerpt without control characters.
TEST_F(KitTest, CollectorRepliesAreBoundedAndTheirErrorTextIsCleaned)
{
    loopback::Reply endless;
    endless.body = std::string(64 * 1024, 'x');
    endless.repeat = 16 * 1024; // 1 GB
    server.setReply("/endless", endless);
    EXPECT_FALSE(postBatch(server.url("/endless"), "data_list=x&gzip=1", {}));

    loopback::Reply hostile;
    hostile.status = 500;
    hostile.body = "\x1b]0;owned\x07\x1b[2J\r" + std::string(5000, 'A');
    server.setReply("/hostile", hostile);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(postBatch(server.url("/hostile"), "data_list=x&gzip=1", {}));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_LT(printed.size(), 300u) << printed.size();
    EXPECT_EQ(printed.find('\x1b'), std::string::npos);
    EXPECT_EQ(printed.find('\r'), std::string::npos);
    EXPECT_NE(printed.find("?]0;owned??[2J?AAAA"), std::string::npos) << printed;
}

TEST_F(KitTest, NoCollectorSendsNothingAndKeepsRecords)
{
    auto kit = makeKit({});
    kit->track("E");
    EXPECT_FALSE(kit->flushAll());
    EXPECT_EQ(kit->queueSize(), 1u);
}

TEST_F(KitTest, StagingFileLoadsRecordLinesOnly)
{
    {
        std::ofstream out(stagingPath());
        out << R"({"event":"one"})"
            << "\n\nnot a record\n{\"event\":\"torn\",\"properties\":{}\n{\"event\" \"damaged\"}\n"
            << R"({"event":"two"})"
            << "\n";
    }
    server.setReply("/sa", loopback::Reply());
    auto kit = makeKit(server.url("/sa"));
    kit->track("three");
    ASSERT_TRUE(kit->flushAll());
    EXPECT_TRUE(stagedLines().empty());
    const auto records = receivedRecords(server);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["event"].asString(), "one");
    EXPECT_EQ(records[1]["event"].asString(), "two");
    EXPECT_EQ(records[2]["event"].asString(), "three");
}

TEST_F(KitTest, FullQueueEmptiesTheStagingFileUnread)
{
    {
        std::ofstream out(stagingPath());
        out << R"({"event":"old"})"
            << "\n";
    }
    auto kit = makeKit({}, 2);
    kit->track("a");
    kit->track("b");
    kit->flushAll();
    EXPECT_TRUE(stagedLines().empty());
    EXPECT_EQ(kit->queueSize(), 2u);
}

TEST_F(KitTest, KitsSharingAStagingFileKeepEachOthersRecords)
{
    auto first = makeKit({});
    auto second = makeKit({});
    first->track("first");
    first->flushAll(); // loads and empties the shared file
    second->track("second");
    second->shutdown();
    first->shutdown();
    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(parseJson(lines[0])["event"].asString(), "second");
    EXPECT_EQ(parseJson(lines[1])["event"].asString(), "first");
}

TEST_F(KitTest, SignUpSwitchesTheIdentity)
{
    auto kit = makeKit({});
    kit->login("user-1");
    kit->track("after");
    kit->shutdown();
    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 2u);
    const Json::Value signup = parseJson(lines[0]);
    EXPECT_EQ(signup["type"].asString(), "track_signup");
    EXPECT_EQ(signup["event"].asString(), "$SignUp");
    EXPECT_EQ(signup["distinct_id"].asString(), "user-1");
    EXPECT_EQ(signup["original_id"].asString(), "visitor");
    const Json::Value after = parseJson(lines[1]);
    EXPECT_EQ(after["distinct_id"].asString(), "user-1");
    EXPECT_TRUE(after["properties"]["$is_login_id"].asBool());
}

TEST_F(KitTest, SecuredRecordIsSentOrStagedExactlyOnce)
{
    server.setReply("/sa", loopback::Reply());
    auto up = makeKit(server.url("/sa"));
    up->trackAndSecure("AppCrashed", {}, std::chrono::milliseconds(500));
    EXPECT_EQ(eventNames(receivedEvents(server)), std::vector<std::string>{"AppCrashed"});
    up->shutdown();
    EXPECT_TRUE(stagedLines().empty());

    server.stop();
    auto down = makeKit(server.url("/sa"));
    down->track("before");
    down->trackAndSecure("AppCrashed", {}, std::chrono::milliseconds(500));
    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(parseJson(lines[1])["event"].asString(), "AppCrashed");
    down->shutdown(); // nothing is staged twice
    EXPECT_EQ(stagedLines().size(), 2u);
}

TEST(KitIdentity, ChecksTheDistinctId)
{
    KitSettings settings;
    settings.distinctId = "";
    EXPECT_FALSE(Kit::create(settings));
    settings.distinctId = std::string(256, 'x');
    EXPECT_FALSE(Kit::create(settings));
    settings.distinctId = std::string(255, 'x');
    EXPECT_TRUE(Kit::create(settings));
}

TEST(KitEncoding, PercentAndBase64)
{
    EXPECT_EQ(base64Encode("ab"), "YWI=");
    EXPECT_EQ(base64Encode("abc"), "YWJj");
    EXPECT_EQ(base64Encode("a"), "YQ==");
    EXPECT_EQ(percentEncode("aZ09-._~+/= "), "aZ09-._~%2B%2F%3D%20");
}

TEST_F(KitTest, CrashPathDoesNotWaitForAnUploadInFlight)
{
    loopback::Reply slow;
    slow.delay = std::chrono::milliseconds(2500);
    server.setReply("/sa", slow);
    auto kit = makeKit(server.url("/sa"));
    kit->track("before");
    std::thread uploader([&] { EXPECT_TRUE(kit->flushAll()); });
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(5)));

    const auto started = std::chrono::steady_clock::now();
    kit->trackAndSecure("AppCrashed", {}, std::chrono::milliseconds(200));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    const auto lines = stagedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(parseJson(lines[0])["event"].asString(), "AppCrashed");
    uploader.join();
}
