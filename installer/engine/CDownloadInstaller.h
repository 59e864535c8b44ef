#pragma once
// The download-and-install controller: runs an earlier installation's uninstaller when one
// is recorded, downloads the setup package into the install folder with the configured
// downloader, and runs the package once it has passed its digest check. Every notification
// goes to the window's callback first; the controller then acts on the few that move the
// installation on.

#include "Notify.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

class CUninstallTask;
class CInstallTask;

class CDownloadInstaller
{
public:
    CDownloadInstaller(NotifyCallback callback, std::string downloadUrl,
                       std::string oldUninstallerPath, std::string installDir, bool dsc, bool ssc,
                       bool adminact);
    ~CDownloadInstaller(); // stops and joins every worker of the downloader and the tasks

    void SetOptions(std::string downloadUrl, std::string previousInstallPath,
                    std::string oldUninstallerPath, std::string installDir, bool dsc, bool ssc,
                    bool adminact, bool authorizationact);
    // Begins (or begins again) the installation. Window thread only.
    void Start();

    std::filesystem::path GetPackagePath() const;
    std::filesystem::path GetOldInstallDir() const;
    std::filesystem::path GetUninstallerCopyPath() const;

    // "__Package_Plotwise.exe" and "MlPlotwise_un_asa.exe", after the product's name.
    static std::string PackageFileName();
    static std::string UninstallerCopyName();

private:
    void OnDownloadNotify(int code, double value, const std::string& text);
    void OnInstallNotify(int code, double value, const std::string& text);
    void OnUninstallNotify(int code, double value, const std::string& text);
    void DeletePackage();
    CDownloader* CurrentDownloader();

    std::unique_ptr<CUninstallTask> m_uninstallTask;
    std::unique_ptr<CDownloader> m_downloader;
    std::unique_ptr<CInstallTask> m_installTask;
    std::string m_downloadUrl;
    std::string m_oldUninstallerPath;
    std::string m_installDir;
    // Set by a worker whose deletion of the package failed, read by the destructor.
    std::atomic<bool> m_packageLeftBehind{false};
    // Written by Start on the window thread, read by the workers' handlers.
    std::mutex m_mutex;
    std::filesystem::path m_packagePath;
    std::string m_activeInstallDir;
    std::filesystem::path m_downloaderTarget; // the package path the downloader was made for
    std::string m_downloaderUrl;
    std::string m_previousInstallPath;
    bool m_dsc;
    bool m_ssc;
    bool m_adminact;
    bool m_authorizationact = false;
    NotifyCallback m_callback;
};
