#pragma once
// The system's download of a URL into a file, with progress and redirect reports.
// The target is written only when the whole body has arrived.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform::urldownload {

// Result codes, as HRESULT values.
enum Result : std::int32_t
{
    Ok = 0,
    Aborted = static_cast<std::int32_t>(0x80004004),            // E_ABORT
    CannotConnect = static_cast<std::int32_t>(0x800C0004),      // INET_E_CANNOT_CONNECT
    NotFound = static_cast<std::int32_t>(0x800C0005),           // INET_E_RESOURCE_NOT_FOUND
    DownloadFailure = static_cast<std::int32_t>(0x800C0008),    // INET_E_DOWNLOAD_FAILURE
    Timeout = static_cast<std::int32_t>(0x800C000B),            // INET_E_CONNECTION_TIMEOUT
    InvalidCertificate = static_cast<std::int32_t>(0x800C0019), // INET_E_INVALID_CERTIFICATE
    CannotWrite = static_cast<std::int32_t>(0x80070005),        // E_ACCESSDENIED
    RedirectRefused = static_cast<std::int32_t>(0x800C0014),    // INET_E_REDIRECT_FAILED
};

struct Observer
{
    // Called as bytes arrive; `total` is 0 while the length is unknown. Return false to abort.
    std::function<bool(std::uint64_t received, std::uint64_t total)> progress;
    // Called with every address the transfer is redirected to, before it is asked. Return
    // false to refuse it: the transfer then ends with RedirectRefused. Without it every
    // redirect is followed.
    std::function<bool(const std::string& url)> redirecting;
};

struct Options
{
    // A transfer that receives nothing for this long fails with Timeout.
    std::chrono::seconds stallTimeout{30};
};

// Downloads `url` into `target`, replacing it. HTTPS verifies the server's certificate and
// host name. Runs on the calling thread.
std::int32_t toFile(const std::string& url, const std::filesystem::path& target,
                    const Observer& observer, const Options& options = {});

} // namespace platform::urldownload
