#include "common/httpaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpAddress, ARunnableDownloadStartsOnHttpsOrOnThisMachine)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://dl.example.com/software/10", true},
        {"HTTPS://dl.example.com/x", true},
        {"http://127.0.0.1:8080/pkg.exe", true},
        {"http://127.9.0.1/pkg.exe", true},
        {"http://localhost/pkg.exe", true},
        {"http://[::1]:80/pkg.exe", true},
        {"http://dl.example.com/software/10", false},
        // Names that only look like the loopback.
        {"http://other.localhost/pkg.exe", false},
        {"http://127.0.0.1.example.com/pkg.exe", false},
        {"http://127.0.0.256/pkg.exe", false},
        {"http://user@127.0.0.1/pkg.exe", false},
        {"ftp://dl.example.com/pkg.exe", false},
        {"file:///tmp/pkg.exe", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpaddress::isRunnableSource(c.url), c.allowed) << c.url;
}

TEST(HttpAddress, ARedirectKeepsToHttpsAndLeavesPlainHttpToTheLoopback)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"https://a.example.com/x", "https://b.example.com/y", true},
        {"http://127.0.0.1:1/x", "https://b.example.com/y", true},
        {"http://127.0.0.1:1/x", "http://127.0.0.1:2/y", true},
        {"https://localhost/x", "http://127.0.0.1/y", true},
        // A plain leg off this machine chooses the package.
        {"https://a.example.com/x", "http://b.example.com/md5/setup.exe", false},
        {"http://127.0.0.1:1/x", "http://b.example.com/y", false},
        // Nor may a server elsewhere send the download to this machine's plain HTTP.
        {"https://a.example.com/x", "http://127.0.0.1/y", false},
        {"https://a.example.com/x", "ftp://a.example.com/y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpaddress::isRunnableRedirect(c.from, c.to), c.allowed)
            << c.from << " -> " << c.to;
}

} // namespace
