#include "CurlClient.h"

#include "CurlTransfer.h"
#include "InstallerEvents.h"
#include "Utils.h"

#include <platform/stdiofile.h>

#include <cstdio>
#include <ctime>
#include <curl/curl.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

std::int64_t fileSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

} // namespace

CurlClient::CurlClient(std::string url, fs::path filePath, ProgressFn progress, void* owner)
    : m_url(std::move(url)), m_filePath(std::move(filePath)), m_owner(owner), m_progress(progress)
{}

CurlClient::~CurlClient()
{
    std::error_code error;
    fs::remove(GetPartPath(true), error);
    m_stop = true;
}

fs::path CurlClient::GetPartPath(bool part) const
{
    fs::path path = m_filePath;
    if (part)
        path += ".part";
    return path;
}

int CurlClient::Start()
{
    Utils::DebugLog("CurlClient::Start", __LINE__, "start download");
    const fs::path partPath = GetPartPath(true);
    int result = 0;
    std::FILE* partFile = nullptr;
    curl_slist* headers = nullptr;

    if (m_stop) {
        result = CURLE_ABORTED_BY_CALLBACK;
    } else if (!m_refusal.empty()) {
        result = kRefusedAddress;
    } else {
        if (m_realUrl.empty() || m_fileLength < kMinimumFileLength) {
            if (CURL* head = static_cast<CURL*>(Head(m_url))) {
                m_realUrl = GetEffectiveUrl(head);
                m_fileLength = GetDownloadFileLength(head);
                curl_easy_cleanup(head);
            }
        }
        if (m_realUrl.empty() || m_fileLength < kMinimumFileLength) {
            m_realUrl = GetRealUrl_Str(m_url);
            if (!m_realUrl.empty())
                m_fileLength = GetDownloadFileLength_Str(m_realUrl);
            if (m_fileLength < kMinimumFileLength)
                result = kNoLength;
        }
        if (!m_refusal.empty())
            result = kRefusedAddress;
    }

    if (result == 0) {
        m_handle = curl_easy_init();
        if (!m_handle)
            result = kNoHandle;
    }
    if (result == 0) {
        partFile = platform::stdiofile::open(partPath, "ab+");
        if (!partFile)
            result = kNoPartFile;
    }
    if (result == 0) {
        CURL* handle = static_cast<CURL*>(m_handle);
        headers = curl_slist_append(headers, "Connection: keep-alive");
        // The body is stored as it arrives and continued by byte offset, so it must come
        // unencoded: a compressed body would fail the digest check of the file.
        headers = curl_slist_append(headers, "Accept-Encoding: identity");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 10L);
        curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 10L);
        DownloadGuard guard(m_realUrl);
        int options = CurlTransfer::SetBodyOptions(handle, guard, writeToFile, partFile,
                                                   ProgressCallback, this);
        std::fflush(partFile);
        m_resumeOffset = fileSize(partPath);
        if (m_resumeOffset > 0)
            options |= curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE,
                                        static_cast<curl_off_t>(m_resumeOffset));
        result = options;
        if (result == 0)
            result = curl_easy_perform(handle);
        NoteRefusal(guard);
        if (guard.refused())
            result = kRefusedAddress;
    }
    Utils::DebugLog("CurlClient::Start", __LINE__, "error:%d:%s", result,
                    result >= 0 ? curl_easy_strerror(static_cast<CURLcode>(result)) : "");
    if (m_handle) {
        curl_easy_cleanup(static_cast<CURL*>(m_handle));
        m_handle = nullptr;
    }
    curl_slist_free_all(headers);
    if (partFile)
        std::fclose(partFile);
    std::error_code error;
    if (result == 0) {
        fs::remove(m_filePath, error);
        fs::rename(partPath, m_filePath, error);
    } else if (result == CURLE_RANGE_ERROR) {
        // The server cannot continue the partial file: the next attempt starts from zero
        // instead of failing the same way until the budget is gone.
        fs::remove(partPath, error);
    }
    Utils::DebugLog("CurlClient::Start", __LINE__, "end download");
    return result;
}

void* CurlClient::Head(const std::string& url)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return nullptr;
    DownloadGuard guard(url);
    CurlTransfer::SetHeadOptions(handle, guard, CurlTransfer::Redirects::Follow);
    const CURLcode code = curl_easy_perform(handle);
    Utils::DebugLog("CurlClient::Head", __LINE__, "error:%d:%s", code, curl_easy_strerror(code));
    NoteRefusal(guard);
    return handle;
}

std::string CurlClient::GetEffectiveUrl(void* handle)
{
    char* effective = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_EFFECTIVE_URL, &effective) !=
            CURLE_OK ||
        !effective)
        return {};
    return effective;
}

void CurlClient::ReportLengthFailure(long status)
{
    char reason[200];
    std::snprintf(reason, sizeof reason, "1.获取文件大小的状态码为=%ld；", status);
    reportTaskEvent("下载失败原因", 0.0f, reason, {{"AB", "IN"}});
}

void CurlClient::NoteRefusal(const DownloadGuard& guard)
{
    if (!guard.refused() || !m_refusal.empty())
        return;
    m_refusal = guard.refusal();
    Utils::DebugLog("CurlClient::NoteRefusal", __LINE__, "%s", m_refusal.c_str());
}

double CurlClient::GetDownloadFileLength(void* handle)
{
    curl_off_t length = -1;
    const CURLcode code =
        curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    Utils::DebugLog("CurlClient::GetDownloadFileLength", __LINE__, "error:%d:%s", code,
                    curl_easy_strerror(code));
    long status = 0;
    if (curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_RESPONSE_CODE, &status) ==
            CURLE_OK &&
        status >= 200 && status <= 399)
        return static_cast<double>(length);
    ReportLengthFailure(status);
    return -1.0;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return -1.0;
    DownloadGuard guard(url);
    int options = CurlTransfer::SetHeadOptions(handle, guard, CurlTransfer::Redirects::Stay);
    options |= curl_easy_setopt(handle, CURLOPT_HEADER, 1L);
    NoteRefusal(guard);
    if (options != 0) {
        Utils::DebugLog("CurlClient::GetDownloadFileLength_Str", __LINE__, "error:%d:%s", options,
                        "");
        curl_easy_cleanup(handle);
        return -1.0;
    }
    curl_easy_perform(handle);
    NoteRefusal(guard);
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    long status = 0;
    const CURLcode code = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status < 200 || status > 399)
        ReportLengthFailure(status);
    Utils::DebugLog("CurlClient::GetDownloadFileLength_Str", __LINE__, "error:%d:%s", code,
                    curl_easy_strerror(code));
    curl_easy_cleanup(handle);
    return static_cast<double>(length);
}

std::string CurlClient::GetRealUrl_Str(const std::string& url)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return url;
    DownloadGuard guard(url);
    CurlTransfer::SetHeadOptions(handle, guard, CurlTransfer::Redirects::Follow);
    std::string result = url;
    const CURLcode code = curl_easy_perform(handle);
    NoteRefusal(guard);
    if (code != CURLE_OK) {
        Utils::DebugLog("CurlClient::GetRealUrl_Str", __LINE__, "error:%d:%s", code,
                        curl_easy_strerror(code));
    } else if (const std::string effective = GetEffectiveUrl(handle); !effective.empty()) {
        result = effective;
    }
    curl_easy_cleanup(handle);
    return result;
}

int CurlClient::ProgressCallback(void* data, long long totalDown, long long nowDown, long long,
                                 long long)
{
    auto* client = static_cast<CurlClient*>(data);
    if (client->m_stop)
        return 1;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (now <= client->m_lastProgressTime)
        return 0;
    client->m_lastProgressTime = now;
    double speed = 0.0;
    curl_off_t speedBytes = 0;
    if (curl_easy_getinfo(static_cast<CURL*>(client->m_handle), CURLINFO_SPEED_DOWNLOAD_T,
                          &speedBytes) == CURLE_OK)
        speed = static_cast<double>(speedBytes);
    double percent = 0.0;
    if (client->m_fileLength > kMinimumFileLength) {
        percent = (static_cast<double>(nowDown) + static_cast<double>(client->m_resumeOffset)) /
                  client->m_fileLength * 100.0;
    } else {
        if (totalDown <= 0 || nowDown <= 0)
            return 0;
        percent = static_cast<double>(nowDown) * 100.0 / static_cast<double>(totalDown);
    }
    if (percent == 0.0)
        return 0;
    if (client->m_progress)
        client->m_progress(client->m_owner, speed, 0.0, percent);
    if (totalDown != 0)
        Utils::DebugLog("CurlClient::ProgressCallback", __LINE__,
                        " %dM %dM   progress:%f%%  speed:%f ", static_cast<int>(nowDown / 1048576),
                        static_cast<int>(totalDown / 1048576), static_cast<double>(float(percent)),
                        static_cast<double>(float(speed / 1024)));
    return 0;
}
