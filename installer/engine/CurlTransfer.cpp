#include "CurlTransfer.h"

#include "Timings.h"

namespace CurlTransfer {

namespace {
constexpr long kConnectTimeoutSeconds = 60;
}

std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

int SetHeadOptions(CURL* handle, DownloadGuard& guard, Redirects redirects)
{
    if (!guard.attach(handle))
        return CURLE_UNSUPPORTED_PROTOCOL;
    int options = 0;
    options |= curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    if (redirects == Redirects::Follow)
        options |= curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DiscardBody);
    options |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    return options;
}

int SetBodyOptions(CURL* handle, DownloadGuard& guard, WriteFn write, void* writeData,
                   ProgressFn progress, void* progressData)
{
    if (!guard.attach(handle))
        return CURLE_UNSUPPORTED_PROTOCOL;
    int options = 0;
    options |= curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_TIMEOUT, 0L);
    options |= curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write);
    options |= curl_easy_setopt(handle, CURLOPT_WRITEDATA, writeData);
    options |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    options |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    options |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA, progressData);
    options |= curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // A connection that stays open without sending anything would hold the attempt for ever;
    // after this long without data it fails with code 28 and the next attempt continues from
    // where it stopped.
    options |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                                static_cast<long>(Timings::current().stallSeconds));
    return options;
}

} // namespace CurlTransfer
