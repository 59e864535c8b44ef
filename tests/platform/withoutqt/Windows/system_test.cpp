// What only the Windows platform layer offers, or keeps in the system's own stores.

#include "platform/osname.h"
#include "platform/protect.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"

#include <gtest/gtest.h>

TEST(WindowsPlatform, RegistryValuesComeBackWhole)
{
    const std::string key = "Software\\Plotwise\\ContractTest";
    const std::string text = u8"D:\\图纸 folder\\a=b";
    ASSERT_TRUE(platform::registry::writeString(key, "Path", text));
    EXPECT_EQ(platform::registry::readString(key, "Path"), text);
    ASSERT_TRUE(platform::registry::writeString(key, "Path", ""));
    EXPECT_EQ(platform::registry::readString(key, "Path"), "");
    EXPECT_EQ(platform::registry::readString(key, "Missing"), std::nullopt);
    EXPECT_EQ(platform::registry::readString("Software\\Plotwise\\NoSuchKey", "Path"),
              std::nullopt);
}

TEST(WindowsPlatform, ProtectedDataOpensOnlyUnchanged)
{
    const std::string secret("token \x00 with a zero byte", 24);
    const auto sealed = platform::protect::protect(secret);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(sealed->find("token"), std::string::npos);
    EXPECT_EQ(platform::protect::unprotect(*sealed), secret);
    std::string altered = *sealed;
    altered[altered.size() / 2] ^= 0x20;
    EXPECT_EQ(platform::protect::unprotect(altered), std::nullopt);
    EXPECT_EQ(platform::protect::unprotect(""), std::nullopt);
}

TEST(WindowsPlatform, VersionNumbersAndTheirName)
{
    const auto version = platform::sysinfo::osVersion();
    EXPECT_GE(version.major, 5u);
    const auto name = platform::osname::current();
    EXPECT_EQ(name.system, "Windows");
    EXPECT_FALSE(name.version.empty());
    EXPECT_FALSE(platform::sysinfo::userName().empty());
    EXPECT_FALSE(platform::sysinfo::computerName().empty());
}
