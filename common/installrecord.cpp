#include "common/installrecord.h"

#include "common/textencoding.h"

#include "platform/profile.h"

namespace {

constexpr const char* installSection = "Install";

} // namespace

InstallRecord::InstallRecord(std::filesystem::path file) : file_(std::move(file)) {}

InstallRecord InstallRecord::inFolder(const std::filesystem::path& folder)
{
    return InstallRecord(folder / "set.ini");
}

std::string InstallRecord::readText(const char* section, const char* key) const
{
    return gbkToUtf8(platform::profile::readString(file_, section, key).value_or(std::string()));
}

std::string InstallRecord::setupName() const
{
    return readText(installSection, "SetupName");
}

std::string InstallRecord::appStore() const
{
    return readText(installSection, "APPStore");
}

std::string InstallRecord::appName() const
{
    return readText(installSection, "AppName");
}

std::string InstallRecord::deviceId() const
{
    return readText(installSection, "DeviceID");
}

std::string InstallRecord::analyticsFile() const
{
    return readText(installSection, "ZOZazurerIreravizaIni");
}

bool InstallRecord::writeInstall(const std::string& appStore, const std::string& appName,
                                 const std::string& deviceId) const
{
    return platform::profile::writeStrings(file_, installSection,
                                           {{"APPStore", utf8ToGbk(appStore)},
                                            {"AppName", utf8ToGbk(appName)},
                                            {"DeviceID", utf8ToGbk(deviceId)}});
}

bool InstallRecord::writeAnalyticsFile(const std::string& path) const
{
    return platform::profile::writeString(file_, installSection, "ZOZazurerIreravizaIni",
                                          utf8ToGbk(path));
}

bool InstallRecord::isOverrideAllowed() const
{
    return platform::profile::readString(file_, "Uninstall", "IsOverride").value_or("true") !=
           "false";
}
