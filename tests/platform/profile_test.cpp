#include "platform/profile.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::profile::readString;
using platform::profile::writeString;

namespace {

class ProfileTest : public ::testing::Test
{
protected:
    fs::path file() const { return fs::path(dir.path().toStdString()) / "test.ini"; }

    void put(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

    std::string contents() const
    {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QTemporaryDir dir;
};

// "乗" in GBK is 81 5C: its second byte is a backslash, which must stay an ordinary byte.
const std::string gbkJou = "\x81\x5C";

TEST_F(ProfileTest, ReadsWithTheWindowsRules)
{
    put("\xEF\xBB\xBF[Install]\r\n"
        "ProductName=\xB2\xE2\xCA\xD4" +
        gbkJou +
        "\r\n"
        "  APPStore =  store7  \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "; Commented=1\r\n"
        "Empty=\r\n"
        "NoEquals\r\n"
        "Path=C:\\a\\b;c,d\r\n"
        "[core]\n"
        "lang=2\n"
        "[install]\n"
        "ProductName=second section of the same name is not read\n");

    const struct
    {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"install", "productname", "\xB2\xE2\xCA\xD4" + gbkJou},
        {"INSTALL", "AppStore", "store7"},
        {"Install", "Quoted", "  spaced  "},
        {"Install", "Single", "x"},
        {"Install", "Commented", std::nullopt},
        {"Install", "; Commented", std::nullopt},
        {"Install", "Empty", ""},
        {"Install", "NoEquals", std::nullopt},
        {"Install", "Path", "C:\\a\\b;c,d"},
        {"Core", "LANG", "2"},
        {"core", "ProductName", std::nullopt},
        {"missing", "lang", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readString(file(), c.section, c.key), c.expected) << c.section << "/" << c.key;

    EXPECT_EQ(
        platform::profile::keys(file(), "INSTALL"),
        (std::vector<std::string>{"ProductName", "APPStore", "Quoted", "Single", "Empty", "Path"}));
    EXPECT_EQ(platform::profile::sections(file()), (std::vector<std::string>{"Install", "core"}));
    EXPECT_FALSE(readString(fs::path(dir.path().toStdString()) / "absent.ini", "core", "lang"));
}

TEST_F(ProfileTest, WriteChangesOnlyTheLineItNames)
{
    // A GBK name whose last byte is a backslash, stray invalid bytes, a comment, a last line
    // without an ending and a key before any section: all of it must come back byte for byte.
    const std::string before = "orphan=1\r\n"
                               "[Install]\r\n"
                               "ProductName=\xB2\xE2" +
                               gbkJou +
                               "\r\n"
                               "Next=kept\r\n"
                               "\r\n"
                               "; a comment \xFF\xFE\r\n"
                               "[state]\r\n"
                               "First=0\r\n"
                               "[Setting]\r\n"
                               "bCloseToTrayIcon=true";
    put(before);

    ASSERT_TRUE(writeString(file(), "STATE", "first", "102"));
    std::string expected = before;
    expected.replace(expected.find("First=0"), 7, "First=102");
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(readString(file(), "Install", "Next"), "kept");

    // A new key joins its section after the last entry; a new section goes at the end and
    // the unterminated last line gets the file's own ending first.
    ASSERT_TRUE(writeString(file(), "Install", "ExeName", "Plotwise"));
    ASSERT_TRUE(writeString(file(), "New", "k", "v"));
    expected.replace(expected.find("Next=kept\r\n"), 11, "Next=kept\r\nExeName=Plotwise\r\n");
    expected += "\r\n[New]\r\nk=v\r\n";
    EXPECT_EQ(contents(), expected);

    ASSERT_TRUE(platform::profile::removeKey(file(), "install", "EXENAME"));
    ASSERT_TRUE(platform::profile::removeKey(file(), "install", "never there"));
    expected.replace(expected.find("ExeName=Plotwise\r\n"), 18, "");
    EXPECT_EQ(contents(), expected);
}

TEST_F(ProfileTest, CreatesFileAndKeepsLineEndingsAndPermissions)
{
    ASSERT_TRUE(writeString(file(), "state", "first", "102"));
    EXPECT_EQ(contents(), "[state]\r\nfirst=102\r\n");

    put("[a]\nx=1\n");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeString(file(), "a", "y", "2"));
    EXPECT_EQ(contents(), "[a]\nx=1\ny=2\n");
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // No temporary is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(ProfileTest, AValueWrittenAsItStandsLeavesTheFileAlone)
{
    put("[Base]\r\nDistinctId=abc\r\n");
    const auto inode = [this] {
        struct stat info
        {};
        EXPECT_EQ(::stat(file().c_str(), &info), 0);
        return info.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(writeString(file(), "Base", "DistinctId", "abc"));
    EXPECT_EQ(inode(), before); // not replaced
    ASSERT_TRUE(writeString(file(), "Base", "DistinctId", "abd"));
    EXPECT_NE(inode(), before);
    EXPECT_EQ(contents(), "[Base]\r\nDistinctId=abd\r\n");
}

TEST_F(ProfileTest, RefusesWhatWouldBreakTheLineStructure)
{
    put("[a]\r\nx=1\r\n");
    const struct
    {
        const char* section;
        std::string key;
        std::string value;
    } cases[] = {
        {"a", "x", "1\r\ninjected=1"},
        {"a", "x", std::string("nul\0byte", 8)},
        {"a", "k=v", "1"},
        {"a", "", "1"},
        {"a", " padded", "1"},
        {"a", "[b]", "1"},
        {"a]x", "k", "1"},
        {"", "k", "1"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(writeString(file(), c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(contents(), "[a]\r\nx=1\r\n");
}

TEST_F(ProfileTest, WriteThatCannotBeMadeReportsFailure)
{
    const fs::path missingFolder = file().parent_path() / "missing" / "test.ini";
    EXPECT_FALSE(writeString(missingFolder, "a", "x", "1"));
    EXPECT_FALSE(fs::exists(missingFolder.parent_path()));

    fs::create_directory(file());
    EXPECT_FALSE(writeString(file(), "a", "x", "1"));
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(ProfileTest, ConcurrentWritersFromSeveralProcessesLoseNoKey)
{
    put("[Install]\r\nProductName=\xB2\xE2" + gbkJou + "\r\n");
    constexpr int writers = 6;
    constexpr int keysEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < keysEach; ++k) {
                ok = writeString(file(), "w" + std::to_string(w), "k" + std::to_string(k),
                                 std::to_string(k)) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < writers; ++w) {
        for (int k = 0; k < keysEach; ++k) {
            EXPECT_EQ(readString(file(), "w" + std::to_string(w), "k" + std::to_string(k)),
                      std::to_string(k));
        }
    }
    EXPECT_EQ(readString(file(), "Install", "ProductName"), "\xB2\xE2" + gbkJou);
}

} // namespace
