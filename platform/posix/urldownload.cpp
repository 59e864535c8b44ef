#include "platform/urldownload.h"

#include <cstdio>
#include <curl/curl.h>
#include <system_error>

namespace platform::urldownload {
namespace {

struct Transfer
{
    std::FILE* file = nullptr;
    const Observer* observer = nullptr;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    return std::fwrite(data, size, count, transfer->file) * size;
}

int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->observer->progress &&
        !transfer->observer->progress(static_cast<std::uint64_t>(now),
                                      static_cast<std::uint64_t>(total)))
        return 1;
    return 0;
}

std::int32_t resultOf(CURLcode code, long status)
{
    switch (code) {
    case CURLE_OK:
        return Ok;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return CannotConnect;
    case CURLE_HTTP_RETURNED_ERROR:
        return status == 404 || status == 410 ? NotFound : DownloadFailure;
    case CURLE_OPERATION_TIMEDOUT:
        return Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return InvalidCertificate;
    case CURLE_ABORTED_BY_CALLBACK:
        return Aborted;
    case CURLE_WRITE_ERROR:
        return CannotWrite;
    default:
        return DownloadFailure;
    }
}

} // namespace

std::int32_t toFile(const std::string& url, const std::filesystem::path& target,
                    const Observer& observer, const Options& options)
{
    // The body goes to a file beside the target, which replaces the target only when complete.
    std::filesystem::path partial = target;
    partial += ".download";
    Transfer transfer;
    transfer.observer = &observer;
    transfer.file = std::fopen(partial.c_str(), "wb");
    if (!transfer.file)
        return CannotWrite;

    CURL* handle = curl_easy_init();
    if (!handle) {
        std::fclose(transfer.file);
        std::filesystem::remove(partial);
        return DownloadFailure;
    }
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(options.stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    long redirects = 0;
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK &&
        redirects > 0 &&
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective &&
        observer.redirected)
        observer.redirected(effective);
    curl_easy_cleanup(handle);
    const bool closed = std::fclose(transfer.file) == 0;

    std::int32_t result = resultOf(code, status);
    if (result == Ok && !closed)
        result = CannotWrite;
    std::error_code error;
    if (result == Ok) {
        std::filesystem::rename(partial, target, error);
        if (error)
            result = CannotWrite;
    }
    if (result != Ok)
        std::filesystem::remove(partial, error);
    return result;
}

} // namespace platform::urldownload
