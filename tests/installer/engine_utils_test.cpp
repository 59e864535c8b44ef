#include "engine_support.h"

#include <Utils.h>
#include <platform/childprocess.h>
#include <platform/registry.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(InstallerUtils, CommandLineMapKeepsFirstOccurrenceAndRestAfterFirstEquals)
{
    const Utils::ArgMap map = Utils::ParseCommandLine(
        {"/opt/installer", "-a=1", "-a=2", "-b", "-c=", "x=1", "-downloadurl=http://h/p?a=1&b=2"});
    EXPECT_EQ(map.size(), 6u);
    EXPECT_EQ(map.at("/opt/installer"), "");
    EXPECT_EQ(map.at("-a"), "1");
    EXPECT_EQ(map.at("-b"), "");
    EXPECT_EQ(map.at("-c"), "");
    EXPECT_EQ(map.at("x=1"), "");
    EXPECT_EQ(map.at("-downloadurl"), "http://h/p?a=1&b=2");
}

TEST(InstallerUtils, ArgumentValuesReadLikeTheCRuntime)
{
    const Utils::ArgMap map =
        Utils::ParseCommandLine({"-n=12abc", "-letters=abc", "-big=99999999999", "-t=true",
                                 "-T=True", "-s=true ", "-d=0.5x", "-nan=x"});
    EXPECT_EQ(Utils::GetArgInt(map, "-n"), 12);
    EXPECT_EQ(Utils::GetArgInt(map, "-letters"), 0);
    EXPECT_EQ(Utils::GetArgInt(map, "-big"), 0);
    EXPECT_EQ(Utils::GetArgInt(map, "-absent"), 0);
    EXPECT_TRUE(Utils::GetArgBool(map, "-t"));
    EXPECT_FALSE(Utils::GetArgBool(map, "-T"));
    EXPECT_FALSE(Utils::GetArgBool(map, "-s"));
    EXPECT_DOUBLE_EQ(Utils::GetArgDouble(map, "-d", 7.0), 0.5);
    EXPECT_DOUBLE_EQ(Utils::GetArgDouble(map, "-nan", 7.0), 7.0);
    EXPECT_DOUBLE_EQ(Utils::GetArgDouble(map, "-absent", 7.0), 7.0);
}

TEST(InstallerUtils, DigestOfUrlIsTheLastFolderName)
{
    struct Case
    {
        const char* url;
        const char* digest;
    } cases[] = {
        {"http://h/files/0123456789abcdef0123456789abcdef/p.exe",
         "0123456789abcdef0123456789abcdef"},
        {"http://h/p.exe", "h"},
        {"http://h/dir/", "dir"},
        {"p/x", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::GetMD5FromUrl(c.url), c.digest) << c.url;
}

TEST(InstallerUtils, UrlEncodingKeepsPrintableBytes)
{
    EXPECT_EQ(Utils::UrlEncode("a b&c=/?%"), "a+b&c=/?%");
    EXPECT_EQ(Utils::UrlEncode("\xE4\x7F"), "%E4%7F");
}

TEST(InstallerUtils, TextsAreCutToWholeCharacters)
{
    struct Case
    {
        const char* text;
        std::size_t characters;
        const char* kept;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"下载失败", 3, "下载失"}, // three bytes each, one character each
        {"a\xF0\x9F\x98\x80"
         "b",
         2, "a"}, // a character beyond the basic plane counts two
        {"a\xF0\x9F\x98\x80"
         "b",
         3, "a\xF0\x9F\x98\x80"},
        {"\xE4\xB8", 5, ""}, // a character cut short at the end is left out
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::LimitCharacters(c.text, c.characters), c.kept) << c.text;
}

TEST(InstallerUtils, FoldersAreMadeWithEveryParentWithinTheLengthLimit)
{
    ScratchFolder scratch;
    EXPECT_TRUE(Utils::CreateDirectories(scratch / "a" / "b" / ""));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a" / "b"));
    EXPECT_TRUE(Utils::CreateDirectories(scratch / "a"));

    const std::string base = (scratch / "").string();
    const std::string atLimit = base + std::string(259 - base.size(), 'x');
    const std::string beyond = base + std::string(260 - base.size(), 'y');
    EXPECT_FALSE(Utils::CreateDirectories(beyond));
    EXPECT_FALSE(std::filesystem::exists(beyond));
    // A name of one folder may not exceed 255 bytes here: the limit is tested on its path.
    if (259 - base.size() <= 255) {
        EXPECT_TRUE(Utils::CreateDirectories(atLimit));
    }
}

TEST(InstallerUtils, DeviceIdIsThirtyTwoHexDigitsWithLowerCaseThirdGroup)
{
    const std::string id = Utils::NewDeviceId();
    ASSERT_EQ(id.size(), 32u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool lower = i >= 12 && i < 16;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) ||
                    (lower ? (c >= 'a' && c <= 'f') : (c >= 'A' && c <= 'F')))
            << id;
    }
    EXPECT_NE(id, Utils::NewDeviceId());
}

TEST(InstallerUtils, FileDigestMatchesRfc1321AndIsEmptyForMissingFile)
{
    ScratchFolder scratch;
    writeFile(scratch / "abc", "abc");
    EXPECT_EQ(Utils::GetFileMD5(scratch / "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utils::GetFileMD5(scratch / "missing"), "");
}

TEST(InstallerUtils, RegistryValuesRoundTripThroughTheUserFile)
{
    ScratchFolder scratch;
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
    std::string value = "unchanged";
    EXPECT_FALSE(Utils::ReadRegString("InstallPath", value));
    EXPECT_EQ(value, "unchanged");
    ASSERT_TRUE(Utils::WriteRegString("InstallPath", "/opt/安装\tpath\nnext"));
    ASSERT_TRUE(Utils::WriteRegString("Empty", ""));
    ASSERT_TRUE(Utils::ReadRegString("InstallPath", value));
    EXPECT_EQ(value, "/opt/安装\tpath\nnext");
    ASSERT_TRUE(Utils::ReadRegString("Empty", value));
    EXPECT_EQ(value, "");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(InstallerUtils, NamedMutexAdmitsOneHolder)
{
    Utils::NamedMutex first("Installer_Test"), second("Installer_Test");
    ASSERT_TRUE(first.Create());
    EXPECT_FALSE(second.Create());
    first.Release();
    EXPECT_TRUE(second.Create());
}

TEST(PlatformCommandLine, SplitsByWindowsRulesAndQuotesBack)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> arguments;
    } cases[] = {
        {R"("C:\Program Files\p.exe" /S -x="a b")", {R"(C:\Program Files\p.exe)", "/S", "-x=a b"}},
        {R"(p a\\\"b "c\\" d)", {"p", R"(a\"b)", R"(c\)", "d"}},
        {R"(p "a""b" c\d)", {"p", R"(a"b)", R"(c\d)"}},
        {"  p\t  ", {"p"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::splitCommandLine(c.line), c.arguments) << c.line;

    for (const std::string argument :
         {"plain", "with space", R"(ends\)", R"(q"uote)", R"(dir\ x\\)", ""}) {
        const auto split = platform::splitCommandLine("p " + platform::quoteArgument(argument));
        ASSERT_EQ(split.size(), 2u) << argument;
        EXPECT_EQ(split[1], argument);
    }
}
