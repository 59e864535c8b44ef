// Clock, GUIDs, known folders and system facts.
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/guid.h"
#include "platform/screen.h"
#include "platform/sysinfo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using platform::folders::Known;
using platform::folders::known;

namespace {

// Sets environment variables for one scope and restores them afterwards.
class ScopedEnvironment
{
public:
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ClockTest, TicksAdvanceInMilliseconds)
{
    const auto before = platform::clock::tickCount64();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto after = platform::clock::tickCount64();
    EXPECT_GE(after - before, 50u);
    EXPECT_LT(after - before, 5000u);
    EXPECT_EQ(platform::clock::tickCount(),
              static_cast<std::uint32_t>(platform::clock::tickCount64()));
}

TEST(GuidTest, RandomVersionFourInTheSystemTextForm)
{
    std::set<std::string> seen;
    const std::regex form(
        "\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    for (int i = 0; i < 100; ++i) {
        const std::string text = platform::guid::toString(platform::guid::create());
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
    platform::guid::Bytes fixed{};
    for (std::size_t i = 0; i < fixed.size(); ++i)
        fixed[i] = static_cast<std::uint8_t>(i * 17);
    EXPECT_EQ(platform::guid::toString(fixed), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

TEST(FoldersTest, FollowTheEnvironmentAndItsFallbacks)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    ScopedEnvironment env;
    env.set("HOME", home.c_str());
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "TMPDIR"})
        env.set(name, nullptr);

    EXPECT_EQ(known(Known::Home), fs::path(home));
    EXPECT_EQ(known(Known::Desktop), fs::path(home) / "Desktop");
    EXPECT_EQ(known(Known::Documents), fs::path(home) / "Documents");
    EXPECT_EQ(known(Known::LocalAppData), fs::path(home) / ".local/share");
    EXPECT_EQ(known(Known::RoamingAppData), fs::path(home) / ".config");
    EXPECT_EQ(known(Known::ProgramFiles), fs::path(home) / ".local/share/Programs");
    EXPECT_EQ(known(Known::Temp), fs::path("/tmp"));

    // The desktop's own list of user folders, as desktop environments write it.
    fs::create_directories(fs::path(home) / ".config");
    std::ofstream(fs::path(home) / ".config/user-dirs.dirs")
        << "# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    EXPECT_EQ(known(Known::Desktop), fs::path(home) / "桌面");
    EXPECT_EQ(known(Known::Documents), fs::path("/srv/docs"));

    env.set("XDG_DATA_HOME", "/data");
    env.set("XDG_CONFIG_HOME", "relative/is/ignored");
    env.set("TMPDIR", "/scratch");
    EXPECT_EQ(known(Known::LocalAppData), fs::path("/data"));
    EXPECT_EQ(known(Known::ProgramFiles), fs::path("/data/Programs"));
    EXPECT_EQ(known(Known::RoamingAppData), fs::path(home) / ".config");
    EXPECT_EQ(known(Known::Temp), fs::path("/scratch"));
}

TEST(FoldersTest, KnowsTheRunningExecutable)
{
    const fs::path exe = platform::folders::executablePath();
    EXPECT_TRUE(fs::is_regular_file(exe));
    EXPECT_EQ(exe.filename(), "platform_system_test");
    EXPECT_EQ(platform::folders::executableDir(), exe.parent_path());
}

TEST(SysinfoTest, NamesTheSystemAndUser)
{
    const auto version = platform::sysinfo::osVersion();
    EXPECT_GE(version.major, 2u);
    EXPECT_FALSE(platform::sysinfo::userName().empty());
    EXPECT_FALSE(platform::sysinfo::computerName().empty());
}

} // namespace

// The analytics records carry the size of the display the program runs on.
TEST(ScreenTest, MeasuresTheDisplayTheProgramRunsOn)
{
    // Xvfb picks a free display number and writes it to its standard output once it serves.
    QProcess display;
    display.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", "1234x567x24", "-nolisten", "tcp"});
    ASSERT_TRUE(display.waitForStarted(5000)) << "Xvfb is part of the test packages";
    QByteArray number;
    while (!number.endsWith('\n') && display.waitForReadyRead(10000))
        number += display.readAllStandardOutput();
    ASSERT_TRUE(number.endsWith('\n')) << display.readAllStandardError().toStdString();

    ScopedEnvironment environment;
    environment.set("DISPLAY", (":" + number.trimmed()).constData());
    const platform::screen::Size size = platform::screen::primarySize();
    EXPECT_EQ(size.width, 1234);
    EXPECT_EQ(size.height, 567);
    display.terminate();
    display.waitForFinished(5000);
}
