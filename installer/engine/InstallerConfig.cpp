#include "InstallerConfig.h"

#include <platform/pathtext.h>
#include <platform/profile.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kProfileBuffer = 260;

// The system's profile reader gives at most 259 characters of a text value.
std::string readText(const fs::path& file, const char* key, const std::string& fallback)
{
    std::string value = platform::profile::readString(file, "Install", key).value_or(fallback);
    if (value.size() > kProfileBuffer - 1)
        value.resize(kProfileBuffer - 1);
    return value;
}

} // namespace

InstallerConfig& InstallerConfig::get()
{
    static InstallerConfig config;
    return config;
}

std::string ResolveRoute(const std::string& url)
{
    constexpr char placeholder[] = "${ROUTE}";
    if (url.find(placeholder) == std::string::npos)
        return url;
    std::string systemName, versionName;
    Utils::GetOSName(systemName, versionName);
    const char* route =
        versionName.find("XP") != std::string::npos ? "download_silent_xp" : "download_silent";
    return Utils::ReplaceAll(url, placeholder, route);
}

void InstallerConfig::SetDownloadUrl(const std::string& url)
{
    DownloadUrl = ResolveRoute(url);
}

void InstallerConfig::InitInstallerConfig(const std::string& builtInUrl,
                                          const fs::path& programPath)
{
    *this = InstallerConfig();
    SetDownloadUrl(builtInUrl);
    LoadInstallerConfig(programPath);
}

void InstallerConfig::LoadInstallerConfig(const fs::path& programPath)
{
    appStore = platform::pathtext::toUtf8(programPath.filename());
    const fs::path file = programPath.parent_path() / kConfigFileName;
    std::error_code error;
    if (fs::exists(file, error)) {
        SetDownloadUrl(readText(file, "DownloadUrl", DownloadUrl));
        const auto type = platform::profile::readString(file, "Install", "DownloadType");
        DownloadType = type ? static_cast<int>(Utils::ReadLong(*type).value_or(0)) : 1;
        IsCheckNet = readText(file, "IsCheckNet", "true") == "true";
        IsEnableAppSensors = readText(file, "IsEnableAppSensors", "true") == "true";
        DlAppNameSuffix = readText(file, "DlAppNameSuffix", ".downloader");
        m_DlAppVersion = readText(file, "m_DlAppVersion", "");
        // A scale that is not a number reads as 0, as the C conversion gives it; one beyond
        // the range of a double keeps the built-in share.
        const std::string scale = readText(file, "DownloadScale", "0.7");
        const auto value = Utils::ReadDouble(scale);
        DownloadScale = value ? *value : (Utils::ReadLong(scale) ? 0.7 : 0.0);
        InstCmd = readText(file, "InstCmd", "");
    }
    appName = "Plotwise";
    appVersion = "1.7.9.1";
}

void InstallerConfig::ApplyCommandLine(const std::vector<std::string>& arguments)
{
    const Utils::ArgMap map = Utils::ParseCommandLine(arguments);
    const auto has = [&map](const char* key) { return map.count(key) != 0; };
    if (has("-downloadurl"))
        SetDownloadUrl(Utils::GetArgString(map, "-downloadurl"));
    if (has("-downloadtype"))
        DownloadType = Utils::GetArgInt(map, "-downloadtype");
    // A value that is not a number keeps the configured share.
    if (has("-downloadscale"))
        DownloadScale = Utils::GetArgDouble(map, "-downloadscale", DownloadScale);
    if (has("-ischecknet"))
        IsCheckNet = Utils::GetArgBool(map, "-ischecknet");
    if (has("-isenableappsensors"))
        IsEnableAppSensors = Utils::GetArgBool(map, "-isenableappsensors");
    if (has("-dlappnamesuffix"))
        DlAppNameSuffix = Utils::GetArgString(map, "-dlappnamesuffix");
    if (has("-dlappversion"))
        m_DlAppVersion = Utils::GetArgString(map, "-dlappversion");
    if (has("-instcmd"))
        InstCmd = Utils::GetArgString(map, "-instcmd");
}
