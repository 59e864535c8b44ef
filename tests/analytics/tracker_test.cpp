// The tracker of the main program and of the installer, end to end against a loopback
// collector whose uploads are decoded back into records.
#include <analytics/tracker.h>

#include "src/tracker_impl.h"

#include <collector.h>

#include <gtest/gtest.h>

#include <platform/profile.h>

#include <QTest>

#include <fstream>
#include <functional>
#include <map>
#include <thread>

using namespace corvex::sensors;
using namespace testing_collector;

namespace {

std::string readIni(const std::filesystem::path& file, const char* section, const char* key)
{
    return platform::profile::readString(file, section, key).value_or("<absent>");
}

std::vector<std::string> lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

class TrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { server.setReply("/sa", loopback::Reply()); }
    void TearDown() override { SensorsTracker::destroyInstance(); }

    CxTrackerConfig config(const std::string& url) const
    {
        CxTrackerConfig c;
        c.appName = "Plotwise";
        c.appVersion = "2.7.3.36";
        c.appStore = "store";
        c.serverUrl = url;
        return c;
    }
    CxDlAppTrackerConfig installerConfig(const std::string& url) const
    {
        CxDlAppTrackerConfig c;
        c.appName = "Plotwise.downloader";
        c.appVersion = "1.7.9.1";
        c.appStore = "installer";
        c.dlAppId = "Plotwise";
        c.serverUrl = url;
        return c;
    }
    SensorsTracker& tracker() { return *SensorsTracker::getInstance(); }
    SensorsTrackerImpl& impl() { return dynamic_cast<SensorsTrackerImpl&>(tracker()); }
    std::filesystem::path iniFile() const
    {
        return home.dataDir("Plotwise") / "Plotwise_CXSConfigure.ini";
    }

    ScratchHome home;
    loopback::Server server;
    CxContextProperties none;
};

std::string messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CxException& error) {
        return error.message();
    }
    return "accepted";
}

} // namespace

TEST_F(TrackerTest, FirstRunWritesTheIdentityAndAChangedCollectorLogsOut)
{
    SensorsTracker::createInstance(config(server.url("/sa")), true);
    const std::string distinct = readIni(iniFile(), "Base", "DistinctId");
    EXPECT_EQ(distinct.size(), 36u);
    EXPECT_EQ(distinct, readIni(iniFile(), "Base", "PrimaryDistinctId"));
    EXPECT_EQ(tracker().primaryDistinctId(), distinct);
    EXPECT_EQ(readIni(iniFile(), "Base", "UserId"), "");
    EXPECT_EQ(readIni(iniFile(), "Base", "UserVipLevel"), "0");
    EXPECT_EQ(readIni(iniFile(), "Base", "URL"), server.url("/sa"));
    EXPECT_EQ(readIni(iniFile(), "Base", "isLogined"), "NG");
    EXPECT_EQ(readIni(iniFile(), "UninstallInfo", "AppStore"), "store");
    EXPECT_EQ(readIni(iniFile(), "UninstallInfo", "AppName"), "Plotwise");
    EXPECT_EQ(readIni(iniFile(), "UninstallInfo", "AppVersion"), "2.7.3.36");
    EXPECT_TRUE(std::filesystem::exists(home.dataDir("Plotwise") / "Plotwise_CXSLog.txt"));

    tracker().trackLogin(*CxUser::fromLoginInfo(R"({"userinfo":{"uid":42}})"), true, "", none);
    EXPECT_EQ(readIni(iniFile(), "Base", "UserId"), "42");
    EXPECT_EQ(readIni(iniFile(), "Base", "DistinctId"), "42");
    EXPECT_EQ(readIni(iniFile(), "Base", "isLogined"), "OK");
    SensorsTracker::destroyInstance();

    // A collector URL longer than 127 characters is read back whole: still the same one.
    const std::string longUrl = server.url("/sa?project=pc&pad=" + std::string(150, 'x'));
    SensorsTracker::createInstance(config(longUrl), true);
    SensorsTracker::destroyInstance();
    SensorsTracker::createInstance(config(longUrl), true);
    EXPECT_EQ(readIni(iniFile(), "Base", "URL"), longUrl);
    EXPECT_EQ(readIni(iniFile(), "Base", "DistinctId"), distinct);
    EXPECT_EQ(readIni(iniFile(), "Base", "isLogined"), "NG");
}

TEST_F(TrackerTest, MainEditionRecordsReachTheCollector)
{
    SensorsTracker::createInstance(config(server.url("/sa?project=pc")), true);
    CxContextProperties context;
    context.setStringProperty(CxContextProperties::ContextProperty::AbGroup, {CxEvent::Click},
                              "IN");
    CxEventClick click;
    click.name = "立即安装";
    click.tabIndex = std::make_shared<std::int32_t>(2);
    tracker().trackClick(click, context);
    CxEventTask task;
    task.name = "convert";
    task.elapsed = std::make_shared<float>(1.5f);
    task.result = std::make_shared<CxResult>(CxResultUnknown);
    tracker().trackTask(task, none);
    tracker().trackActivity(none); // uploads at once: work is pending

    const auto events = receivedEvents(server);
    ASSERT_EQ(eventNames(events),
              (std::vector<std::string>{"CxEventClick", "CxEventTask", "CxEventActivity"}));
    const Json::Value& clickProps = events[0]["properties"];
    EXPECT_EQ(clickProps["cx_name"].asString(), "立即安装");
    EXPECT_EQ(clickProps["cx_click_type"].asString(), "Others");
    EXPECT_EQ(clickProps["cx_tab_index"].asInt(), 2);
    EXPECT_EQ(clickProps["cxc_ab"].asString(), "IN");
    EXPECT_EQ(clickProps["cx_sdk_version"].asString(), "3.3.8");
    EXPECT_EQ(clickProps["cx_sdk"].asString(), "WindowsCPP");
    EXPECT_EQ(clickProps["cx_app_platform"].asString(), "Windows");
    EXPECT_EQ(clickProps["$os"].asString(), "Windows");
    EXPECT_EQ(clickProps["cx_edition"].asString(), "china");
    EXPECT_EQ(clickProps["$app_id"].asString(), "Plotwise");
    EXPECT_TRUE(clickProps.isMember("cx_l10n_locale"));
    EXPECT_FALSE(clickProps.isMember("cx_dlapp_id"));
    EXPECT_TRUE(events[0].isMember("_track_id"));
    EXPECT_EQ(events[0]["lib"]["$lib_version"].asString(), "0.9");
    EXPECT_FALSE(events[1]["properties"].isMember("cx_task_result"));
    EXPECT_EQ(events[1]["properties"]["cx_task_elapsed"].asDouble(), 1.5);
    EXPECT_EQ(events[2]["properties"]["$ios_install_source"].asString(),
              "android_id=123##imei=1234##mac=123");
    EXPECT_NE(events[2]["properties"]["$user_agent"].asString().find("Mozilla/5.0(Windows "),
              std::string::npos);
    EXPECT_EQ(server.requests("/sa")[0].header("User-Agent"), "SensorsAnalytics CPP SDK 0.9");

    // The activation's profile: set once for the first visit, set for the rest.
    bool firstVisit = false;
    for (const Json::Value& record : receivedRecords(server))
        if (record["type"].asString() == "profile_set_once" &&
            record["properties"].isMember("$first_visit_time"))
            firstVisit = true;
    EXPECT_TRUE(firstVisit);

    const auto log = lines(home.dataDir("Plotwise") / "Plotwise_CXSLog.txt");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("\tClick\t{"), std::string::npos);
    EXPECT_NE(log[2].find("\tActivity\t{"), std::string::npos);
}

TEST_F(TrackerTest, RefusedRecordsQueueNothing)
{
    SensorsTracker::createInstance(config(server.url("/sa")), true);
    auto withCurrency = [](CxEventPayment p) {
        p.cxOrderId = "o";
        p.result = std::make_shared<CxResult>(CxResultSuccess);
        p.cxCurrency = std::make_shared<CxCurrency>(CNY);
        p.paidPlatform = std::make_shared<CxPaidPlatform>(Alipay);
        return p;
    };
    CxEventPayment negative = withCurrency({});
    negative.paidAmount = -1.5f;
    CxEventPayment cancelled = withCurrency({});
    cancelled.result = std::make_shared<CxResult>(CxResultCancelled);
    CxEventPayment noPlatform = withCurrency({});
    noPlatform.paidPlatform.reset();
    CxEventPayment noCurrency = withCurrency({});
    noCurrency.cxCurrency.reset();
    CxEventClick badType;
    badType.name = "n";
    badType.clickType = static_cast<ClickType>(5);
    CxEventShare badShare;
    badShare.result = std::make_shared<CxResult>(static_cast<CxResult>(4));
    CxEventFile badIo;
    badIo.aname = "a";
    badIo.io = std::make_shared<CxEventFile::IO>(static_cast<CxEventFile::IO>(2));
    CxEventOrder freeOrder;
    freeOrder.cxSuitId = "s";
    freeOrder.cxCurrency = std::make_shared<CxCurrency>(USD);
    freeOrder.originalAmount = 1;
    CxEventUpdate noResult;
    noResult.op = DownloadEnd;
    CxEventUpdate noElapsed = noResult;
    noElapsed.updateResultInfo = std::make_shared<CxUpdateResult>(UpdateSuccess);

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { tracker().trackClick({}, none); }, "cxEventClick.name is empty"},
        {[&] { tracker().trackClick(badType, none); }, "Unknown ClickType [5]!"},
        {[&] { tracker().trackShare(badShare, none); }, "Unknown task result [4]!"},
        {[&] { tracker().trackFile(badIo, none); }, "the io type is invalid"},
        {[&] { tracker().trackOrder(freeOrder, none); },
         "cxEventOrder.paidAmount is less than zero"},
        {[&] { tracker().trackPayment(negative, none); }, "paidAmount = -1.500000 is invalid"},
        {[&] { tracker().trackPayment(cancelled, none); }, "cxEventPayment.result is invalid"},
        {[&] { tracker().trackPayment(noPlatform, none); },
         "cxEventPayment.paidPlatform is nullptr"},
        {[&] { tracker().trackPayment(noCurrency, none); }, "cxEventPayment.cxCurrency is nullptr"},
        {[&] { tracker().trackUpdate(noResult, none); }, "Unknown updateResultInfo info"},
        {[&] { tracker().trackUpdate(noElapsed, none); }, "invalid elapsed info"},
        {[&] { tracker().trackAppOpenNotification({}, none); }, "planID is emptry"},
        {[&] {
             CxUser stranger;
             stranger.type = 12;
             tracker().trackLogin(stranger, true, "", none);
         },
         "Unknown user type [12]!"},
    };
    for (const auto& [call, message] : cases)
        EXPECT_EQ(messageOf(call), message);
    EXPECT_EQ(impl().state().kit->queueSize(), 0u);
    EXPECT_EQ(impl().state().pendingCount.load(), 0);

    // A free payment is fine; a free order is not.
    EXPECT_EQ(messageOf([&] { tracker().trackPayment(withCurrency({}), none); }), "accepted");
}

TEST_F(TrackerTest, ReleaseWrapperSwallowsFailures)
{
    SensorsTracker::createInstance(config(server.url("/sa")), false);
    SensorsTracker* first = SensorsTracker::getInstance();
    SensorsTracker::createInstance(config("http://127.0.0.1:1/other"), false); // ignored
    EXPECT_EQ(SensorsTracker::getInstance(), first);
    EXPECT_EQ(tracker().logger(), nullptr);
    EXPECT_EQ(tracker().primaryDistinctId(), readIni(iniFile(), "Base", "PrimaryDistinctId"));
    ::testing::internal::CaptureStdout();
    tracker().trackClick({}, none);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Failed to trackClick\n");
    SensorsTracker::destroyInstance();
    EXPECT_EQ(SensorsTracker::getInstance(), nullptr);
    SensorsTracker::destroyInstance(); // an empty slot: nothing happens

    SensorsTracker::createInstance(config(server.url("/sa")), true);
    EXPECT_EQ(messageOf([&] { SensorsTracker::createInstance(config(server.url("/sa")), true); }),
              "createInstance was run");
    EXPECT_NE(tracker().logger(), nullptr);
}

TEST_F(TrackerTest, InstallerEditionAndReplacement)
{
    SensorsTracker::createInstance(installerConfig(server.url("/sa")), false);
    CxEventTask task;
    task.name = "下载器启动";
    tracker().trackTask(task, none);
    // Replacing the tracker retires the old one (it uploads its deferred task) and leaves
    // the new one with a working kit of its own.
    SensorsTracker::createInstance(installerConfig(server.url("/sa")), false);
    EXPECT_EQ(eventNames(receivedEvents(server)), std::vector<std::string>{"CxEventTask"});
    tracker().trackCrash("崩溃");
    const auto events = receivedEvents(server);
    ASSERT_EQ(eventNames(events), (std::vector<std::string>{"CxEventTask", "AppCrashed"}));
    for (const Json::Value& event : events) {
        EXPECT_FALSE(event.isMember("_track_id"));
        EXPECT_EQ(event["lib"]["$lib_version"].asString(), "0.7");
        EXPECT_EQ(event["properties"]["cx_sdk_version"].asString(), "3.3.4");
        EXPECT_EQ(event["properties"]["cx_dlapp_id"].asString(), "Plotwise");
        EXPECT_EQ(event["properties"]["cx_app_id"].asString(), "Plotwise.downloader");
    }
    EXPECT_EQ(events[1]["properties"]["app_crashed_reason"].asString(), "崩溃");
    EXPECT_EQ(server.requests("/sa").back().header("User-Agent"), "SensorsAnalytics CPP SDK 0.7");
    const auto ini = home.dataDir("Plotwise.downloader") / "Plotwise.downloader_CXSConfigure.ini";
    EXPECT_EQ(readIni(ini, "Base", "PrimaryDistinctId"), "<absent>");
    EXPECT_NE(readIni(ini, "Base", "UserVipLevel"), "<absent>");
    EXPECT_TRUE(platform::profile::keys(ini, "Local").empty());
}

TEST_F(TrackerTest, DeliveryInOrderAfterAnOutageAndARestart)
{
    loopback::Reply down;
    down.status = 503;
    server.setReply("/sa", down);
    SensorsTracker::createInstance(config(server.url("/sa")), true);
    for (const char* name : {"one", "two"}) {
        CxEventTask task;
        task.name = name;
        tracker().trackTask(task, none);
    }
    tracker().trackUninstall("three", none);      // tries at once, and fails
    SensorsTracker::destroyInstance();            // fails again, then stages everything
    EXPECT_FALSE(server.requests("/sa").empty()); // it tried, and was refused

    server.clearRequests();
    server.setReply("/sa", loopback::Reply());
    SensorsTracker::createInstance(config(server.url("/sa")), true);
    CxEventTask task;
    task.name = "four";
    tracker().trackTask(task, none);
    tracker().trackUninstall("five", none);
    // Whether "five" goes out at once depends on whether the background thread's first
    // round had already uploaded "four": then nothing was pending and "five" waits in the
    // queue. The next run sends whatever this one staged, so all five arrive in order.
    SensorsTracker::destroyInstance();
    SensorsTracker::createInstance(config(server.url("/sa")), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedEvents(server).size() >= 5; }, 10000));
    std::vector<std::string> order;
    for (const Json::Value& event : receivedEvents(server))
        order.push_back(event["properties"].isMember("cx_task_name")
                            ? event["properties"]["cx_task_name"].asString()
                            : event["properties"]["cx_uninstall_reason"].asString());
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
}

TEST_F(TrackerTest, UntrustedCertificateIsRefused)
{
    loopback::Server untrusted(loopback::Tls::SelfSigned);
    untrusted.setReply("/sa", loopback::Reply());
    SensorsTracker::createInstance(config(untrusted.url("/sa")), true);
    tracker().trackUninstall("", none);
    tracker().trackUninstall("", none);
    EXPECT_TRUE(untrusted.requests().empty());
    EXPECT_EQ(impl().state().kit->queueSize(), 2u);
}

TEST_F(TrackerTest, TrackingFromSeveralThreads)
{
    SensorsTracker::createInstance(config(server.url("/sa")), false);
    constexpr int threads = 4;
    constexpr int perThread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                SensorsTracker* current = SensorsTracker::getInstance();
                CxEventClick click;
                click.name = "c" + std::to_string(t);
                current->trackClick(click, none);
                if (i % 10 == 0) {
                    CxUser user;
                    user.id = std::to_string(100 + t);
                    current->trackLogin(user, true, "", none);
                    current->trackLaunch(none);
                }
                if (t == 0 && i == perThread / 2)
                    current->trackCrash("while others track");
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    SensorsTracker::destroyInstance();
    EXPECT_EQ(countEvents(receivedEvents(server), "CxEventClick"), threads * perThread);
    EXPECT_EQ(countEvents(receivedEvents(server), "AppCrashed"), 1);
}

TEST_F(TrackerTest, WithoutACollectorNothingIsSentAndNothingWaits)
{
    const auto started = std::chrono::steady_clock::now();
    SensorsTracker::createInstance(config(""), false); // no collector in the settings either
    tracker().trackActivity(none);
    CxEventClick click;
    click.name = "n";
    tracker().trackClick(click, none);
    SensorsTracker::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(lines(home.dataDir("Plotwise") / "Plotwise_CXSQueue.txt").empty());
}

TEST_F(TrackerTest, LocationReachesTheProfileAndTheIdentityFile)
{
    loopback::Reply answer;
    answer.body = R"({"ip":"1.2.3.4","country":"中国","country_code":"CN","province":"浙江",)"
                  R"("city":"杭州"})";
    server.setReply("/api/location_and_time", answer);
    // The tracker takes the process's client as it finds it, here one that asks the loopback.
    CxLocationTime::start(true, {server.url("/api/location_and_time"), "secret"});
    Location location;
    // An attempt can miss: a slow machine can pass the one-second transfer limit, and a reply
    // that meets a reader holding the fields is dropped. The client asks again 5 s later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CxLocationTime::getLocation(location); }, 16000));

    SensorsTracker::createInstance(config(server.url("/sa")), true);
    tracker().trackLogin(*CxUser::fromLoginInfo(R"({"userinfo":{"uid":42,"nickname":"n"}})"), true,
                         "", none);
    EXPECT_EQ(readIni(iniFile(), "Local", "AssistIP"), "1.2.3.4");
    EXPECT_EQ(readIni(iniFile(), "Local", "City"), "杭州");
    std::map<std::string, std::string> profile;
    for (const Json::Value& record : receivedRecords(server))
        if (record["type"].asString() == "profile_set")
            for (const auto& key : record["properties"].getMemberNames())
                if (key.rfind("cx_", 0) == 0)
                    profile[key] = record["properties"][key].isString()
                                       ? record["properties"][key].asString()
                                       : record["properties"][key].toStyledString();
    EXPECT_EQ(profile["cx_user_id"], "42");
    EXPECT_EQ(profile["cx_user_nickname"], "n");
    EXPECT_EQ(profile["cx_city"], "杭州");
    EXPECT_EQ(profile["cx_country_code"], "CN");
}

TEST_F(TrackerTest, LoginWithoutLocationIsAppliedAtTheEnd)
{
    SensorsTracker::createInstance(config(server.url("/sa")), true);
    tracker().trackLogin(*CxUser::fromLoginInfo(R"({"userinfo":{"uid":42}})"), true, "", none);
    auto profileUserIds = [&] {
        int count = 0;
        for (const Json::Value& record : receivedRecords(server))
            count += record["type"].asString() == "profile_set" &&
                     record["properties"].isMember("cx_user_id");
        return count;
    };
    EXPECT_EQ(profileUserIds(), 0); // waits for the location
    SensorsTracker::destroyInstance();
    EXPECT_EQ(profileUserIds(), 1);
}
