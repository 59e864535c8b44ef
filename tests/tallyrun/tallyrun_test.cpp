// Tallyrun as its callers start it: a copy of the program beside its own services.ini,
// reporting to a loopback collector.
#include "eventwords.h"

#include <collector.h>

#include <gtest/gtest.h>

#include <QProcess>

#include <fstream>

using namespace testing_collector;

namespace {

struct Outcome
{
    int exitCode = -1;
    std::string errors;
};

class TallyrunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setReply("/sa", loopback::Reply());
        programDir = home.root() / "program";
        std::filesystem::create_directories(programDir);
        std::filesystem::copy_file(TALLYRUN_PROGRAM, programDir / "Tallyrun");
        std::ofstream services(programDir / "services.ini");
        services << "[Hosts]\ncollector=" << server.baseUrl() << "\n";
    }

    Outcome run(const QStringList& arguments)
    {
        QProcess program;
        program.start(QString::fromStdString((programDir / "Tallyrun").string()), arguments);
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return {program.exitCode(), program.readAllStandardError().toStdString()};
    }

    std::vector<Json::Value> events() { return receivedEvents(server); }

    ScratchHome home;
    loopback::Server server;
    std::filesystem::path programDir;
};

} // namespace

TEST_F(TallyrunTest, TooFewArgumentsTouchNothing)
{
    EXPECT_EQ(run({}).exitCode, 0);
    EXPECT_EQ(run({"1.0", "store"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(home.dataDir("Plotwise")));
    EXPECT_EQ(server.requestCount(), 0u);

    EXPECT_EQ(run({"1.0", "store", "false"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(home.dataDir("Plotwise") / "Plotwise_CXSConfigure.ini"));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(run({"1.0", "store", "false", "Update"}).exitCode, 0);
    EXPECT_TRUE(events().empty());
}

TEST_F(TallyrunTest, EventWordsTrackTheirEvents)
{
    struct Case
    {
        QStringList arguments;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {{"Activity"}, {"CxEventActivity"}},
        {{"Launch", "Activity"}, {"CxEventActivity", "CxEventLaunch"}},
        {{"Launch", "activity"}, {"CxEventLaunch"}},
        {{"Order", "o-1"}, {"CxEventOrder"}},
        {{"Uninstall"}, {"CxEventUninstall"}},
        {{"Crash", "boom"}, {"AppCrashed"}},
        {{"Login", "u-7"}, {"CxEventLogin", "$SignUp"}}, // the task without a name is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        server.clearRequests();
        EXPECT_EQ(run(QStringList{"1.0", "store", "false"} + c.arguments).exitCode, 0);
        std::vector<std::string> names;
        for (const Json::Value& record : receivedRecords(server))
            if (record["type"].asString() != "profile_set_once")
                names.push_back(record["event"].asString());
        EXPECT_EQ(names, c.events);
    }
}

TEST_F(TallyrunTest, ArgumentsBecomeProperties)
{
    run({"3.1", "chan", "false", "Payment", "p-1", "WeChatPay", "12.9", "suit"});
    run({"3.1", "chan", "false", "Payment", "p-2", "WechatPay"});
    run({"3.1", "chan", "false", "Task", "convert", "2.5", "true"});
    run({"3.1", "chan", "false", "Task", "convert", "0"});
    const auto all = events();
    ASSERT_EQ(all.size(), 4u);
    const Json::Value& paid = all[0]["properties"];
    EXPECT_EQ(paid["cx_paid_platform"].asString(), "Alipay"); // only "WechatPay" selects WeChat
    EXPECT_EQ(paid["cx_paid_amount"].asDouble(), 12);
    EXPECT_EQ(paid["cx_currency"].asString(), "CNY");
    EXPECT_EQ(paid["cx_suit_id"].asString(), "suit");
    EXPECT_EQ(paid["cx_result"].asString(), "Success");
    EXPECT_EQ(all[1]["properties"]["cx_paid_platform"].asString(), "WeChatPay");
    EXPECT_EQ(all[1]["properties"]["cx_paid_amount"].asDouble(), 0);
    EXPECT_EQ(all[2]["properties"]["cx_task_elapsed"].asDouble(), 2.5);
    EXPECT_EQ(all[2]["properties"]["cx_task_result"].asString(), "Success");
    EXPECT_EQ(all[3]["properties"]["cx_task_result"].asString(), "Fail");
    EXPECT_FALSE(all[3]["properties"].isMember("cx_task_elapsed"));

    // The tool's own build: its kit version, no track ids, none of the newer super properties.
    for (const Json::Value& event : all) {
        EXPECT_EQ(event["lib"]["$lib_version"].asString(), "0.3");
        EXPECT_FALSE(event.isMember("_track_id"));
        EXPECT_FALSE(event["properties"].isMember("cx_sdk_version"));
        EXPECT_FALSE(event["properties"].isMember("cx_edition"));
        EXPECT_EQ(event["properties"]["$app_version"].asString(), "3.1");
        EXPECT_EQ(event["properties"]["cx_app_store"].asString(), "chan");
        EXPECT_EQ(event["properties"]["cx_sdk"].asString(), "WindowsCPP");
    }
    EXPECT_EQ(server.requests("/sa")[0].query, "project=pc");
    EXPECT_EQ(server.requests("/sa")[0].header("User-Agent"), "SensorsAnalytics CPP SDK 0.3");
    const auto ini = home.dataDir("Plotwise") / "Plotwise_CXSConfigure.ini";
    std::ifstream in(ini);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find("PrimaryDistinctId"), std::string::npos);
    EXPECT_EQ(text.find("UserVipLevel"), std::string::npos);
}

TEST_F(TallyrunTest, StrictFailuresEndInOrder)
{
    // The login goes out; the task without a name is refused; the tool reports it and ends
    // cleanly, with its tracker released.
    const Outcome login = run({"1.0", "store", "true", "Login", "u-1"});
    EXPECT_EQ(login.exitCode, 1);
    EXPECT_NE(login.errors.find("Message: taskName is empty"), std::string::npos);
    EXPECT_EQ(eventNames(events()), std::vector<std::string>{"CxEventLogin"});
    EXPECT_EQ(server.requests("/sa")[0].query, "project=my_project");

    const Outcome payment = run({"1.0", "store", "true", "Payment", "p", "x", "-5"});
    EXPECT_EQ(payment.exitCode, 1);
    EXPECT_NE(payment.errors.find("paidAmount = -5.000000 is invalid"), std::string::npos);

    const Outcome start = run({"", "store", "true", "Activity"});
    EXPECT_EQ(start.exitCode, 1);
    EXPECT_NE(start.errors.find("appVersion is empty"), std::string::npos);

    // Release mode drops the same failures silently.
    const Outcome quiet = run({"1.0", "store", "false", "Payment", "p", "x", "-5"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, "");
    EXPECT_EQ(eventNames(events()), std::vector<std::string>{"CxEventLogin"});
}

TEST(TallyrunWords, OneTableInItsOrder)
{
    std::vector<std::string> words;
    for (const auto& entry : tallyrun::eventWords())
        words.push_back(entry.word);
    EXPECT_EQ(words, (std::vector<std::string>{"Activity", "Launch", "Login", "Order", "Payment",
                                               "Uninstall", "Crash", "Task"}));
    EXPECT_EQ(tallyrun::findEventWord("task"), nullptr);
    tallyrun::Arguments arguments({"a", " 12.9x", "abc", "2.5"});
    EXPECT_EQ(arguments.integer(2), 12);
    EXPECT_EQ(arguments.integer(3), 0);
    EXPECT_EQ(arguments.number(4), 2.5);
    EXPECT_EQ(arguments.text(9), "");
}
