// The installer's usage events over the real tracker library.
#include <InstallerConfig.h>
#include <InstallerEvents.h>
#include <analytics/tracker.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using corvex::sensors::SensorsTracker;

TEST(InstallerEvents, TrackerExistsOnlyWhileAnalyticsAreOn)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / "installer-events-test";
    std::filesystem::create_directories(home);
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        ::setenv(variable, home.c_str(), 1);

    InstallerConfig& config = InstallerConfig::get();
    config = InstallerConfig();
    config.IsEnableAppSensors = false;
    createInstallerTracker();
    EXPECT_EQ(SensorsTracker::getInstance(), nullptr);
    reportTaskEvent("开始下载大包", 0.0f, "", {{"AB", "IN"}}); // dropped without a tracker

    config.IsEnableAppSensors = true;
    createInstallerTracker();
    ASSERT_NE(SensorsTracker::getInstance(), nullptr);
    // Events with and without the group label, and the crash event, all go through.
    reportTaskEvent("大包下载完毕", 1.5f, "", {{"AB", "IN"}});
    reportClickEvent({{"AB", "IN"}}, "立即安装");
    reportInstallingView({});
    reportCrashEvent();

    // Switched off after start-up: the tracker stays, and is not released at the end.
    config.IsEnableAppSensors = false;
    destroyInstallerTracker();
    EXPECT_NE(SensorsTracker::getInstance(), nullptr);
    config.IsEnableAppSensors = true;
    destroyInstallerTracker();
    EXPECT_EQ(SensorsTracker::getInstance(), nullptr);

    std::error_code error;
    std::filesystem::remove_all(home, error);
}
