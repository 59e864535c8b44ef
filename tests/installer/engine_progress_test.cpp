#include <ProgressDisplay.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ProgressDisplay, DownloadAndInstallShareOneBar)
{
    EXPECT_EQ(ProgressDisplay::DownloadPercent(0.5, 0.7), 35);
    EXPECT_EQ(ProgressDisplay::DownloadPercent(1.0, 0.7), 70);

    // Each install notification moves at least 15 % of the install share, up to 95 %.
    std::vector<int> shown;
    double fraction = 0.0;
    for (int i = 0; i < 8; ++i) {
        fraction = ProgressDisplay::NextInstallFraction(fraction, 0.0);
        shown.push_back(ProgressDisplay::InstallPercent(fraction, 0.7));
    }
    EXPECT_EQ(shown, (std::vector<int>{74, 78, 83, 88, 92, 97, 98, 98}));
    EXPECT_EQ(ProgressDisplay::InstallPercent(ProgressDisplay::NextInstallFraction(0.2, 1.0), 0.7),
              100);
    EXPECT_EQ(ProgressDisplay::InstallPercent(ProgressDisplay::NextInstallFraction(0.0, 0.0), 0.0),
              15);
}

TEST(ProgressDisplay, PercentStaysWithinTheBar)
{
    EXPECT_EQ(ProgressDisplay::DownloadPercent(1.0, 3.0), 100);
    EXPECT_EQ(ProgressDisplay::DownloadPercent(0.5, -1.0), 0);
    EXPECT_EQ(ProgressDisplay::InstallPercent(ProgressDisplay::NextInstallFraction(0.0, 45.5), 0.7),
              100);
    EXPECT_EQ(ProgressDisplay::DownloadPercent(std::numeric_limits<double>::quiet_NaN(), 0.7), 0);
}

TEST(ProgressDisplay, TextTurnsPatientAfterAMinute)
{
    EXPECT_EQ(ProgressDisplay::ProgressText(35, 10.0, ""), "正在安装中:35%，请稍候...");
    EXPECT_EQ(ProgressDisplay::ProgressText(35, 61.0, ""), "正在安装中:35%，请耐心等待...");
    EXPECT_EQ(ProgressDisplay::ProgressText(7, 0.0, "%d%s%d"), "7%s%d");
}
