#include "common/installrecord.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class InstallRecordTest : public ::testing::Test
{
protected:
    std::filesystem::path folder() const { return dir.path().toStdString(); }
    void put(const std::string& bytes) const
    {
        std::ofstream(folder() / "set.ini", std::ios::binary) << bytes;
    }
    std::string contents() const
    {
        std::ifstream in(folder() / "set.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QTemporaryDir dir;
};

TEST_F(InstallRecordTest, ReadsTheInstallersKeysWhateverTheirCase)
{
    put("[Install]\r\nAPPStore=store7\r\nsetupname=\xB0\xB2\xD7\xB0\x81\x5C\r\n"
        "ZOZazurerIreravizaIni=C:\\Data\\\xCA\xFD\xBE\xDD\\a.ini\r\n[Uninstall]\r\nIsOverride="
        "false\r\n");
    const InstallRecord record = InstallRecord::inFolder(folder());
    EXPECT_EQ(record.appStore(), "store7");
    EXPECT_EQ(record.setupName(), "安装乗");
    EXPECT_EQ(record.analyticsFile(), "C:\\Data\\数据\\a.ini");
    EXPECT_EQ(record.appName(), "");
    EXPECT_FALSE(record.isOverrideAllowed());

    const struct
    {
        const char* file;
        bool allowed;
    } overrides[] = {{"[Uninstall]\r\nIsOverride=FALSE\r\n", true},
                     {"[Uninstall]\r\nIsOverride=true\r\n", true},
                     {"", true}};
    for (const auto& o : overrides) {
        put(o.file);
        EXPECT_EQ(record.isOverrideAllowed(), o.allowed) << o.file;
    }
}

TEST_F(InstallRecordTest, WritesInGbkAndKeepsThePackagesKeys)
{
    const std::string before =
        "[Install]\r\nSetupName=\xB0\xB2\xD7\xB0\r\n[Uninstall]\r\nIsOverride=false\r\n";
    put(before);
    const InstallRecord record = InstallRecord::inFolder(folder());
    ASSERT_TRUE(record.writeInstall("安装器.exe", "Plotwise", "0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(record.writeAnalyticsFile("C:\\Data\\a.ini"));
    ASSERT_TRUE(record.writeInstall("安装器.exe", "Plotwise", "fedcba9876543210fedcba9876543210"));
    EXPECT_EQ(contents(), "[Install]\r\nSetupName=\xB0\xB2\xD7\xB0\r\n"
                          "APPStore=\xB0\xB2\xD7\xB0\xC6\xF7.exe\r\nAppName=Plotwise\r\n"
                          "DeviceID=fedcba9876543210fedcba9876543210\r\n"
                          "ZOZazurerIreravizaIni=C:\\Data\\a.ini\r\n"
                          "[Uninstall]\r\nIsOverride=false\r\n");
    EXPECT_EQ(record.appStore(), "安装器.exe");
}

} // namespace
