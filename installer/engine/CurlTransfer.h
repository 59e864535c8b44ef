#pragma once
// The libcurl options that the installer's transfers share, set in one place so that the
// single-file and the multi-part downloader ask the server the same way.

#include <cstddef>
#include <string>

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

// A header-only request for `url`; the caller performs it. Returns the setopt codes or'ed.
int SetHeadOptions(CURL* handle, const std::string& url, Redirects redirects);

// A body transfer of `url` that follows redirects, fails on an HTTP error status, reports
// through `progress` and gives up on a connection that stays silent for the stall time.
// Returns the setopt codes or'ed.
int SetBodyOptions(CURL* handle, const std::string& url, WriteFn write, void* writeData,
                   ProgressFn progress, void* progressData);

} // namespace CurlTransfer
