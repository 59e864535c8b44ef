#include "engine_support.h"

#include <CCurlDownloader.h>
#include <CMTCurlDownloader.h>
#include <CWinDownloader.h>
#include <InstallerConfig.h>
#include <Timings.h>
#include <loopback/server.h>

#include <gtest/gtest.h>

#include <atomic>
#include <curl/curl.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

enum class Kind
{
    SingleStream,
    MultiPart,
    System,
};

std::unique_ptr<CDownloader> makeDownloader(Kind kind, NotifyCallback callback,
                                            const std::string& url, const fs::path& target)
{
    switch (kind) {
    case Kind::SingleStream:
        return std::make_unique<CCurlDownloader>(callback, url, target);
    case Kind::MultiPart:
        return std::make_unique<CMTCurlDownloader>(callback, url, target);
    case Kind::System:
        return std::make_unique<CWinDownloader>(callback, url, target);
    }
    return nullptr;
}

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::SingleStream:
        return "single-stream";
    case Kind::MultiPart:
        return "multi-part";
    case Kind::System:
        return "system";
    }
    return "";
}

struct Outcome
{
    int final;      // DOWNLOAD_SUCCESS or DL_CODE_FAIL
    int mismatches; // DL_CODE_MD5_MISMATCH notifications
};

struct Scenario
{
    const char* name;
    loopback::Tls tls;
    // Scripts the server and gives the URL to download from.
    std::function<std::string(loopback::Server&, const std::string& package,
                              const std::string& md5)>
        setUp;
    Outcome singleStream;
    Outcome multiPart;
    Outcome system;
    // The package's address is refused before it is asked at all.
    bool packageNeverAsked = false;
};

// A handler that answers header-only requests with the whole file and the n-th GET with
// `faulty(n)`.
loopback::Handler byAttempt(const std::string& package, std::function<loopback::Reply(int)> faulty)
{
    auto gets = std::make_shared<std::atomic<int>>(0);
    return [package, faulty, gets](const loopback::Request& request) {
        if (request.method == "HEAD") {
            loopback::Reply whole;
            whole.body = package;
            return whole;
        }
        return faulty((*gets)++);
    };
}

loopback::Reply whole(const std::string& package)
{
    loopback::Reply reply;
    reply.body = package;
    reply.contentType = "application/octet-stream";
    return reply;
}

std::string filePath(const std::string& md5)
{
    return "/files/" + md5 + "/pkg.exe";
}

// The same server under a name that is no loopback address to the download rule, although
// libcurl takes every name under .localhost to this machine: it stands for another host that
// answers plain HTTP.
std::string elsewhere(const loopback::Server& server, const std::string& path)
{
    return "http://other.localhost:" + std::to_string(server.port()) + path;
}

const Outcome kSuccess{DOWNLOAD_SUCCESS, 0};
const Outcome kFailure{DL_CODE_FAIL, 0};

const Scenario kScenarios[] = {
    {"redirect", loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setReply(filePath(md5), whole(package));
         loopback::Reply redirect;
         redirect.redirectTo = server.url(filePath(md5));
         server.setReply("/software/10", redirect);
         return server.url("/software/10");
     },
     kSuccess, kSuccess, kSuccess},
    {"cut connection and resume", loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setHandler(filePath(md5), byAttempt(package, [package](int attempt) {
                               loopback::Reply reply = whole(package);
                               if (attempt == 0)
                                   reply.cutAfter = package.size() / 3;
                               return reply;
                           }));
         return server.url(filePath(md5));
     },
     kSuccess, kSuccess, kSuccess},
    {"ignored range", loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setHandler(filePath(md5), byAttempt(package, [package](int attempt) {
                               loopback::Reply reply = whole(package);
                               reply.ignoreRange = true;
                               if (attempt == 0)
                                   reply.cutAfter = package.size() / 2;
                               return reply;
                           }));
         return server.url(filePath(md5));
     },
     kSuccess, kSuccess, kSuccess},
    {"not found", loopback::Tls::Off,
     [](loopback::Server& server, const std::string&, const std::string& md5) {
         return server.url(filePath(md5));
     },
     kFailure, kFailure, kFailure},
    {"stall", loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setHandler(filePath(md5), byAttempt(package, [package](int attempt) {
                               loopback::Reply reply = whole(package);
                               if (attempt == 0) {
                                   reply.stallAfter = package.size() / 4;
                                   reply.stallFor = std::chrono::seconds(4);
                               }
                               return reply;
                           }));
         return server.url(filePath(md5));
     },
     kSuccess, kSuccess, kSuccess},
    {"missing digest",
     loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string&) {
         server.setReply("/pkg.exe", whole(package));
         return server.url("/pkg.exe");
     },
     {DL_CODE_FAIL, 1},
     {DL_CODE_FAIL, 1},
     {DL_CODE_FAIL, 1}},
    {"wrong digest",
     loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string&) {
         const std::string wrong(32, 'a');
         server.setReply(filePath(wrong), whole(package));
         return server.url(filePath(wrong));
     },
     {DL_CODE_FAIL, 2},
     {DL_CODE_FAIL, 2},
     {DL_CODE_FAIL, 1}},
    // The package is run: an address or a redirect in plain HTTP off this machine is refused
    // before it is asked, whatever digest it carries.
    {"redirect to plain HTTP elsewhere", loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setReply(filePath(md5), whole(package));
         loopback::Reply redirect;
         redirect.redirectTo = elsewhere(server, filePath(md5));
         server.setReply("/software/10", redirect);
         return server.url("/software/10");
     },
     kFailure, kFailure, kFailure, true},
    {"plain HTTP address elsewhere", loopback::Tls::Off,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setReply(filePath(md5), whole(package));
         return elsewhere(server, filePath(md5));
     },
     kFailure, kFailure, kFailure, true},
    // A file of this machine, which only the system's download takes.
    {"local file", loopback::Tls::Off,
     [](loopback::Server&, const std::string& package, const std::string& md5) {
         static ScratchFolder folder;
         writeFile(folder / md5 / "pkg.exe", package);
         return "file://" + (folder / md5 / "pkg.exe").string();
     },
     kFailure, kFailure, kSuccess},
    {"untrusted certificate", loopback::Tls::SelfSigned,
     [](loopback::Server& server, const std::string& package, const std::string& md5) {
         server.setReply(filePath(md5), whole(package));
         return server.url(filePath(md5));
     },
     kFailure, kFailure, kFailure},
};

class DownloaderTable : public ::testing::TestWithParam<std::tuple<Kind, int>>
{
protected:
    static void SetUpTestSuite()
    {
        curl_global_init(CURL_GLOBAL_ALL);
        useTestTimings();
    }
};

} // namespace

TEST_P(DownloaderTable, EndsAsExpectedAndKeepsOnlyACheckedPackage)
{
    const Kind kind = std::get<0>(GetParam());
    const Scenario& scenario = kScenarios[std::get<1>(GetParam())];
    const Outcome expected = kind == Kind::SingleStream ? scenario.singleStream
                             : kind == Kind::MultiPart  ? scenario.multiPart
                                                        : scenario.system;
    SCOPED_TRACE(std::string(nameOf(kind)) + ": " + scenario.name);

    const std::string package = packageBytes(1536 * 1024);
    const std::string md5 = md5Of(package);
    loopback::Server server(scenario.tls);
    const std::string url = scenario.setUp(server, package, md5);

    ScratchFolder scratch;
    const fs::path target = scratch / "__Package_Plotwise.exe";
    Recorder recorder;
    std::unique_ptr<CDownloader> downloader;
    // The controller's answer to a retry request.
    recorder.setReaction([&downloader](const Notification& n) {
        if (n.code == DL_CODE_RETRY)
            downloader->Start();
    });
    downloader = makeDownloader(kind, recorder.callback(), url, target);
    downloader->Start();

    ASSERT_EQ(recorder.waitForAny({DOWNLOAD_SUCCESS, DL_CODE_FAIL}), expected.final);
    downloader.reset(); // joins every worker

    EXPECT_EQ(recorder.count(DL_CODE_MD5_MISMATCH), expected.mismatches);
    if (scenario.packageNeverAsked) {
        EXPECT_TRUE(server.requests(filePath(md5)).empty());
    }
    EXPECT_EQ(recorder.count(DOWNLOAD_SUCCESS) + recorder.count(DL_CODE_FAIL), 1);
    for (const Notification& n : recorder.all())
        if (n.code == DL_CODE_PROGRESS) {
            EXPECT_GE(n.value, 0.0);
            EXPECT_LE(n.value, 1.0);
        }
    if (expected.final == DOWNLOAD_SUCCESS) {
        EXPECT_EQ(readFile(target), package);
        EXPECT_TRUE(isExecutable(target));
    } else {
        EXPECT_FALSE(fs::exists(target) && isExecutable(target));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllDownloaders, DownloaderTable,
    ::testing::Combine(::testing::Values(Kind::SingleStream, Kind::MultiPart, Kind::System),
                       ::testing::Range(0, static_cast<int>(std::size(kScenarios)))),
    [](const ::testing::TestParamInfo<std::tuple<Kind, int>>& info) {
        std::string name = std::string(nameOf(std::get<0>(info.param))) + "_" +
                           kScenarios[std::get<1>(info.param)].name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(MultiPartDownloader, FetchesALargeFileInTwoRanges)
{
    curl_global_init(CURL_GLOBAL_ALL);
    useTestTimings();
    // No stall limit of the short test timings here: only the first two ranges are asked.
    Timings::current().stallSeconds = 60;
    const std::string package = packageBytes(25 * 1048576 + 1);
    const std::string md5 = md5Of(package);
    loopback::Server server;
    server.setReply(filePath(md5), whole(package));
    ScratchFolder scratch;
    Recorder recorder;
    CMTCurlDownloader downloader(recorder.callback(), server.url(filePath(md5)), scratch / "p.exe");
    downloader.Start();
    ASSERT_EQ(recorder.waitForAny({DOWNLOAD_SUCCESS, DL_CODE_FAIL}), DOWNLOAD_SUCCESS);
    EXPECT_EQ(readFile(scratch / "p.exe"), package);
    std::vector<std::string> ranges;
    for (const loopback::Request& request : server.requests(filePath(md5)))
        if (request.method == "GET")
            ranges.push_back(request.header("Range"));
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-13107199", "bytes=13107200-26214400"}));
    useTestTimings();
}

TEST(Downloaders, DestroyingOneMidTransferReturnsPromptly)
{
    curl_global_init(CURL_GLOBAL_ALL);
    useTestTimings();
    const std::string package = packageBytes(1536 * 1024);
    const std::string md5 = md5Of(package);
    loopback::Server server;
    loopback::Reply slow = whole(package);
    slow.stallAfter = 1000;
    slow.stallFor = std::chrono::seconds(30);
    server.setReply(filePath(md5), slow);
    for (Kind kind : {Kind::SingleStream, Kind::MultiPart, Kind::System}) {
        SCOPED_TRACE(nameOf(kind));
        ScratchFolder scratch;
        Recorder recorder;
        auto downloader =
            makeDownloader(kind, recorder.callback(), server.url(filePath(md5)), scratch / "p.exe");
        server.clearRequests();
        downloader->Start();
        ASSERT_TRUE(server.waitForRequests(kind == Kind::System ? 1 : 2, std::chrono::seconds(10)));
        const auto started = std::chrono::steady_clock::now();
        downloader.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    }
}
