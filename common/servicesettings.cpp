#include "common/servicesettings.h"

#include "common/httpaddress.h"
#include "common/servicedefaults.h"

#include "platform/folders.h"
#include "platform/pathtext.h"
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace services {
namespace {

struct HostEntry
{
    Host which;
    const char* key;
    bool httpsOnly;
};

// Every host, in the order of the enumeration: its key in [Hosts] and whether its traffic
// must be encrypted. The location service is reached over plain HTTP by design, and the
// agreement page is public text; everything else carries accounts, tokens, signed requests,
// user files or downloaded programs. Head images have no host here: each comes from the
// address that the login reply names.
constexpr HostEntry hostTable[] = {
    {Host::Account, "account", true},         {Host::Statistics, "statistics", true},
    {Host::Update, "update", true},           {Host::Share, "share", true},
    {Host::Download, "download", true},       {Host::Collector, "collector", true},
    {Host::Location, "location", false},      {Host::Ads, "ads", true},
    {Host::Website, "website", true},         {Host::Redirect, "redirect", true},
    {Host::OnlineFiles, "onlineFiles", true}, {Host::Agreement, "agreement", false},
    {Host::QqOAuth, "qqOAuth", true},         {Host::DrawingLibrary, "drawingLibrary", true},
};

template <typename Enum> struct NamedEntry
{
    Enum which;
    const char* key;
};

constexpr NamedEntry<Link> linkTable[] = {
    {Link::ServiceChat, "serviceChat"},
    {Link::GroupJoin, "groupJoin"},
    {Link::OnlineConverter, "onlineConverter"},
};

constexpr NamedEntry<Contact> contactTable[] = {
    {Contact::ServiceQq, "serviceQq"},
    {Contact::GroupNumber, "groupNumber"},
    {Contact::Hotline, "hotline"},
    {Contact::WebsiteCaption, "websiteCaption"},
    {Contact::OwnershipNotice, "ownershipNotice"},
};

constexpr NamedEntry<Secret> secretTable[] = {
    {Secret::AccountSalt, "accountSalt"},
    {Secret::StatisticsPrefix, "statisticsPrefix"},
    {Secret::MyFilesSalt, "myFilesSalt"},
    {Secret::LocationSecret, "locationSecret"},
};

constexpr NamedEntry<Identifier> identifierTable[] = {
    {Identifier::QqAppId, "qqAppId"},
};

// The tables are indexed by their enumeration: each lists every value in order.
template <typename Entry, std::size_t size>
constexpr bool inEnumerationOrder(const Entry (&table)[size], std::size_t expectedSize)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<std::size_t>(table[i].which) != i)
            return false;
    }
    return size == expectedSize;
}
// Each table, and so each array of values, holds every value of its enumeration.
static_assert(inEnumerationOrder(hostTable, kHostCount) &&
              inEnumerationOrder(linkTable, kLinkCount) &&
              inEnumerationOrder(contactTable, kContactCount) &&
              inEnumerationOrder(secretTable, kSecretCount) &&
              inEnumerationOrder(identifierTable, kIdentifierCount));

template <typename Enum> std::size_t indexOf(Enum value)
{
    return static_cast<std::size_t>(value);
}

// A base address is an http or https address with no query, fragment or user part.
std::string normalizedBase(std::string value)
{
    const auto address = httpaddress::parse(value);
    if (!address || address->rest.find_first_of("?#") != std::string::npos)
        return {};
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    return value;
}

} // namespace

ServiceSettings ServiceSettings::defaults()
{
    ServiceSettings settings;
    settings.load(serviceDefaultsContent(), nullptr);
    return settings;
}

ServiceSettings ServiceSettings::fromFile(const std::filesystem::path& file)
{
    ServiceSettings settings;
    settings.load(serviceDefaultsContent(), &file);
    return settings;
}

const ServiceSettings& ServiceSettings::current()
{
    static const ServiceSettings settings =
        fromFile(platform::folders::executableDir() / "services.ini");
    return settings;
}

void ServiceSettings::load(std::string_view defaultsContent, const std::filesystem::path* file)
{
    const auto value = [&](const char* section, const char* key) {
        if (file) {
            if (auto overridden = platform::profile::readString(*file, section, key))
                return *overridden;
        }
        return platform::profile::readStringFromContent(defaultsContent, section, key)
            .value_or(std::string());
    };
    for (const auto& entry : hostTable)
        hosts_[indexOf(entry.which)] = normalizedBase(value("Hosts", entry.key));
    for (const auto& entry : linkTable) {
        std::string link = value("Links", entry.key);
        links_[indexOf(entry.which)] = httpaddress::parse(link) ? link : std::string();
    }
    for (const auto& entry : contactTable)
        contacts_[indexOf(entry.which)] = value("Contact", entry.key);
    for (const auto& entry : secretTable)
        secrets_[indexOf(entry.which)] = value("Secrets", entry.key);
    for (const auto& entry : identifierTable)
        identifiers_[indexOf(entry.which)] = value("Identifiers", entry.key);
    publisherCertificates_ = value("Trust", "publisherCertificates");
}

std::string ServiceSettings::host(Host role) const
{
    return hosts_[indexOf(role)];
}

std::string ServiceSettings::hostName(Host role) const
{
    const auto address = httpaddress::parse(hosts_[indexOf(role)]);
    return address ? address->hostName : std::string();
}

ServiceUrl ServiceSettings::url(Host role, std::string_view path) const
{
    const std::string& base = hosts_[indexOf(role)];
    const std::string key(keyOf(role));
    if (base.empty())
        return {{}, "no address is configured for the " + key + " service"};
    if (path.empty() || path.front() != '/' || httpaddress::hasBlankOrControl(path))
        return {{}, "the path for the " + key + " service must start with \"/\" and be encoded"};
    const auto address = httpaddress::parse(base);
    if (requiresHttps(role) && !address->https && !httpaddress::isLoopbackHost(address->hostName))
        return {{}, "the " + key + " service must be reached over HTTPS"};
    return {base + std::string(path), {}};
}

ServiceUrl ServiceSettings::base(Host role) const
{
    ServiceUrl checked = url(role, "/");
    if (checked)
        checked.url = hosts_[indexOf(role)];
    return checked;
}

std::string ServiceSettings::link(Link which) const
{
    return links_[indexOf(which)];
}

std::string ServiceSettings::contact(Contact which) const
{
    return contacts_[indexOf(which)];
}

std::string ServiceSettings::secret(Secret which) const
{
    return secrets_[indexOf(which)];
}

std::string ServiceSettings::identifier(Identifier which) const
{
    return identifiers_[indexOf(which)];
}

std::string_view ServiceSettings::keyOf(Host role)
{
    return hostTable[indexOf(role)].key;
}

bool ServiceSettings::requiresHttps(Host role)
{
    return hostTable[indexOf(role)].httpsOnly;
}

std::vector<std::filesystem::path> ServiceSettings::publisherCertificates() const
{
    std::vector<std::filesystem::path> files;
    std::string_view rest = publisherCertificates_;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        std::string_view name = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
            name.remove_prefix(1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.remove_suffix(1);
        if (name.empty())
            continue;
        const std::filesystem::path file = platform::pathtext::fromUtf8(name);
        files.push_back(file.is_absolute() ? file : platform::folders::executableDir() / file);
    }
    return files;
}

} // namespace services
