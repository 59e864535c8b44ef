#pragma once
// Holds one libcurl transfer of a download that is run afterwards to the address rule of
// httpaddress.h. libcurl follows redirects by itself; the guard watches the header lines of
// every answer, resolves each Location against the address that gave it and ends the
// transfer before a hop that the rule refuses is requested. The allowed protocols are
// narrowed as well, so that nothing but http and https is ever spoken.

#include <string>

#include <curl/curl.h>

class DownloadGuard
{
public:
    explicit DownloadGuard(std::string url);
    DownloadGuard(const DownloadGuard&) = delete;
    DownloadGuard& operator=(const DownloadGuard&) = delete;

    // Sets the guard's URL, the protocols and the header watch on `handle`. The guard must
    // outlive every transfer of the handle and be attached once, before the first. False when
    // the address itself is refused: the handle then has no URL, and a transfer fails at once.
    bool attach(CURL* handle);

    // A transfer that the guard ended fails with CURLE_WRITE_ERROR; this tells it apart.
    bool refused() const { return !m_refusal.empty(); }
    // One line that names the refused address, for the log.
    const std::string& refusal() const { return m_refusal; }

private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* guard);
    bool watch(std::string_view line);

    std::string m_current; // the address whose answer arrives now
    std::string m_refusal;
    long m_status = 0;
};
