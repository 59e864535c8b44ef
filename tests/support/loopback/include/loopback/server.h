#pragma once
// A loopback HTTP or HTTPS server for tests. It listens on a free port of 127.0.0.1, keeps
// every request it receives, and answers each path as scripted: status, headers, body,
// redirect, or one of the faults a real network shows (a stall, a cut connection, corrupted
// bytes, a server that ignores Range). Paths without a script get 404.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace loopback {

struct Request
{
    std::string method;
    std::string path;
    std::string query;                              // raw text after '?', empty when none
    std::multimap<std::string, std::string> params; // decoded query parameters
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of a header (names compare without letter case), or "".
    std::string header(const std::string& name) const;
    std::string param(const std::string& name) const;
};

struct Reply
{
    static constexpr std::size_t never = static_cast<std::size_t>(-1);

    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string redirectTo; // answers 302 with this Location (or `status` when it is 3xx)

    std::chrono::milliseconds delay{0};    // stall before answering at all
    std::size_t stallAfter = never;        // stall midway: after this many body bytes ...
    std::chrono::milliseconds stallFor{0}; // ... for this long
    std::size_t cutAfter = never;          // close the connection after this many body bytes
    std::vector<std::size_t> corruptAt;    // body offsets whose bytes are flipped on the wire
    bool ignoreRange = false;              // answer 200 with the whole body despite Range
    std::size_t repeat = 1;                // send the body this many times in a row
};

using Handler = std::function<Reply(const Request&)>;

enum class Tls
{
    Off,        // plain HTTP
    SelfSigned, // a certificate that no client trusts
    TestCa,     // a certificate signed by a test CA; see caFile()
};

class Server
{
public:
    explicit Server(Tls tls = Tls::Off);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    std::string baseUrl() const;
    std::string url(const std::string& path) const { return baseUrl() + path; }
    // PEM file of the test CA (Tls::TestCa), or of the self-signed certificate.
    std::string caFile() const;

    void setReply(const std::string& path, Reply reply);
    // Successive requests to `path` get successive replies; the last one repeats.
    void setReplies(const std::string& path, std::vector<Reply> replies);
    void setHandler(const std::string& path, Handler handler);

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& path) const;
    std::size_t requestCount() const;
    // Waits until at least `count` requests have arrived in all; false after the timeout.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void clearRequests();

    // Stops listening; requests then fail as against a closed port. Idempotent.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace loopback
