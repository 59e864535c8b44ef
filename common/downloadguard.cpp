#include "common/downloadguard.h"

#include "common/httpaddress.h"

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// `location` resolved against `base`, as libcurl resolves it when it follows; empty when
// it cannot be.
std::string resolved(const std::string& base, const std::string& location)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK)
        return {};
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string result = text;
    curl_free(text);
    return result;
}

} // namespace

DownloadGuard::DownloadGuard(std::string url) : m_current(std::move(url)) {}

bool DownloadGuard::attach(CURL* handle)
{
    if (!httpaddress::isRunnableSource(m_current)) {
        m_refusal = httpaddress::sourceRefusal(m_current);
        // A transfer performed all the same fails at once, without a request.
        curl_easy_setopt(handle, CURLOPT_URL, "");
        return false;
    }
    const auto address = httpaddress::parse(m_current);
    const char* protocols = httpaddress::isLoopbackHost(address->hostName) ? "http,https" : "https";
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
#else
    const long mask = std::string_view(protocols) == "https" ? CURLPROTO_HTTPS
                                                             : (CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS, mask);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, mask);
#endif
    curl_easy_setopt(handle, CURLOPT_URL, m_current.c_str());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &DownloadGuard::onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    return true;
}

std::size_t DownloadGuard::onHeader(char* data, std::size_t size, std::size_t count, void* guard)
{
    const std::size_t length = size * count;
    return static_cast<DownloadGuard*>(guard)->watch(std::string_view(data, length)) ? length : 0;
}

bool DownloadGuard::watch(std::string_view line)
{
    line = trimmed(line);
    if (startsWithIgnoringCase(line, "http/")) {
        // The status line that opens the header block of each answer.
        const std::size_t blank = line.find(' ');
        m_status = blank == std::string_view::npos
                       ? 0
                       : std::strtol(std::string(line.substr(blank + 1, 3)).c_str(), nullptr, 10);
        return true;
    }
    if (m_status < 300 || m_status > 399 || !startsWithIgnoringCase(line, "location:"))
        return true;
    const std::string location(trimmed(line.substr(9)));
    const std::string next = resolved(m_current, location);
    if (next.empty() || !httpaddress::isRunnableRedirect(m_current, next)) {
        m_refusal = httpaddress::redirectRefusal(m_current, next.empty() ? location : next);
        return false;
    }
    m_current = next;
    return true;
}
