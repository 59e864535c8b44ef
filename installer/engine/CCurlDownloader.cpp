#include "CCurlDownloader.h"

#include "Timings.h"

#include <platform/childprocess.h>

#include <curl/curl.h>
#include <system_error>

namespace {
constexpr int kAttemptBudget = 12;
constexpr std::size_t kDigestLength = 32;
} // namespace

CCurlDownloader::CCurlDownloader(NotifyCallback callback, std::string url,
                                 std::filesystem::path targetPath)
    : m_callback(std::move(callback)), m_targetPath(std::move(targetPath)), m_url(std::move(url)),
      m_client(m_url, m_targetPath, &CCurlDownloader::OnProgress, this)
{
    // A new downloader never continues a partial file that an earlier run left behind.
    std::error_code error;
    std::filesystem::remove(m_client.GetPartPath(true), error);
}

CCurlDownloader::~CCurlDownloader()
{
    m_stop.Raise();
    m_client.Stop();
    m_worker.Stop();
}

void CCurlDownloader::Start()
{
    m_worker.Launch("ABDEF", [this] { dlThreadFun(); });
}

void CCurlDownloader::Notify(int code, double value, const std::string& text)
{
    m_callback(code, value, text);
}

void CCurlDownloader::OnProgress(void* owner, double speed, double, double percent)
{
    if (speed > 0.0 && percent <= 100.0)
        static_cast<CCurlDownloader*>(owner)->Notify(DL_CODE_PROGRESS, percent / 100.0, "");
}

void CCurlDownloader::dlThreadFun()
{
    Notify(DL_CODE_START, 1.0, "");
    int budget = kAttemptBudget;
    int result = m_client.Start();
    while (result != 0) {
        budget -= result == CURLE_PARTIAL_FILE ? 1 : 2;
        // A refused address stays refused: no further attempt asks it again.
        if (budget <= 0 || m_stop.Raised() || result == CurlClient::kRefusedAddress) {
            Notify(DL_CODE_FAIL, result, "LibCurl");
            return;
        }
        Utils::DebugLog("CCurlDownloader::dlThreadFun", __LINE__, "CurlDownLoader Code=%d", result);
        if (m_stop.WaitFor(Timings::current().curlRetryPauseMs)) {
            Notify(DL_CODE_FAIL, result, "LibCurl");
            return;
        }
        result = m_client.Start();
    }

    const std::string expected = Utils::GetMD5FromUrl(m_client.RealUrl());
    if (expected.size() != kDigestLength) {
        Notify(DL_CODE_MD5_MISMATCH, 0.0, "curl获取url-md5失败");
        Notify(DL_CODE_FAIL, 0.0, "LibCurl");
        return;
    }
    if (Utils::GetFileMD5(m_targetPath) != expected) {
        Notify(DL_CODE_MD5_MISMATCH, 0.0, "curl文件md5校验失败");
        if (m_md5Retried.exchange(true))
            Notify(DL_CODE_FAIL, 0.0, "LibCurl");
        else
            Notify(DL_CODE_RETRY, 0.0, "LibCurl");
        return;
    }
    // Only a package whose digest has passed may be run.
    platform::setExecutable(m_targetPath);
    Notify(DOWNLOAD_SUCCESS, 0.0, "LibCurl");
}
