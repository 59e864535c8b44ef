#include "analytics/tracker.h"
#include "context/appcontext.h"
#include "context/tracker.h"
#include "scratch/scratchfolder.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(AppContext, StoreFallsBackToTheSetupName)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("set.ini"), "[Install]\r\nAPPStore=store7\r\n");
    const AppContext* context = AppContext::instance();
    EXPECT_EQ(context->setupName, QStringLiteral("Plotwise"));
    EXPECT_EQ(context->appStore, QStringLiteral("store7"));
    EXPECT_EQ(context->appVersion, QStringLiteral("2.7.3.36"));
    EXPECT_EQ(AppContext::instance(), context);
}

TEST(AppContext, SetupNameServesAsStore)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("set.ini"), "[Install]\r\nSetupName=SetupA\r\n");
    EXPECT_EQ(AppContext::instance()->setupName, QStringLiteral("SetupA"));
    EXPECT_EQ(AppContext::instance()->appStore, QStringLiteral("SetupA"));
}

TEST(AppContext, MakesItsFolders)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    AppContext::instance();
    EXPECT_EQ(AppContext::instance()->setupName, QStringLiteral("Plotwise"));
    EXPECT_TRUE(scratch::programFolder().exists(QStringLiteral("wkeStorage")));
    EXPECT_TRUE(scratch::programFolder().exists(QStringLiteral("output")));
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .exists(QStringLiteral("Plotwise")));
}

TEST(TrackerFacade, CurrentFunctionStartsAtTheFirstKind)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    EXPECT_EQ(currentFunction(), "CAD版本转换");
    setCurrentFunction("PDF转CAD");
    EXPECT_EQ(currentFunction(), "PDF转CAD");
}

TEST(TrackerFacade, ReportsNothingWithoutATracker)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ASSERT_EQ(corvex::sensors::SensorsTracker::getInstance(), nullptr);
    reportClick("侧边栏", "", "CAD转PDF", "");
    reportView("view", "");
    reportTask("启动时间", 1.5f, 0, "");
    reportFile("dwg", 2048.0f, 2);
    reportLogin(AppContext::instance()->userFromLogin("{}"));

    AppContext::instance()->initTracker();
    ASSERT_NE(corvex::sensors::SensorsTracker::getInstance(), nullptr);
    corvex::sensors::SensorsTracker::destroyInstance();
    EXPECT_EQ(corvex::sensors::SensorsTracker::getInstance(), nullptr);
    reportClick("导航栏", "", "关闭软件", "");
}

TEST(TrackerFacade, UserFromLoginReadsTheReply)
{
    const auto user = AppContext::instance()->userFromLogin(
        R"({"code":10000,"userinfo":{"uid":42,"username":"13800000000","nickname":"图纸"}})");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->name, "13800000000");
    EXPECT_EQ(user->nickname, "图纸");
}

} // namespace
