#include "engine_support.h"

#include <InstallerConfig.h>

#include <gtest/gtest.h>

namespace {
constexpr char kBuiltIn[] = "https://download.example/software/10";

InstallerConfig configWith(const ScratchFolder& scratch, const char* fileContent,
                           const std::vector<std::string>& switches = {})
{
    if (fileContent)
        writeFile(scratch / kConfigFileName, fileContent);
    InstallerConfig config;
    config.InitInstallerConfig(kBuiltIn, scratch / "setup_web.exe");
    std::vector<std::string> arguments{(scratch / "setup_web.exe").string()};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    config.ApplyCommandLine(arguments);
    return config;
}
} // namespace

TEST(InstallerConfig, BuiltInValuesWithoutFileOrSwitches)
{
    ScratchFolder scratch;
    const InstallerConfig config = configWith(scratch, nullptr);
    EXPECT_EQ(config.DownloadUrl, kBuiltIn);
    EXPECT_EQ(config.DownloadType, 1);
    EXPECT_FALSE(config.IsCheckNet);
    EXPECT_TRUE(config.IsEnableAppSensors);
    EXPECT_DOUBLE_EQ(config.DownloadScale, 0.7);
    EXPECT_EQ(config.appStore, "setup_web.exe");
    EXPECT_EQ(config.appName, "Plotwise");
    EXPECT_EQ(config.appVersion, "1.7.9.1");
}

TEST(InstallerConfig, FileWithEmptySectionTurnsTheNetworkCheckOn)
{
    ScratchFolder scratch;
    const InstallerConfig config = configWith(scratch, "[Install]\n");
    EXPECT_TRUE(config.IsCheckNet);
    EXPECT_EQ(config.DownloadUrl, kBuiltIn);
    EXPECT_DOUBLE_EQ(config.DownloadScale, 0.7);
}

TEST(InstallerConfig, FileValuesAreReadLikeTheSystemProfileReader)
{
    ScratchFolder scratch;
    const InstallerConfig config = configWith(
        scratch, "[Install]\nIsCheckNet=TRUE\nIsEnableAppSensors=1\nDownloadType=abc\n"
                 "DownloadScale=0.5x\nDownloadUrl=http://h/${ROUTE}/a/${ROUTE}\nInstCmd=-k=v\n");
    EXPECT_FALSE(config.IsCheckNet);
    EXPECT_FALSE(config.IsEnableAppSensors);
    EXPECT_EQ(config.DownloadType, 0);
    EXPECT_DOUBLE_EQ(config.DownloadScale, 0.5);
    EXPECT_EQ(config.DownloadUrl.find("${ROUTE}"), std::string::npos);
    EXPECT_EQ(config.InstCmd, "-k=v");

    ScratchFolder letters;
    EXPECT_DOUBLE_EQ(configWith(letters, "[Install]\nDownloadScale=abc\n").DownloadScale, 0.0);
}

TEST(InstallerConfig, SwitchesOverrideTheFileAndTheFirstOccurrenceWins)
{
    ScratchFolder scratch;
    const InstallerConfig config =
        configWith(scratch, "[Install]\nDownloadType=2\n",
                   {"-downloadtype=3", "-ischecknet=false", "-ischecknet=true",
                    "-downloadurl=http://h/p?x=1=2", "-downloadscale=abc", "-instcmd"});
    EXPECT_EQ(config.DownloadType, 3);
    EXPECT_FALSE(config.IsCheckNet);
    EXPECT_EQ(config.DownloadUrl, "http://h/p?x=1=2");
    // A scale that is not a number keeps the configured one.
    EXPECT_DOUBLE_EQ(config.DownloadScale, 0.7);
    EXPECT_EQ(config.InstCmd, "");

    ScratchFolder other;
    EXPECT_EQ(configWith(other, nullptr, {"-downloadtype=abc"}).DownloadType, 0);
    EXPECT_EQ(configWith(other, nullptr, {"-downloadurl"}).DownloadUrl, "");
}
