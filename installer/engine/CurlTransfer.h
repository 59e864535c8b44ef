#pragma once
// The libcurl options that the installer's transfers share, set in one place so that the
// single-file and the multi-part downloader ask the server the same way.

#include <cstddef>
#include <string>

#include <common/downloadguard.h>

#include <curl/curl.h>

namespace CurlTransfer {

using WriteFn = std::size_t (*)(char* data, std::size_t size, std::size_t count, void* user);
// user, total and received bytes of the body, total and sent bytes of an upload;
// a value other than 0 aborts the transfer.
using ProgressFn = int (*)(void* user, long long, long long, long long, long long);

enum class Redirects
{
    Follow,
    Stay,
};

// Throws the body of any answer away.
std::size_t DiscardBody(char* data, std::size_t size, std::size_t count, void* user);

// The package is run afterwards: every transfer is held to the HTTPS rule by `guard`, which
// also names the URL and must outlive the transfer. Both return the setopt codes or'ed, or
// CURLE_UNSUPPORTED_PROTOCOL when the guard refuses the address itself; then the caller
// performs nothing.

// A header-only request; the caller performs it.
int SetHeadOptions(CURL* handle, DownloadGuard& guard, Redirects redirects);

// A body transfer that follows redirects, fails on an HTTP error status, reports through
// `progress` and gives up on a connection that stays silent for the stall time.
int SetBodyOptions(CURL* handle, DownloadGuard& guard, WriteFn write, void* writeData,
                   ProgressFn progress, void* progressData);

} // namespace CurlTransfer
