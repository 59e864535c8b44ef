// Where the tracker keeps its files, and the collector it sends to by default.
#include "tracker_impl.h"

#include <common/installrecord.h>
#include <common/servicesettings.h>
#include <platform/folders.h>
#include <platform/pathtext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace corvex::sensors {

namespace {

constexpr char separator = std::filesystem::path::preferred_separator;

// Paths may be written with either separator; they are used with the system's own.
std::string nativeSeparators(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', separator);
    std::replace(path.begin(), path.end(), '/', separator);
    return path;
}

} // namespace

bool makeDirectories(const std::string& path)
{
    const auto folder = platform::pathtext::fromUtf8(nativeSeparators(path));
    std::error_code error;
    if (std::filesystem::exists(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

std::string defaultCollectorUrl(bool strict)
{
    return services::ServiceSettings::current()
        .url(services::Host::Collector, strict ? "/sa?project=my_project" : "/sa?project=pc")
        .url;
}

TrackerFiles chooseTrackerFiles(const std::string& appName, const EditionTraits& traits)
{
    TrackerFiles files;
    // The installation may name the identity file in Set.ini beside the program (in the
    // code page that the installer writes it in); the path is read whole, however long.
    const auto programDir = platform::folders::executableDir();
    for (const char* name : {"Set.ini", "set.ini"}) {
        const auto setIni = programDir / name;
        std::error_code error;
        if (!std::filesystem::exists(setIni, error))
            continue;
        files.iniPath = nativeSeparators(InstallRecord(setIni).analyticsFile());
        break;
    }

    if (files.iniPath.find(separator) == std::string::npos) {
        const auto version = platform::sysinfo::osVersion();
        const bool recent = version.major > traits.dataFolderMinMajor ||
                            (version.major == traits.dataFolderMinMajor &&
                             version.minor >= traits.dataFolderMinMinor);
        const auto base = platform::folders::known(recent ? platform::folders::Known::LocalAppData
                                                          : platform::folders::Known::Documents);
        std::string dir = platform::pathtext::toUtf8(base) + separator + "CXLocal" + separator;
        makeDirectories(dir);
        dir += appName + separator;
        makeDirectories(dir);
        files.dataDir = dir;
        files.iniPath = dir + appName + "_CXSConfigure.ini";
    } else {
        files.dataDir = files.iniPath.substr(0, files.iniPath.rfind(separator) + 1);
        makeDirectories(files.dataDir);
    }
    return files;
}

bool splitLocale(const std::string& locale, std::string& language, std::string& country)
{
    const auto underscore = locale.find('_');
    if (locale.empty() || underscore == std::string::npos)
        return false;
    language = locale.substr(0, underscore);
    country = locale.substr(underscore + 1);
    return true;
}

void systemLocale(std::string& language, std::string& country)
{
    language.clear();
    country.clear();
    // The user's locale as the environment names it, such as "zh_CN.UTF-8".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string text(value);
        text = text.substr(0, text.find_first_of(".@"));
        const auto underscore = text.find('_');
        if (underscore == std::string::npos || underscore == 0 || underscore + 1 == text.size())
            return;
        language = text.substr(0, underscore);
        country = text.substr(underscore + 1);
        return;
    }
}

} // namespace corvex::sensors
