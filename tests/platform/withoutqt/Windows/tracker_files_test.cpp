// The tracker keeps its files where the installation names them, by a UTF-8 name. On Windows
// a narrow name means the ANSI code page, so a folder in another script (a Chinese user name,
// say) is reached only if every step from the text to the file keeps it as UTF-8.

#include <analytics/records.h>
#include <analytics/tracker.h>
#include <common/installrecord.h>

#include "platform/folders.h"
#include "platform/guid.h"
#include "platform/pathtext.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using corvex::sensors::SensorsTracker;

namespace {

constexpr char appName[] = "PlotwiseDl";

// Set.ini beside the program names the identity file, as the installer writes it; the
// tracker's other files go beside it.
class NamedDataFolder
{
public:
    NamedDataFolder()
        : m_folder(platform::folders::known(platform::folders::Known::Temp) /
                   platform::pathtext::fromUtf8(
                       u8"跟踪 数据 " + platform::guid::toString(platform::guid::create()))),
          m_setIni(platform::folders::executableDir() / "Set.ini")
    {
        fs::create_directories(m_folder);
        const fs::path identity = m_folder / (std::string(appName) + "_CXSConfigure.ini");
        EXPECT_TRUE(
            InstallRecord(m_setIni).writeAnalyticsFile(platform::pathtext::toUtf8(identity)));
    }
    ~NamedDataFolder()
    {
        std::error_code ignored;
        fs::remove(m_setIni, ignored);
        fs::remove_all(m_folder, ignored);
    }
    const fs::path& path() const { return m_folder; }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder))
            found.insert(platform::pathtext::toUtf8(entry.path().filename()));
        return found;
    }

private:
    fs::path m_folder;
    fs::path m_setIni;
};

corvex::sensors::CxDlAppTrackerConfig installerConfig()
{
    corvex::sensors::CxDlAppTrackerConfig config;
    config.appName = appName;
    config.appVersion = "1.0.0.1";
    config.appStore = "contract";
    config.dlAppId = "Plotwise";
    config.dlAppVersion = "2.7.3.36";
    return config;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(TrackerFiles, identityLogAndQueueLiveInAFolderNamedInChineseWithBlanks)
{
    NamedDataFolder folder;
    const fs::path identity = folder.path() / (std::string(appName) + "_CXSConfigure.ini");
    const fs::path queue = folder.path() / (std::string(appName) + "_CXSQueue.txt");
    const auto storedVisitor = [&] {
        return platform::profile::readString(identity, "Base", "DistinctId").value_or("");
    };

    // No collector is set, so the crash report stays queued on disk.
    SensorsTracker::createInstance(installerConfig(), true);
    ASSERT_NE(SensorsTracker::getInstance(), nullptr);
    SensorsTracker::getInstance()->trackCrash("staged before exit");
    SensorsTracker::destroyInstance();

    EXPECT_EQ(folder.names(),
              (std::set<std::string>{identity.filename().u8string(), queue.filename().u8string(),
                                     std::string(appName) + "_CXSLog.txt"}));
    const std::string visitor = storedVisitor();
    EXPECT_FALSE(visitor.empty());
    EXPECT_NE(readBytes(queue).find("staged before exit"), std::string::npos);

    // The next start reads the same identity back and takes the queued record up again.
    SensorsTracker::createInstance(installerConfig(), true);
    ASSERT_NE(SensorsTracker::getInstance(), nullptr);
    SensorsTracker::destroyInstance();
    EXPECT_EQ(storedVisitor(), visitor);
    EXPECT_NE(readBytes(queue).find("staged before exit"), std::string::npos);
}
