#pragma once
// The installer's process-wide configuration: built-in values, then the optional file
// CorvexInstallerConfig.ini beside the program, then the command-line switches. It is
// complete before the window exists and only read afterwards, also by worker threads.

#include "Utils.h"

#include <filesystem>
#include <string>
#include <vector>

struct InstallerConfig
{
    std::string appName = "Plotwise";
    std::string appVersion = "1.7.9.1";
    std::string appStore = "NULL";
    std::string DlAppNameSuffix = ".downloader";
    std::string m_DlAppVersion;
    std::string InstCmd;
    std::string DownloadUrl;
    int DownloadType = 1;
    bool IsCheckNet = false;
    bool IsEnableAppSensors = true;
    double DownloadScale = 0.7;
    bool curlUsable = true;
    std::string abGroup = "IN";

    // The one configuration of the process.
    static InstallerConfig& get();

    void SetDownloadUrl(const std::string& url);

    // Built-in values with `builtInUrl` as the download URL, then the file beside
    // `programPath` when it exists.
    void InitInstallerConfig(const std::string& builtInUrl,
                             const std::filesystem::path& programPath);
    void LoadInstallerConfig(const std::filesystem::path& programPath);
    // The switches of the command line (element 0 is the program path).
    void ApplyCommandLine(const std::vector<std::string>& arguments);
};

// The URL with every "${ROUTE}" replaced by the route word of this system.
std::string ResolveRoute(const std::string& url);

constexpr char kConfigFileName[] = "CorvexInstallerConfig.ini";
