#include "platform/protect.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::protect::protect;
using platform::protect::unprotect;

namespace {

// Each test gets its own data folder, and so its own key.
class ProtectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            previous = old;
        ::setenv("XDG_DATA_HOME", dir.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (previous)
            ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    fs::path keyFile() const
    {
        return fs::path(dir.path().toStdString()) / "Plotwise" / "protection.key";
    }

    QTemporaryDir dir;
    std::optional<std::string> previous;
};

TEST_F(ProtectTest, RoundTripsAnyBytesUnderAPrivateKey)
{
    for (const std::string& plain : {std::string(), std::string("p\xC3\xA4ssw\xE4\xB9\x97rd"),
                                     std::string("a\0b", 3), std::string(1000, 'x')}) {
        const auto sealed = protect(plain);
        ASSERT_TRUE(sealed);
        if (plain.size() >= 4) {
            EXPECT_EQ(sealed->find(plain), std::string::npos);
        }
        EXPECT_EQ(unprotect(*sealed), plain);
    }
    EXPECT_NE(protect("same"), protect("same")); // a fresh nonce every time
    EXPECT_EQ(fs::status(keyFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(keyFile().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(ProtectTest, AnyAlteredByteReadsAsAbsent)
{
    const auto sealed = protect("secret");
    ASSERT_TRUE(sealed);
    for (std::size_t i = 0; i < sealed->size(); ++i) {
        std::string altered = *sealed;
        altered[i] = static_cast<char>(altered[i] ^ 0x01);
        EXPECT_FALSE(unprotect(altered)) << "byte " << i;
    }
    EXPECT_FALSE(unprotect(sealed->substr(0, sealed->size() - 1)));
    EXPECT_FALSE(unprotect(*sealed + "x"));
    EXPECT_FALSE(unprotect(""));
}

TEST_F(ProtectTest, AnotherKeyOrAnUnsafeKeyFileOpensNothing)
{
    const auto sealed = protect("secret");
    ASSERT_TRUE(sealed);

    // A key that others may read is not used, and not silently replaced either.
    fs::permissions(keyFile(), fs::perms::group_read, fs::perm_options::add);
    EXPECT_FALSE(unprotect(*sealed));
    EXPECT_FALSE(protect("other"));
    fs::permissions(keyFile(), fs::perms::group_read, fs::perm_options::remove);
    EXPECT_EQ(unprotect(*sealed), "secret");

    // Another user's (here: another data folder's) key.
    fs::remove(keyFile());
    EXPECT_FALSE(unprotect(*sealed));
    ASSERT_TRUE(protect("new key"));
    EXPECT_FALSE(unprotect(*sealed));
}

} // namespace
