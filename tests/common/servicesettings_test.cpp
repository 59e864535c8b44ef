#include "common/servicesettings.h"

#include "platform/folders.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>

using namespace services;

namespace {

class ServiceSettingsTest : public ::testing::Test
{
protected:
    ServiceSettings withFile(const std::string& content)
    {
        const std::filesystem::path file = dir.path().toStdString() + "/services.ini";
        std::ofstream(file, std::ios::binary) << content;
        return ServiceSettings::fromFile(file);
    }

    QTemporaryDir dir;
};

TEST_F(ServiceSettingsTest, DefaultsLeaveEveryHostEmptySoNothingIsSent)
{
    for (const auto& settings :
         {ServiceSettings::defaults(), ServiceSettings::fromFile("/nonexistent/services.ini"),
          ServiceSettings::current()}) {
        for (int role = 0; role <= static_cast<int>(Host::DrawingLibrary); ++role) {
            const auto host = static_cast<Host>(role);
            EXPECT_EQ(settings.host(host), "");
            const ServiceUrl url = settings.url(host, "/api/getprofile");
            EXPECT_FALSE(url);
            EXPECT_NE(url.error.find(ServiceSettings::keyOf(host)), std::string::npos) << url.error;
        }
        EXPECT_EQ(settings.secret(Secret::AccountSalt), "");
        EXPECT_EQ(settings.link(Link::GroupJoin), "");
    }
}

TEST_F(ServiceSettingsTest, FileOverridesKeyByKey)
{
    const auto settings = withFile("[hosts]\n"
                                   "ACCOUNT=https://account.example.com/\n"
                                   "update = https://update.example.com:8443/base\n"
                                   "[Links]\n"
                                   "groupJoin=https://qm.example.com/x?_wv=1027&k=abc\n"
                                   "serviceChat=javascript:alert(1)\n"
                                   "[Contact]\n"
                                   "hotline=400-000-0000\n"
                                   "serviceQq=客服 12345\n"
                                   "[Secrets]\n"
                                   "accountSalt=abcdefghij12345678\n"
                                   "[Identifiers]\n"
                                   "qqAppId=101010\n");
    EXPECT_EQ(settings.host(Host::Account), "https://account.example.com");
    EXPECT_EQ(settings.hostName(Host::Account), "account.example.com");
    EXPECT_EQ(settings.url(Host::Account, "/api/getprofile").url,
              "https://account.example.com/api/getprofile");
    EXPECT_EQ(settings.url(Host::Update, "/ver1/checkUpdate").url,
              "https://update.example.com:8443/base/ver1/checkUpdate");
    EXPECT_EQ(settings.hostName(Host::Update), "update.example.com");
    EXPECT_EQ(settings.host(Host::Share), "");
    EXPECT_EQ(settings.link(Link::GroupJoin), "https://qm.example.com/x?_wv=1027&k=abc");
    EXPECT_EQ(settings.link(Link::ServiceChat), "");
    EXPECT_EQ(settings.contact(Contact::Hotline), "400-000-0000");
    EXPECT_EQ(settings.contact(Contact::ServiceQq), "客服 12345");
    EXPECT_EQ(settings.secret(Secret::AccountSalt), "abcdefghij12345678");
    EXPECT_EQ(settings.identifier(Identifier::QqAppId), "101010");
}

// Every key of a full services.ini reads back as its own value, and no value lands on
// another key.
TEST_F(ServiceSettingsTest, EveryHostAndLinkReadsBackWhatTheFileGave)
{
    const std::pair<Host, const char*> hosts[] = {
        {Host::Account, "account"},         {Host::Statistics, "statistics"},
        {Host::Update, "update"},           {Host::Share, "share"},
        {Host::Download, "download"},       {Host::Collector, "collector"},
        {Host::Location, "location"},       {Host::Ads, "ads"},
        {Host::Website, "website"},         {Host::Redirect, "redirect"},
        {Host::OnlineFiles, "onlineFiles"}, {Host::Agreement, "agreement"},

        {Host::QqOAuth, "qqOAuth"},         {Host::DrawingLibrary, "drawingLibrary"},
    };
    const std::pair<Link, const char*> links[] = {
        {Link::ServiceChat, "serviceChat"},
        {Link::GroupJoin, "groupJoin"},
        {Link::OnlineConverter, "onlineConverter"},
    };
    ASSERT_EQ(std::size(hosts), kHostCount);
    ASSERT_EQ(std::size(links), kLinkCount);

    std::string content = "[Hosts]\n";
    for (const auto& [role, key] : hosts)
        content += std::string(key) + "=https://" + key + ".example.com\n";
    content += "[Links]\n";
    for (const auto& [which, key] : links)
        content += std::string(key) + "=https://links.example.com/" + key + "\n";
    const ServiceSettings settings = withFile(content);

    for (const auto& [role, key] : hosts) {
        EXPECT_EQ(ServiceSettings::keyOf(role), key);
        EXPECT_EQ(settings.host(role), std::string("https://") + key + ".example.com") << key;
    }
    for (const auto& [which, key] : links)
        EXPECT_EQ(settings.link(which), std::string("https://links.example.com/") + key) << key;
}

TEST_F(ServiceSettingsTest, UrlsAreRefusedWhereTheyWouldBeUnsafe)
{
    const auto settings = withFile("[Hosts]\n"
                                   "account=http://account.example.com\n"
                                   "share=http://127.0.0.1:8080\n"
                                   "update=http://localhost:9000\n"
                                   "download=http://[::1]:81\n"
                                   "collector=http://127.0.0.1.example.com\n"
                                   "location=http://location.example.com\n"
                                   "statistics=https://user@stats.example.com\n"
                                   "website=https://site.example.com?x=1\n"
                                   "redirect=ftp://redirect.example.com\n"
                                   "ads=https://ads.example.com\n");
    const struct
    {
        Host host;
        const char* path;
        const char* expected; // empty: refused
    } cases[] = {
        {Host::Account, "/api", ""}, // plain HTTP to the world
        {Host::Share, "/api/shareCAD", "http://127.0.0.1:8080/api/shareCAD"}, // loopback
        {Host::Update, "/ver1/checkUpdate", "http://localhost:9000/ver1/checkUpdate"},
        {Host::Download, "/software/10", "http://[::1]:81/software/10"},
        {Host::Collector, "/sa", ""}, // only looks like loopback
        {Host::Location, "/api/location_and_time",
         "http://location.example.com/api/location_and_time"},
        {Host::Statistics, "/ver1/getUnixTime", ""}, // a user part is no base address
        {Host::Website, "/help.html", ""},           // nor is a query
        {Host::Redirect, "/redirect/", ""},          // nor another scheme
        {Host::Ads, "@evil.example.com/", ""},       // path must start with "/"
        {Host::Ads, "/a b", ""},                     // unencoded blank
        {Host::Ads, "/a\r\nHost: x", ""},            // control characters
        {Host::Ads, "/baidu/event", "https://ads.example.com/baidu/event"},
    };
    for (const auto& c : cases) {
        const ServiceUrl url = settings.url(c.host, c.path);
        EXPECT_EQ(url.url, c.expected) << ServiceSettings::keyOf(c.host) << c.path;
        EXPECT_EQ(url.error.empty(), std::string(c.expected).size() > 0) << url.error;
    }
    EXPECT_EQ(settings.base(Host::Share).url, "http://127.0.0.1:8080");
    EXPECT_FALSE(settings.base(Host::Account));
    EXPECT_FALSE(settings.base(Host::Account).error.empty());
}

} // namespace

TEST_F(ServiceSettingsTest, PublisherCertificatesAreAListBesideTheProgram)
{
    EXPECT_TRUE(ServiceSettings::defaults().publisherCertificates().empty());
    const auto files =
        withFile("[Trust]\npublisherCertificates= maker.pem ; /etc/plotwise/second.pem;;\n")
            .publisherCertificates();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], platform::folders::executableDir() / "maker.pem");
    EXPECT_EQ(files[1], std::filesystem::path("/etc/plotwise/second.pem"));
}
