#pragma once
// The service settings record: every host, link, contact text, salt and secret that the
// programs use to reach the maker's web services. Defaults are compiled in from the build's
// defaults file; `services.ini` beside the program overrides any of them, key by key.
// docs/settings.md lists every key.
//
// All hosts are empty in the defaults. A caller whose host is empty gets no URL and fails
// at once, as it would without a network, so an unconfigured build sends nothing anywhere.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// A base address (scheme, host, optional port and path prefix) of one web service.
enum class Host
{
    Account,        // account service: login, registration, profile, online-files link
    Statistics,     // usage-statistics service of the account client
    Update,         // update check
    Share,          // chunked share upload
    Download,       // download server: font pack, setup programs
    Collector,      // analytics collector
    Location,       // location and time service of the tracker
    Ads,            // ad-conversion reports
    Website,        // the product's web site: help and download pages
    Redirect,       // the maker's redirect service
    OnlineFiles,    // the user's online files page
    Agreement,      // the usage agreement page
    QqOAuth,        // QQ's OAuth 2.0 login pages
    DrawingLibrary, // the drawing-library site linked from the user centre
};
inline constexpr std::size_t kHostCount = static_cast<std::size_t>(Host::DrawingLibrary) + 1;

// A complete address given as it stands.
enum class Link
{
    ServiceChat,     // the customer-service chat
    GroupJoin,       // joining the user group
    OnlineConverter, // the online conversion web application
};
inline constexpr std::size_t kLinkCount = static_cast<std::size_t>(Link::OnlineConverter) + 1;

// Texts shown to users.
enum class Contact
{
    ServiceQq,       // the customer-service QQ number
    GroupNumber,     // the user group's number (copied to the clipboard)
    Hotline,         // the hot-line telephone number
    WebsiteCaption,  // the web site's address as shown in the side bar
    OwnershipNotice, // the ownership notice of the about box
};
inline constexpr std::size_t kContactCount = static_cast<std::size_t>(Contact::OwnershipNotice) + 1;

// Values that are never sent or shown.
enum class Secret
{
    AccountSalt,      // signing salt of the account requests (datasign)
    StatisticsPrefix, // prefix of the statistics request signature
    MyFilesSalt,      // signing salt of the online-files request
    LocationSecret,   // credential secret of the location request
};
inline constexpr std::size_t kSecretCount = static_cast<std::size_t>(Secret::LocationSecret) + 1;

// Public identifiers issued to the product by others.
enum class Identifier
{
    QqAppId, // the product's QQ application id (client_id)
};
inline constexpr std::size_t kIdentifierCount = static_cast<std::size_t>(Identifier::QqAppId) + 1;

// A URL built for a host, or the reason there is none.
struct ServiceUrl
{
    std::string url;   // empty when refused
    std::string error; // why, when refused
    explicit operator bool() const { return !url.empty(); }
};

class ServiceSettings
{
public:
    // The compiled-in defaults alone.
    static ServiceSettings defaults();

    // The defaults, overridden by the keys that `file` holds (UTF-8 text). A missing file
    // leaves the defaults.
    static ServiceSettings fromFile(const std::filesystem::path& file);

    // The record of this process: the defaults overridden by `services.ini` in the folder of
    // the running program, read once on first use. Safe to call from any thread.
    static const ServiceSettings& current();

    // The configured base address, without a trailing "/"; empty when unset or not a valid
    // http or https base address.
    std::string host(Host role) const;

    // The host name alone (no scheme, port or path), as some requests send it.
    std::string hostName(Host role) const;

    // Base address + `path`. Refused when the host is empty or invalid, when `path` does
    // not start with "/" or holds blanks or control characters, or when the role must use
    // HTTPS and the address is plain HTTP to anything but this machine's loopback.
    ServiceUrl url(Host role, std::string_view path) const;

    // The base address itself, under the same rules as url(): for callers that append their
    // own paths later.
    ServiceUrl base(Host role) const;

    // A complete http or https link; empty when unset or not such a link.
    std::string link(Link which) const;

    std::string contact(Contact which) const;
    std::string secret(Secret which) const;
    std::string identifier(Identifier which) const;

    // The PEM files of the publishers whose signed downloads are trusted ([Trust]
    // publisherCertificates, separated by ";"); a relative name lies in the program folder.
    // Empty when none is named: then no download is trusted.
    std::vector<std::filesystem::path> publisherCertificates() const;

    // The section and key of each value in services.ini, and whether a host needs HTTPS.
    static std::string_view keyOf(Host role);
    static bool requiresHttps(Host role);

private:
    ServiceSettings() = default;
    void load(std::string_view defaultsContent, const std::filesystem::path* file);

    std::array<std::string, kHostCount> hosts_;
    std::array<std::string, kLinkCount> links_;
    std::array<std::string, kContactCount> contacts_;
    std::array<std::string, kSecretCount> secrets_;
    std::array<std::string, kIdentifierCount> identifiers_;
    std::string publisherCertificates_;
};

} // namespace services
