#include "CDownloadInstaller.h"

#include "CCurlDownloader.h"
#include "CInstallTask.h"
#include "CMTCurlDownloader.h"
#include "CUninstallTask.h"
#include "CWinDownloader.h"
#include "InstallerConfig.h"
#include "Utils.h"

#include <platform/pathtext.h>
#include <platform/privatefolder.h>

#include <system_error>

namespace fs = std::filesystem;

CDownloadInstaller::CDownloadInstaller(NotifyCallback callback, std::string downloadUrl,
                                       std::string oldUninstallerPath, std::string installDir,
                                       bool dsc, bool ssc, bool adminact)
    : m_downloadUrl(std::move(downloadUrl)), m_oldUninstallerPath(std::move(oldUninstallerPath)),
      m_installDir(std::move(installDir)), m_dsc(dsc), m_ssc(ssc), m_adminact(adminact),
      m_callback(std::move(callback))
{}

CDownloadInstaller::~CDownloadInstaller()
{
    // Each destructor stops its own threads and joins them. The order lets a worker that is
    // inside one of our handlers at that moment find the object it starts still alive: the
    // uninstaller starts the downloader, the downloader starts the install task.
    m_uninstallTask.reset();
    m_downloader.reset();
    m_installTask.reset();
    // Windows deletes no program while it runs, and a package goes on for a while after its
    // verdict: what the verdict could not delete goes now that the install task has ended.
    if (m_packageLeftBehind)
        DeletePackage();
}

void CDownloadInstaller::SetOptions(std::string downloadUrl, std::string previousInstallPath,
                                    std::string oldUninstallerPath, std::string installDir,
                                    bool dsc, bool ssc, bool adminact, bool authorizationact)
{
    m_downloadUrl = std::move(downloadUrl);
    m_previousInstallPath = std::move(previousInstallPath);
    m_oldUninstallerPath = std::move(oldUninstallerPath);
    m_installDir = std::move(installDir);
    m_dsc = dsc;
    m_ssc = ssc;
    m_adminact = adminact;
    m_authorizationact = authorizationact;
}

fs::path CDownloadInstaller::GetPackagePath() const
{
    return platform::pathtext::fromUtf8(m_installDir) /
           platform::pathtext::fromUtf8(PackageFileName());
}

std::string CDownloadInstaller::PackageFileName()
{
    return "__Package_" + InstallerConfig::get().appName + ".exe";
}

std::string CDownloadInstaller::UninstallerCopyName()
{
    return "Ml" + InstallerConfig::get().appName + "_un_asa.exe";
}

fs::path CDownloadInstaller::GetOldInstallDir() const
{
    return platform::pathtext::fromUtf8(m_oldUninstallerPath).parent_path();
}

fs::path CDownloadInstaller::GetUninstallerCopyPath() const
{
    const fs::path temp = Utils::GetTempDir();
    return temp.empty() ? fs::path() : temp / platform::pathtext::fromUtf8(UninstallerCopyName());
}

void CDownloadInstaller::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_packagePath = GetPackagePath();
        m_activeInstallDir = m_installDir;
    }
    const int type = InstallerConfig::get().DownloadType;
    Utils::DebugLog("CDownloadInstaller::Start", __LINE__, "DL_TYPE=%d", type);

    // A retry after a failed download may use another folder: a downloader is made for the
    // package path and URL of this start, and one made for others is replaced.
    if (m_downloader && (m_downloaderTarget != m_packagePath || m_downloaderUrl != m_downloadUrl)) {
        std::unique_ptr<CDownloader> finished;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            finished = std::move(m_downloader);
        }
        finished.reset();
    }
    if (!m_downloader) {
        auto notify = [this](int code, double value, const std::string& text) {
            OnDownloadNotify(code, value, text);
        };
        std::unique_ptr<CDownloader> made;
        if (type == 2)
            made = std::make_unique<CWinDownloader>(notify, m_downloadUrl, m_packagePath);
        else if (type == 3)
            made = std::make_unique<CMTCurlDownloader>(notify, m_downloadUrl, m_packagePath);
        else
            made = std::make_unique<CCurlDownloader>(notify, m_downloadUrl, m_packagePath);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_downloader = std::move(made);
        m_downloaderTarget = m_packagePath;
        m_downloaderUrl = m_downloadUrl;
    }
    if (!m_installTask) {
        m_installTask = std::make_unique<CInstallTask>(
            [this](int code, double value, const std::string& text) {
                OnInstallNotify(code, value, text);
            },
            m_packagePath, m_installDir, m_dsc, m_ssc, m_adminact);
    }
    m_installTask->SetOptions(m_packagePath, m_installDir, m_dsc, m_ssc, m_adminact,
                              m_authorizationact);

    std::error_code error;
    if (!m_oldUninstallerPath.empty() &&
        fs::exists(platform::pathtext::fromUtf8(m_oldUninstallerPath), error)) {
        const fs::path copy = GetUninstallerCopyPath();
        // A copy that fails shows as a missing uninstaller (5004) from the task.
        if (!copy.empty() && !platform::privatefolder::copyFresh(
                                 platform::pathtext::fromUtf8(m_oldUninstallerPath), copy))
            Utils::DebugLog("CDownloadInstaller::Start", __LINE__,
                            "cannot copy the old uninstaller to %s", copy.u8string().c_str());
        m_uninstallTask.reset();
        m_uninstallTask = std::make_unique<CUninstallTask>(
            [this](int code, double value, const std::string& text) {
                OnUninstallNotify(code, value, text);
            },
            copy, platform::pathtext::toUtf8(GetOldInstallDir()));
        m_uninstallTask->Start();
        return;
    }
    m_downloader->Start();
}

void CDownloadInstaller::DeletePackage()
{
    fs::path package;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        package = m_packagePath;
    }
    std::error_code error;
    fs::remove(package, error);
    m_packageLeftBehind = fs::exists(package, error);
}

CDownloader* CDownloadInstaller::CurrentDownloader()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_downloader.get();
}

void CDownloadInstaller::OnDownloadNotify(int code, double value, const std::string& text)
{
    m_callback(code, value, text);
    switch (code) {
    case DL_CODE_START: {
        std::string folder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            folder = m_activeInstallDir;
        }
        Utils::CreateDirectories(platform::pathtext::fromUtf8(folder));
        Utils::DebugLog("CDownloadInstaller::OnDownloadNotify", __LINE__, "DL_CODE_START");
        break;
    }
    case DL_CODE_PROGRESS:
        Utils::DebugLog("CDownloadInstaller::OnDownloadNotify", __LINE__, "DL_CODE_PROGRESS");
        break;
    case DOWNLOAD_SUCCESS:
        Utils::DebugLog("CDownloadInstaller::OnDownloadNotify", __LINE__, "DOWNLOAD_SUCCESS");
        m_installTask->Start();
        Utils::DebugLog("CDownloadInstaller::OnDownloadNotify", __LINE__, "DL_CODE_SUCCESS");
        break;
    case DL_CODE_FAIL:
        DeletePackage();
        Utils::DebugLog("CDownloadInstaller::OnDownloadNotify", __LINE__, "DL_CODE_FAIL");
        break;
    case DL_CODE_RETRY:
        Utils::DebugLog("CDownloadInstaller::OnDownloadNotify", __LINE__, "DL_CODE_RETRY");
        if (CDownloader* downloader = CurrentDownloader())
            downloader->Start();
        break;
    default:
        break;
    }
}

void CDownloadInstaller::OnUninstallNotify(int code, double value, const std::string& text)
{
    m_callback(code, value, text);
    switch (code) {
    case UNIST_CODE_PROGRESS:
        Utils::DebugLog("CDownloadInstaller::OnUninstallNotify", __LINE__, "UNIST_CODE_PROGRESS");
        break;
    case UNIST_CODE_SUCCESS:
        Utils::DebugLog("CDownloadInstaller::OnUninstallNotify", __LINE__, "UNIST_CODE_SUCCESS");
        if (CDownloader* downloader = CurrentDownloader())
            downloader->Start();
        break;
    case UNIST_CODE_FAIL:
        Utils::DebugLog("CDownloadInstaller::OnUninstallNotify", __LINE__, "UNIST_CODE_FAIL");
        break;
    case UNIST_CODE_ERROR:
        Utils::DebugLog("CDownloadInstaller::OnUninstallNotify", __LINE__, "UNIST_CODE_ERROR");
        break;
    default:
        break;
    }
}

void CDownloadInstaller::OnInstallNotify(int code, double value, const std::string& text)
{
    m_callback(code, value, text);
    switch (code) {
    case IST_CODE_START:
        Utils::DebugLog("CDownloadInstaller::OnInstallNotify", __LINE__, "IST_CODE_START");
        break;
    case INSTALL_SUCCESS:
        DeletePackage();
        Utils::DebugLog("CDownloadInstaller::OnInstallNotify", __LINE__, "INSTALL_SUCCESS");
        break;
    case IST_CODE_FAIL:
        DeletePackage();
        Utils::DebugLog("CDownloadInstaller::OnInstallNotify", __LINE__, "IST_CODE_FAIL");
        break;
    default:
        break;
    }
}
