// The loopback server, driven by a real HTTP client.
#include <loopback/server.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

struct Fetched
{
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
};

Fetched fetch(const std::string& url, const std::string& caFile = {}, const std::string& range = {},
              const std::string& postBody = {}, long timeoutMs = 5000)
{
    Fetched fetched;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* sink) {
            static_cast<std::string*>(sink)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched.body);
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (!range.empty())
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    if (!postBody.empty())
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.c_str());
    fetched.result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_easy_cleanup(curl);
    return fetched;
}

} // namespace

TEST(Loopback, RecordsRequestsAndServesScriptedReplies)
{
    loopback::Server server;
    loopback::Reply reply;
    reply.body = "hello";
    reply.headers = {{"X-Test", "1"}};
    server.setReply("/greet", reply);

    Fetched got = fetch(server.url("/greet?a=1&b=x%20y"), {}, {}, "payload");
    EXPECT_EQ(got.result, CURLE_OK);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hello");
    EXPECT_EQ(fetch(server.url("/other")).status, 404);

    auto requests = server.requests("/greet");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, "a=1&b=x%20y");
    EXPECT_EQ(requests[0].param("b"), "x y");
    EXPECT_EQ(requests[0].body, "payload");
    EXPECT_FALSE(requests[0].header("host").empty());
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(Loopback, SuccessiveRepliesAndRedirect)
{
    loopback::Server server;
    loopback::Reply down;
    down.status = 503;
    loopback::Reply up;
    up.body = "ok";
    server.setReplies("/x", {down, up});
    loopback::Reply moved;
    moved.redirectTo = "/x";
    server.setReply("/old", moved);

    EXPECT_EQ(fetch(server.url("/x")).status, 503);
    EXPECT_EQ(fetch(server.url("/x")).status, 200);
    EXPECT_EQ(fetch(server.url("/x")).status, 200);
    EXPECT_EQ(fetch(server.url("/old")).status, 302);
}

TEST(Loopback, FaultsOnTheWire)
{
    loopback::Server server;
    std::string body(1000, 'a');
    loopback::Reply cut;
    cut.body = body;
    cut.cutAfter = 100;
    server.setReply("/cut", cut);
    loopback::Reply corrupt;
    corrupt.body = body;
    corrupt.corruptAt = {5};
    server.setReply("/corrupt", corrupt);
    loopback::Reply ranged;
    ranged.body = "0123456789";
    server.setReply("/ranged", ranged);
    ranged.ignoreRange = true;
    server.setReply("/norange", ranged);
    loopback::Reply slow;
    slow.body = "late";
    slow.delay = 2000ms;
    server.setReply("/slow", slow);

    Fetched wasCut = fetch(server.url("/cut"));
    EXPECT_NE(wasCut.result, CURLE_OK);
    EXPECT_EQ(wasCut.body.size(), 100u);

    Fetched corrupted = fetch(server.url("/corrupt"));
    EXPECT_EQ(corrupted.body.size(), body.size());
    EXPECT_NE(corrupted.body[5], 'a');
    EXPECT_EQ(corrupted.body[6], 'a');

    Fetched part = fetch(server.url("/ranged"), {}, "2-4");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, "234");
    Fetched whole = fetch(server.url("/norange"), {}, "2-4");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, "0123456789");

    EXPECT_EQ(fetch(server.url("/slow"), {}, {}, {}, 300).result, CURLE_OPERATION_TIMEDOUT);
}

TEST(Loopback, StallMidBody)
{
    loopback::Server server;
    loopback::Reply stall;
    stall.body = std::string(200, 'b');
    stall.stallAfter = 50;
    stall.stallFor = 3000ms;
    server.setReply("/stall", stall);
    Fetched got = fetch(server.url("/stall"), {}, {}, {}, 500);
    EXPECT_EQ(got.result, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(got.body.size(), 50u);
}

TEST(Loopback, HttpsTrustsOnlyTheTestCa)
{
    loopback::Server trusted(loopback::Tls::TestCa);
    loopback::Reply reply;
    reply.body = "secure";
    trusted.setReply("/s", reply);
    Fetched withCa = fetch(trusted.url("/s"), trusted.caFile());
    EXPECT_EQ(withCa.result, CURLE_OK);
    EXPECT_EQ(withCa.body, "secure");
    EXPECT_EQ(fetch(trusted.url("/s")).result, CURLE_PEER_FAILED_VERIFICATION);

    loopback::Server untrusted(loopback::Tls::SelfSigned);
    untrusted.setReply("/s", reply);
    EXPECT_EQ(fetch(untrusted.url("/s")).result, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(untrusted.requests().empty());
}

TEST(Loopback, WaitsForRequestsAndStops)
{
    loopback::Server server;
    EXPECT_FALSE(server.waitForRequests(1, 50ms));
    fetch(server.url("/a"));
    EXPECT_TRUE(server.waitForRequests(1, 1000ms));
    server.stop();
    EXPECT_EQ(fetch(server.url("/a")).result, CURLE_COULDNT_CONNECT);
}
