#pragma once
// set.ini, the install record in the program folder: written by the download installer,
// read by the program and its tracker. A Windows profile file whose texts are in GB2312;
// this interface speaks UTF-8. Keys match without regard to case.

#include <filesystem>
#include <string>

class InstallRecord
{
public:
    explicit InstallRecord(std::filesystem::path file);

    // The record in a given folder: folder/set.ini.
    static InstallRecord inFolder(const std::filesystem::path& folder);

    const std::filesystem::path& file() const { return file_; }

    // [Install]. Each is empty when missing.
    std::string setupName() const;     // SetupName: written by the setup package
    std::string appStore() const;      // APPStore: the installer's own file name
    std::string appName() const;       // AppName
    std::string deviceId() const;      // DeviceID
    std::string analyticsFile() const; // ZOZazurerIreravizaIni: the tracker's identity file

    // Writes APPStore, AppName and DeviceID in one rewrite. False when the file could not be
    // written.
    bool writeInstall(const std::string& appStore, const std::string& appName,
                      const std::string& deviceId) const;
    bool writeAnalyticsFile(const std::string& path) const;

    // [Uninstall] IsOverride: true unless the value is exactly "false"; an installation into
    // the same folder then keeps the old uninstaller from running.
    bool isOverrideAllowed() const;

private:
    std::string readText(const char* section, const char* key) const;

    std::filesystem::path file_;
};
