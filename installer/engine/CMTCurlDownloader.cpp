#include "CMTCurlDownloader.h"

#include "CurlTransfer.h"
#include "InstallerConfig.h"
#include "Timings.h"

#include <platform/childprocess.h>
#include <platform/stdiofile.h>

#include <cinttypes>
#include <climits>
#include <ctime>
#include <curl/curl.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr std::int64_t kPartUnit = 10485760;
constexpr std::int64_t kMaxParts = 2;
constexpr std::int64_t kMinimumLength = 256;
constexpr int kAttemptBudget = 12;
constexpr std::size_t kDigestLength = 32;
constexpr int kRefusedStatus = -3;

std::int64_t existingSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}
} // namespace

CMTCurlDownloader::CMTCurlDownloader(NotifyCallback callback, std::string url, fs::path targetPath)
    : m_callback(std::move(callback)), m_targetPath(std::move(targetPath)), m_url(std::move(url))
{
    std::error_code error;
    fs::remove(m_targetPath, error);
    DeletePartFiles();
}

CMTCurlDownloader::~CMTCurlDownloader()
{
    // The part transfers abort at their next progress call, the pauses end at once.
    m_stop.Raise();
    m_starter.Stop();
    m_waiter.Stop();
    m_partThreads.clear();
    ReleaseParts();
}

fs::path CMTCurlDownloader::PartPath(int index) const
{
    fs::path path = m_targetPath;
    path += "_" + std::to_string(index);
    return path;
}

void CMTCurlDownloader::DeletePartFiles() const
{
    std::error_code error;
    fs::remove(PartPath(0), error);
    fs::remove(PartPath(1), error);
}

void CMTCurlDownloader::Start()
{
    m_starter.Launch("ABDEF", [this] { Start_Down(); });
}

void CMTCurlDownloader::Start_Down()
{
    Notify(DL_CODE_START, 1.0, "");
    Utils::DebugLog("CMTCurlDownloader::Start_Down", __LINE__, "start download");
    std::error_code error;
    fs::remove(m_targetPath, error);
    bool nothingReported;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nothingReported = m_lastPercent == 0.0;
    }
    if (nothingReported)
        DeletePartFiles();

    if (m_realUrl.empty() || m_fileLength < kMinimumLength) {
        if (!getRealDownloadUrl(m_url)) {
            Notify(DL_CODE_FAIL, 0.0, "LibCurl");
            return;
        }
    }

    const std::int64_t count =
        std::min(std::max<std::int64_t>(m_fileLength / kPartUnit, 1), kMaxParts);
    const std::int64_t partSize = m_fileLength / count;
    // The previous start's threads have all been joined by its waiting thread.
    m_partThreads.clear();
    for (std::int64_t i = 0; i < count; ++i) {
        auto node = std::make_unique<DownloadPartNode>();
        const std::int64_t begin = i * partSize;
        const std::int64_t size = i == count - 1 ? partSize + m_fileLength % count : partSize;
        node->path = PartPath(static_cast<int>(i));
        const std::int64_t found = existingSize(node->path);
        node->received = static_cast<std::uint64_t>(found);
        node->begin = begin;
        node->next = begin + found;
        node->last = begin + size - 1;
        node->handle = curl_easy_init();
        node->url = m_realUrl;
        if (node->next > node->last) {
            node->status = 0;
        } else {
            node->status = -1;
            node->file = platform::stdiofile::open(node->path, "ab+");
            if (!node->file)
                node->status = -2;
        }
        m_parts.push_back(std::move(node));
    }
    for (auto& node : m_parts) {
        if (node->status != -1)
            continue;
        DownloadPartNode* part = node.get();
        m_partThreads.push_back(
            std::make_unique<Utils::Thread>("", [this, part] { downloadThreadFun(part); }));
        m_partThreads.back()->Resume();
        if (m_stop.WaitFor(Timings::current().partStartPauseMs))
            break;
    }
    m_waiter.Launch("", [this] { waitForFinishThreadFun(); });
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url)
{
    m_realUrl.clear();
    m_expectedMd5.clear();
    m_fileLength = 0;
    if (!InstallerConfig::get().curlUsable)
        return false;
    CURL* handle = curl_easy_init();
    if (!handle)
        return false;
    curl_slist* headers = curl_slist_append(nullptr, "Connection: keep-alive");
    DownloadGuard guard(url);
    int options = curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    options |= CurlTransfer::SetHeadOptions(handle, guard, CurlTransfer::Redirects::Follow);
    if (options != 0 || curl_easy_perform(handle) != CURLE_OK) {
        if (guard.refused())
            Utils::DebugLog("CMTCurlDownloader::getRealDownloadUrl", __LINE__, "%s",
                            guard.refusal().c_str());
        curl_easy_cleanup(handle);
        curl_slist_free_all(headers);
        return false;
    }
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective &&
        *effective) {
        m_realUrl = effective;
        Utils::DebugLog("CMTCurlDownloader::getRealDownloadUrl", __LINE__,
                        "Download File real url %s", effective);
        m_expectedMd5 = Utils::GetMD5FromUrl(m_realUrl);
    }
    curl_off_t length = -1;
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 &&
        status <= 399) {
        // Offsets and ranges are 32-bit: a package of 2 GiB or more is refused.
        m_fileLength = length > INT32_MAX ? 0 : static_cast<std::int64_t>(length);
        Utils::DebugLog("CMTCurlDownloader::getRealDownloadUrl", __LINE__,
                        "Download File Length %lld", static_cast<long long>(m_fileLength));
    }
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
    return !m_realUrl.empty() && m_fileLength >= kMinimumLength;
}

void CMTCurlDownloader::downloadThreadFun(DownloadPartNode* node)
{
    int budget = kAttemptBudget;
    int result = downloadExe(node);
    // A refused address stays refused: no further attempt asks it again.
    while (result != 0 && result != kRefusedStatus && budget > 0 && !m_stop.Raised()) {
        budget -= result == CURLE_PARTIAL_FILE ? 1 : 2;
        Utils::DebugLog("CMTCurlDownloader::downloadThreadFun", __LINE__, "CurlDownLoader Code=%d",
                        result);
        if (m_stop.WaitFor(Timings::current().partRetryPauseMs))
            break;
        result = downloadExe(node);
    }
    if (node->file) {
        std::fclose(node->file);
        node->file = nullptr;
    }
}

int CMTCurlDownloader::downloadExe(DownloadPartNode* node)
{
    if (m_stop.Raised())
        return node->status = CURLE_ABORTED_BY_CALLBACK;
    char range[64];
    std::snprintf(range, sizeof range, "%" PRId64 "-%" PRId64, node->next, node->last);
    CURL* handle = static_cast<CURL*>(node->handle);
    if (!handle)
        return node->status = -2;
    DownloadGuard guard(node->url);
    int options = CurlTransfer::SetBodyOptions(handle, guard, WritePart, node, OnProgress, this);
    options |= curl_easy_setopt(handle, CURLOPT_RANGE, range);
    CURLcode result = CURLE_OK;
    if (!guard.refused()) {
        if (options != 0)
            return options;
        node->answerChecked = false;
        result = curl_easy_perform(handle);
    }
    if (guard.refused()) {
        Utils::DebugLog("CMTCurlDownloader::downloadExe", __LINE__, "%s", guard.refusal().c_str());
        curl_easy_reset(handle);
        return node->status = kRefusedStatus;
    }
    // A write cut at the part's end (a server that sends more than the range) still leaves
    // the part complete.
    if (result == CURLE_WRITE_ERROR && node->next > node->last)
        result = CURLE_OK;
    if (result != CURLE_OK)
        Utils::DebugLog("CMTCurlDownloader::downloadExe", __LINE__, "error:%d:%s", result,
                        curl_easy_strerror(result));
    else
        Utils::DebugLog("CMTCurlDownloader::downloadExe", __LINE__, "curl_easy_cleanup");
    curl_easy_reset(handle);
    if (result == CURLE_OK && node->file) {
        std::fclose(node->file);
        node->file = nullptr;
    }
    node->status = result;
    return result;
}

size_t CMTCurlDownloader::WritePart(char* data, size_t size, size_t count, void* user)
{
    auto* node = static_cast<DownloadPartNode*>(user);
    if (!node || !node->file || node->next > node->last)
        return 0;
    if (!node->answerChecked) {
        node->answerChecked = true;
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(node->handle), CURLINFO_RESPONSE_CODE, &status);
        // A server that ignores the range sends the file from its first byte. Those bytes
        // belong at the start of the first part only: that part starts over, any other part
        // refuses them rather than storing them at the wrong offset.
        if (status == 200 && node->next != 0) {
            if (node->begin != 0)
                return 0;
            std::FILE* restarted = platform::stdiofile::reopen(node->path, "wb+", node->file);
            node->file = restarted;
            if (!restarted)
                return 0;
            node->next = 0;
            node->received = 0;
        }
    }
    const std::int64_t block = static_cast<std::int64_t>(size * count);
    const std::int64_t room = node->last - node->next + 1;
    const std::int64_t wanted = std::min(block, room);
    const size_t written = std::fwrite(data, 1, static_cast<size_t>(wanted), node->file);
    node->next += static_cast<std::int64_t>(written);
    node->received += written;
    return written;
}

int CMTCurlDownloader::OnProgress(void* self, long long, long long, long long, long long)
{
    auto* downloader = static_cast<CMTCurlDownloader*>(self);
    if (downloader->m_stop.Raised())
        return 1;
    std::lock_guard<std::mutex> lock(downloader->m_lock);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (now <= downloader->m_lastReportTime)
        return 0;
    downloader->m_lastReportTime = now;
    double sum = 0.0;
    if (downloader->m_fileLength >= kMinimumLength) {
        for (const auto& part : downloader->m_parts) {
            const std::uint64_t received = part->received;
            if (received > 0)
                sum += static_cast<double>(received) * 100.0 /
                       static_cast<double>(downloader->m_fileLength);
        }
    }
    if (sum > 100.0)
        return 0;
    if (sum - downloader->m_lastPercent >= 1.0) {
        downloader->m_lastPercent = sum;
        downloader->Notify(DL_CODE_PROGRESS, sum / 100.0, "");
    }
    return 0;
}

void CMTCurlDownloader::ReleaseParts()
{
    for (auto& part : m_parts) {
        if (part->handle)
            curl_easy_cleanup(static_cast<CURL*>(part->handle));
        if (part->file)
            std::fclose(part->file);
    }
    m_parts.clear();
}

void CMTCurlDownloader::waitForFinishThreadFun()
{
    for (auto& thread : m_partThreads)
        thread->Join();
    m_partThreads.clear();

    int failStatus = 0;
    for (const auto& part : m_parts) {
        if (part->status != 0) {
            failStatus = part->status;
            break;
        }
    }

    if (failStatus == 0 && !m_stop.Raised()) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastPercent = 0.0;
        }
        std::FILE* joined = platform::stdiofile::open(PartPath(0), "ab+");
        if (!joined) {
            failStatus = -2;
        } else {
            char block[1024];
            for (std::size_t i = 1; i < m_parts.size(); ++i) {
                if (std::FILE* part = platform::stdiofile::open(m_parts[i]->path, "rb+")) {
                    size_t got;
                    while ((got = std::fread(block, 1, sizeof block, part)) > 0)
                        std::fwrite(block, 1, got, joined);
                    std::fclose(part);
                }
                Utils::DebugLog("CMTCurlDownloader::waitForFinishThreadFun", __LINE__,
                                "partPath::%s", m_parts[i]->path.u8string().c_str());
            }
            std::fclose(joined);
            std::error_code error;
            fs::rename(PartPath(0), m_targetPath, error);
            DeletePartFiles();

            ReleaseParts();
            if (m_expectedMd5.size() != kDigestLength) {
                Notify(DL_CODE_MD5_MISMATCH, 0.0, "mtcurl获取url-md5失败");
                Notify(DL_CODE_FAIL, 0.0, "LibCurl");
                return;
            }
            if (Utils::GetFileMD5(m_targetPath) != m_expectedMd5) {
                Notify(DL_CODE_MD5_MISMATCH, 0.0, "mtcurl文件md5校验失败");
                fs::remove(m_targetPath, error);
                if (m_retried.exchange(true)) {
                    Utils::DebugLog("CMTCurlDownloader::waitForFinishThreadFun", __LINE__,
                                    "finish recv, md5 chaek failed and retry failed.");
                    Notify(DL_CODE_FAIL, 0.0, "LibCurl");
                } else {
                    Utils::DebugLog("CMTCurlDownloader::waitForFinishThreadFun", __LINE__,
                                    "finish recv, md5 chaek failed retry once.");
                    Notify(DL_CODE_RETRY, 0.0, "LibCurl");
                }
                return;
            }
            Utils::DebugLog("CMTCurlDownloader::waitForFinishThreadFun", __LINE__, "finish recv");
            // Only a package whose digest has passed may be run.
            platform::setExecutable(m_targetPath);
            Notify(DOWNLOAD_SUCCESS, 0.0, "LibCurl");
            return;
        }
    }
    if (failStatus == 0)
        failStatus = CURLE_ABORTED_BY_CALLBACK;

    ReleaseParts();
    bool nothingReported;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nothingReported = m_lastPercent == 0.0;
    }
    if (nothingReported)
        DeletePartFiles();
    // The first failure asks for one new start, which continues the part files; the second
    // one gives up.
    if (m_retried.exchange(true)) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastPercent = 0.0;
        }
        Notify(DL_CODE_FAIL, failStatus, "LibCurl");
    } else {
        Notify(DL_CODE_RETRY, failStatus, "LibCurl");
    }
}
