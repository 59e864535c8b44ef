#include "CWinDownloader.h"

#include "Timings.h"

#include <common/httpaddress.h>
#include <platform/childprocess.h>
#include <platform/urldownload.h>

namespace {
constexpr int kAttempts = 3;
constexpr std::size_t kDigestLength = 32;
constexpr char kSenderName[] = "URLDownloadToFile";
} // namespace

CWinDownloader::CWinDownloader(NotifyCallback callback, std::string url,
                               std::filesystem::path targetPath)
    : m_callback(std::move(callback)), m_targetPath(std::move(targetPath)), m_url(std::move(url))
{}

CWinDownloader::~CWinDownloader()
{
    // A running transfer ends at its next progress report.
    m_abort.Raise();
    m_worker.Stop();
}

void CWinDownloader::Start()
{
    m_worker.Launch("ABDEF", [this] { DownloadThread(); });
}

void CWinDownloader::DownloadThread()
{
    Notify(DL_CODE_START, 1.0, "");
    // A file of this machine is taken as it is named; a file:// address with a host (a share
    // on the network) is none of these.
    const bool localFile = m_url.rfind("file:///", 0) == 0 && m_url.rfind("file:////", 0) != 0;
    const std::string requestUrl = localFile ? m_url : Utils::UrlEncode(m_url);

    // The package is run afterwards: its address and every redirect must keep to HTTPS.
    if (!localFile && !httpaddress::isRunnableSource(m_url)) {
        Utils::DebugLog("CWinDownloader::DownloadThread", __LINE__, "%s",
                        httpaddress::sourceRefusal(m_url).c_str());
        Notify(DL_CODE_FAIL, static_cast<double>(platform::urldownload::RedirectRefused),
               kSenderName);
        return;
    }
    std::string redirectUrl;
    platform::urldownload::Observer observer;
    observer.progress = [this](std::uint64_t received, std::uint64_t total) {
        if (m_abort.Raised())
            return false;
        if (total != 0)
            Notify(DL_CODE_PROGRESS,
                   static_cast<double>(static_cast<std::uint32_t>(received)) /
                       static_cast<double>(static_cast<std::uint32_t>(total)),
                   "");
        return true;
    };
    observer.redirecting = [this, &redirectUrl](const std::string& url) {
        const std::string& from = redirectUrl.empty() ? m_url : redirectUrl;
        if (!httpaddress::isRunnableRedirect(from, url)) {
            Utils::DebugLog("CWinDownloader::DownloadThread", __LINE__, "%s",
                            httpaddress::redirectRefusal(from, url).c_str());
            return false;
        }
        redirectUrl = url;
        return true;
    };
    platform::urldownload::Options options;
    options.stallTimeout = std::chrono::seconds(Timings::current().stallSeconds);

    std::int32_t result = platform::urldownload::Aborted;
    bool downloaded = false;
    for (int attempt = 0; attempt < kAttempts && !m_abort.Raised(); ++attempt) {
        redirectUrl.clear();
        result = platform::urldownload::toFile(requestUrl, m_targetPath, observer, options);
        if (result == platform::urldownload::Ok) {
            downloaded = true;
            break;
        }
        // A refused redirect stays refused: no further attempt asks it again.
        if (result == platform::urldownload::RedirectRefused)
            break;
        if (m_abort.WaitFor(Timings::current().systemRetryPauseMs))
            break;
    }
    if (!downloaded) {
        Notify(DL_CODE_FAIL, static_cast<double>(result), kSenderName);
        return;
    }

    const std::string digestUrl = redirectUrl.empty() ? m_url : redirectUrl;
    const std::string expected = Utils::GetMD5FromUrl(digestUrl);
    if (expected.size() != kDigestLength || Utils::GetFileMD5(m_targetPath) != expected) {
        Notify(DL_CODE_MD5_MISMATCH, 0.0, kSenderName);
        Notify(DL_CODE_FAIL, 0.0, kSenderName);
        return;
    }
    // Only a package whose digest has passed may be run.
    platform::setExecutable(m_targetPath);
    Notify(DOWNLOAD_SUCCESS, 0.0, kSenderName);
}
