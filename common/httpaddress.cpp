#include "common/httpaddress.h"

#include <algorithm>
#include <cctype>

namespace httpaddress {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool hasBlankOrControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

std::optional<Address> parse(std::string_view text)
{
    Address address;
    if (startsWithIgnoringCase(text, "https://")) {
        address.https = true;
        text.remove_prefix(8);
    } else if (startsWithIgnoringCase(text, "http://")) {
        text.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    if (hasBlankOrControl(text))
        return std::nullopt;
    const std::size_t end = text.find_first_of("/?#");
    address.authority = std::string(text.substr(0, end));
    address.rest = end == std::string_view::npos ? std::string() : std::string(text.substr(end));
    if (address.authority.empty() || address.authority.find('@') != std::string::npos ||
        address.authority.find('\\') != std::string::npos)
        return std::nullopt;
    std::string_view host = address.authority;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return std::nullopt;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty())
        return std::nullopt;
    address.hostName = std::string(host);
    std::transform(address.hostName.begin(), address.hostName.end(), address.hostName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return address;
}

bool isLoopbackHost(std::string_view hostName)
{
    if (hostName == "localhost" || hostName == "[::1]")
        return true;
    // 127.0.0.0/8 in dotted form: four decimal parts, the first 127.
    if (hostName.substr(0, 4) != "127.")
        return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= hostName.size()) {
        const std::size_t dot = std::min(hostName.find('.', start), hostName.size());
        const std::string_view part = hostName.substr(start, dot - start);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(),
                         [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

bool isRunnableSource(std::string_view url)
{
    const auto address = parse(url);
    return address && (address->https || isLoopbackHost(address->hostName));
}

bool isRunnableRedirect(std::string_view from, std::string_view to)
{
    const auto target = parse(to);
    if (!target)
        return false;
    if (target->https)
        return true;
    const auto origin = parse(from);
    return origin && isLoopbackHost(origin->hostName) && isLoopbackHost(target->hostName);
}

std::string sourceRefusal(std::string_view url)
{
    return "refused the download address " + std::string(url) +
           ": a program is downloaded over HTTPS only";
}

std::string redirectRefusal(std::string_view from, std::string_view to)
{
    return "refused the redirect from " + std::string(from) + " to " + std::string(to) +
           ": a program is downloaded over HTTPS only";
}

} // namespace httpaddress
