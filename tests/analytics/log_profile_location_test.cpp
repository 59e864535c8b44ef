// The event log file, the user profile's update modes, the version tables and the location
// client.
#include <analytics/exception.h>

#include "src/edition.h"
#include "src/kit/kit.h"
#include "src/location_time.h"
#include "src/native_track_logger.h"
#include "src/user_profile.h"

#include <collector.h>

#include <gtest/gtest.h>

#include <common/md5.h>

#include <QTest>

#include <fstream>
#include <functional>
#include <thread>

using namespace corvex::sensors;
using namespace testing_collector;

TEST(EventLog, LinesFlatteningAndReads)
{
    ScratchHome home;
    const std::string path = (home.root() / "log.txt").string();
    NativeTrackLogger log;
    log.open(path);
    log.write("t0", "Click", "{\"a\":\"x\r\ny\nz\tw\rv\"}");
    for (int i = 1; i < 5; ++i)
        log.write("t" + std::to_string(i), NativeTrackLogger::label(i), "{}");
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "t0\tClick\t{\"a\":\"x y z w\rv\"}");

    std::vector<TrackLogRecord> records;
    log.read(records, 0, 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].time, "t1");
    EXPECT_EQ(records[1].event, "PaLaunchPal");
    EXPECT_EQ(records[1].properties, "{}");
    log.read(records, 2, 2); // continues without rereading
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].time, "t2");
    log.read(records, 0, 1); // rereads from the top
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].time, "t0");
    log.read(records, 50, 1);
    EXPECT_TRUE(records.empty());
    log.read(records, 0, 0);
    EXPECT_TRUE(records.empty());

    log.clear();
    log.read(records, 0, 5);
    EXPECT_TRUE(records.empty());
    log.write("t9", "Crashed", "{}");
    log.read(records, 1, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event, "Crashed");
    EXPECT_STREQ(NativeTrackLogger::label(99), "Activity");
}

TEST(UserProfile, KindsDecideTheRecordOrRefuse)
{
    ScratchHome home;
    kit::KitSettings settings;
    settings.stagingPath = (home.root() / "staging.txt").string();
    settings.distinctId = "visitor";
    auto kit = kit::Kit::create(settings);
    ProfileUserPropertyNumber(kit.get(), "cx_paid_count", 1);
    ProfileUserPropertyNumber(kit.get(), "cx_user_type", 2);
    ProfileUserPropertyString(kit.get(), "cx_city", "Hangzhou");
    ProfileUserPropertyTimestamp(kit.get(), "$first_visit_time", 1700000000123);

    auto refused = [&](const std::function<void()>& call) {
        try {
            call();
        } catch (const CxException& error) {
            return error.message();
        }
        return std::string("accepted");
    };
    EXPECT_EQ(refused([&] { ProfileUserPropertyString(kit.get(), "cx_visit_count", "x"); }),
              "user property [cx_visit_count] is string type value, it cannot be accumulated!");
    EXPECT_EQ(refused([&] { ProfileUserPropertyString(kit.get(), "nope", "x"); }),
              "Not supported user property [nope]!");
    EXPECT_EQ(refused([&] { ProfileUserPropertyBool(kit.get(), "cx_paid_count", true); }),
              "user property [cx_paid_count] is boolean value, it cannot be accumulative!");
    EXPECT_EQ(kit->queueSize(), 4u);

    CxUser bare;
    bare.id = "1";
    EXPECT_EQ(ProfileUserInfo(kit.get(), bare), 4); // no location known
    EXPECT_EQ(ProfileUserApp(kit.get(), {}), 0);
    EXPECT_EQ(ProfileUserApp(kit.get(), {"Plotwise", "1", "store"}), 3);
    EXPECT_EQ(ProfileUserLocation(kit.get()), 0);

    kit->shutdown();
    std::ifstream in(settings.stagingPath);
    std::vector<Json::Value> records;
    for (std::string line; std::getline(in, line);)
        records.push_back(parseJson(line));
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[0]["type"].asString(), "profile_increment");
    EXPECT_EQ(records[1]["type"].asString(), "profile_set");
    EXPECT_EQ(records[1]["properties"]["cx_user_type"].asInt(), 2);
    EXPECT_EQ(records[3]["type"].asString(), "profile_set_once");
    const std::string stamp = records[3]["properties"]["$first_visit_time"].asString();
    EXPECT_EQ(stamp.substr(stamp.size() - 4), ".123");
    EXPECT_EQ(records[3]["properties"].size(), 1u); // no super properties on profiles
}

TEST(Timestamps, SecondsAndMilliseconds)
{
    EXPECT_EQ(timestampText(1700000000), timestampText(1700000000000));
    EXPECT_EQ(timestampText(1700000000).substr(19), ".000");
    EXPECT_EQ(timestampText(157789440000).substr(19), ".000");
    EXPECT_NE(timestampText(157789439999).substr(0, 4), "1975"); // taken as seconds
}

TEST(VersionTables, PureFunctionsOfTheNumbers)
{
    struct Case
    {
        unsigned major, minor, build;
        bool is64;
        const char* current;
        const char* legacy;
    };
    const Case cases[] = {
        {10, 0, 22621, true, "11", "10"},     {10, 0, 19045, true, "10", "10"},
        {6, 1, 7601, false, "7-32", "7"},     {6, 1, 7601, true, "7", "7"},
        {6, 3, 9600, true, "8.1", "8.1"},     {5, 1, 2600, false, "XP", "XP"},
        {7, 0, 0, true, "7.0.0", "7.0.0"},    {4, 10, 0, false, "XP-", "98"},
        {11, 2, 5, true, "11.2.5", "11.2.5"}, {0, 0, 0, true, "XP-", "Unknown Version"},
    };
    for (const Case& c : cases) {
        SystemFacts facts;
        facts.version = {c.major, c.minor, c.build};
        facts.is64Bit = c.is64;
        EXPECT_EQ(currentOsVersionText(facts), c.current) << c.major << "." << c.minor;
        EXPECT_EQ(legacyOsVersionText(facts), c.legacy) << c.major << "." << c.minor;
    }
    const std::string id = newUuid();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos);
}

TEST(LocationClient, SignedRequestAndReply)
{
    loopback::Server server;
    loopback::Reply error;
    error.status = 500;
    error.body = R"({"ip":"9.9.9.9","country":"X"})";
    loopback::Reply noCountry;
    noCountry.body = R"({"ip":"9.9.9.9"})";
    loopback::Reply answer;
    answer.body = R"({"ip":"1.2.3.4","country":"中国","country_code":"CN","province":"浙江",)"
                  R"("city":7})";
    server.setReplies("/api/location_and_time", {error, noCountry, answer});

    CxLocationTime::Service service{server.url("/api/location_and_time"), "0123456789abcdef"};
    // Asking again every 5 seconds: three answers take two waits.
    CxLocationTime::start(false, service);
    Location location;
    ASSERT_TRUE(QTest::qWaitFor([&] { return CxLocationTime::getLocation(location); }, 15000));
    EXPECT_EQ(location.ip, "1.2.3.4");
    EXPECT_EQ(location.country, "中国");
    EXPECT_EQ(location.countryCode, "CN");
    EXPECT_EQ(location.province, "浙江");
    EXPECT_EQ(location.city, ""); // a number is no city
    CxLocationTime::stop();
    EXPECT_FALSE(CxLocationTime::getLocation(location));

    const auto requests = server.requests("/api/location_and_time");
    ASSERT_EQ(requests.size(), 3u);
    const loopback::Request& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const std::string time = request.header("X-HM-Time");
    char expected[33];
    md5Hex(expected, ("/api/location_and_time&&0123456789abcdef&" + time).c_str());
    EXPECT_EQ(request.header("X-HM-Credential"), expected);
    EXPECT_EQ(CxLocationTime::signature("/api/location_and_time", "0123456789abcdef", time),
              expected);
}

TEST(LocationClient, StopEndsTheWaitAtOnceAndTheReplyIsNormalised)
{
    loopback::Server server;
    loopback::Reply error;
    error.status = 500;
    server.setReply("/api/location_and_time", error);
    CxLocationTime::start(false, {server.url("/api/location_and_time"), "s"});
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(5)));
    const auto before = std::chrono::steady_clock::now();
    CxLocationTime::stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));

    EXPECT_EQ(normaliseReply("{\"city\":\"\xba\xbc\xd6\xdd\"}"), "{\"city\":\"杭州\"}");
    EXPECT_EQ(normaliseReply("plain"), "plain");
}
