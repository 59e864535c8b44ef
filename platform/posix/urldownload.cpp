#include "platform/urldownload.h"

#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <strings.h>
#include <system_error>

namespace platform::urldownload {
namespace {

constexpr int kMaxRedirects = 20;

bool isWebAddress(const std::string& url)
{
    const auto startsWith = [&](const char* scheme) {
        const std::size_t length = std::strlen(scheme);
        return url.size() > length && ::strncasecmp(url.c_str(), scheme, length) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}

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
    // Redirects are followed here, one request at a time, so that the observer sees each
    // address before it is asked and can refuse it.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A file address is fetched as the system's own download fetches it; a redirect leads
    // only to HTTP or HTTPS (checked below).
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file");
#else
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS,
                     static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE));
#endif
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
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

    std::int32_t result = DownloadFailure;
    std::string current = url;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        curl_easy_setopt(handle, CURLOPT_URL, current.c_str());
        const CURLcode code = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        if (code != CURLE_OK || status < 300 || status > 399 ||
            curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) {
            result = resultOf(code, status);
            break;
        }
        if (hop == kMaxRedirects)
            break;
        const std::string next = location;
        if (!isWebAddress(next) || (observer.redirecting && !observer.redirecting(next))) {
            result = RedirectRefused;
            break;
        }
        // The body of a redirect is no part of the file.
        transfer.file = std::freopen(partial.c_str(), "wb", transfer.file);
        if (!transfer.file) {
            result = CannotWrite;
            break;
        }
        current = next;
    }
    curl_easy_cleanup(handle);
    const bool closed = transfer.file && std::fclose(transfer.file) == 0;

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
