#include <loopback/server.h>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace loopback {

std::string Request::header(const std::string& name) const
{
    auto sameName = [&](const std::pair<std::string, std::string>& entry) {
        return std::equal(entry.first.begin(), entry.first.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    };
    auto found = std::find_if(headers.begin(), headers.end(), sameName);
    return found == headers.end() ? std::string() : found->second;
}

std::string Request::param(const std::string& name) const
{
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

namespace {

struct KeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter
{
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

KeyPtr makeKey()
{
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        throw std::runtime_error("loopback: cannot generate a key");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        throw std::runtime_error("loopback: bad certificate extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key`, signed by `issuer` (self-signed when null).
CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, bool isCa, X509* issuer,
                        EVP_PKEY* issuerKey)
{
    static std::atomic<long> serial{1};
    CertPtr cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (isCa) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        if (issuer)
            addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    if (!X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()))
        throw std::runtime_error("loopback: cannot sign a certificate");
    return cert;
}

std::filesystem::path writePem(X509* cert)
{
    std::random_device random;
    auto path = std::filesystem::temp_directory_path() /
                ("loopback-ca-" + std::to_string(random()) + std::to_string(random()) + ".pem");
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file || !PEM_write_X509(file, cert)) {
        if (file)
            std::fclose(file);
        throw std::runtime_error("loopback: cannot write the CA file");
    }
    std::fclose(file);
    return path;
}

struct Script
{
    std::vector<Reply> replies;
    std::size_t next = 0;
    Handler handler;
};

} // namespace

struct Server::Impl
{
    Tls tls = Tls::Off;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    int port = 0;
    std::filesystem::path caFile;

    mutable std::mutex mutex;
    mutable std::condition_variable changed; // new request, or stopping
    std::map<std::string, Script> scripts;
    std::vector<Request> requests;
    bool stopping = false;

    void handle(const httplib::Request& in, httplib::Response& out);
    Reply replyFor(const Request& request);
    // Waits for `duration` unless the server stops first; false when it stops.
    bool pause(std::chrono::milliseconds duration);
};

bool Server::Impl::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex);
    return !changed.wait_for(lock, duration, [this] { return stopping; });
}

Reply Server::Impl::replyFor(const Request& request)
{
    Handler handler;
    {
        std::lock_guard lock(mutex);
        auto found = scripts.find(request.path);
        if (found == scripts.end()) {
            Reply missing;
            missing.status = 404;
            missing.body = "not found";
            return missing;
        }
        Script& script = found->second;
        if (!script.handler) {
            Reply reply = script.replies[std::min(script.next, script.replies.size() - 1)];
            ++script.next;
            return reply;
        }
        handler = script.handler;
    }
    return handler(request); // outside the lock: a handler may take its time
}

void Server::Impl::handle(const httplib::Request& in, httplib::Response& out)
{
    Request request;
    request.method = in.method;
    request.path = in.path;
    auto question = in.target.find('?');
    if (question != std::string::npos)
        request.query = in.target.substr(question + 1);
    for (const auto& [name, value] : in.params)
        request.params.emplace(name, value);
    for (const auto& [name, value] : in.headers)
        request.headers.emplace_back(name, value);
    request.body = in.body;

    {
        std::lock_guard lock(mutex);
        requests.push_back(request);
    }
    changed.notify_all();

    Reply reply = replyFor(request);
    if (reply.delay.count() > 0 && !pause(reply.delay))
        return;

    if (reply.ignoreRange) {
        // The library parses Range before any handler runs and applies it when writing; the
        // request object is ours for the rest of this call, so forgetting the ranges here
        // makes it answer with the whole body.
        const_cast<httplib::Request&>(in).ranges.clear();
    }
    for (const auto& [name, value] : reply.headers)
        out.set_header(name, value);
    if (!reply.redirectTo.empty()) {
        out.set_redirect(reply.redirectTo, reply.status / 100 == 3 ? reply.status : 302);
        return;
    }
    // A Range that the library will honour makes a plain success a partial one.
    out.status = reply.status == 200 && !in.ranges.empty() ? 206 : reply.status;

    std::string body = reply.body;
    for (std::size_t offset : reply.corruptAt)
        if (offset < body.size())
            body[offset] = static_cast<char>(body[offset] ^ 0x5a);

    if (reply.repeat > 1) {
        // A long body made of one piece, sent without ever being held whole.
        auto piece = std::make_shared<std::string>(std::move(body));
        out.set_content_provider(
            piece->size() * reply.repeat, reply.contentType.c_str(),
            [piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::size_t start = offset % piece->size();
                return sink.write(piece->data() + start, std::min(length, piece->size() - start));
            });
        return;
    }
    if (reply.cutAfter == Reply::never && reply.stallAfter == Reply::never) {
        out.set_content(body, reply.contentType.c_str());
        return;
    }
    auto shared = std::make_shared<std::string>(std::move(body));
    out.set_content_provider(
        shared->size(), reply.contentType.c_str(),
        [this, shared, reply](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::size_t end = offset + length;
            if (reply.stallAfter != Reply::never && offset < reply.stallAfter &&
                end > reply.stallAfter) {
                if (!sink.write(shared->data() + offset, reply.stallAfter - offset))
                    return false;
                offset = reply.stallAfter;
                if (!pause(reply.stallFor))
                    return false;
            }
            if (reply.cutAfter != Reply::never && end > reply.cutAfter) {
                if (offset < reply.cutAfter)
                    sink.write(shared->data() + offset, reply.cutAfter - offset);
                return false; // the library closes the connection mid-body
            }
            return sink.write(shared->data() + offset, end - offset);
        });
}

Server::Server(Tls tls) : d(std::make_unique<Impl>())
{
    d->tls = tls;
    if (tls == Tls::Off) {
        d->http = std::make_unique<httplib::Server>();
    } else {
        KeyPtr key = makeKey();
        CertPtr cert;
        if (tls == Tls::SelfSigned) {
            cert = makeCertificate(key.get(), "127.0.0.1", false, nullptr, nullptr);
            d->caFile = writePem(cert.get());
        } else {
            KeyPtr caKey = makeKey();
            CertPtr ca = makeCertificate(caKey.get(), "Loopback Test CA", true, nullptr, nullptr);
            cert = makeCertificate(key.get(), "127.0.0.1", false, ca.get(), caKey.get());
            d->caFile = writePem(ca.get());
        }
        // The server takes its own references to the certificate and key.
        d->http = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    }

    auto handler = [impl = d.get()](const httplib::Request& in, httplib::Response& out) {
        impl->handle(in, out);
    };
    const char* everything = ".*";
    d->http->Get(everything, handler);
    d->http->Post(everything, handler);
    d->http->Put(everything, handler);
    d->http->Patch(everything, handler);
    d->http->Delete(everything, handler);
    d->http->Options(everything, handler);
    d->http->set_keep_alive_max_count(1000);
    // An idle kept-alive connection holds up stop() for this long.
    d->http->set_keep_alive_timeout(1);

    d->port = d->http->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("loopback: cannot bind a port");
    d->listener = std::thread([http = d->http.get()] { http->listen_after_bind(); });
    // The library's stop() does nothing until its loop runs, and offers no signal for that:
    // wait here, so that a server stopped at once does not leave its loop running.
    while (!d->http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Server::~Server()
{
    stop();
    if (!d->caFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(d->caFile, ignored);
    }
}

void Server::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    if (d->listener.joinable()) {
        d->http->stop();
        d->listener.join();
    }
}

int Server::port() const
{
    return d->port;
}

std::string Server::baseUrl() const
{
    return std::string(d->tls == Tls::Off ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(d->port);
}

std::string Server::caFile() const
{
    return d->caFile.string();
}

void Server::setReply(const std::string& path, Reply reply)
{
    setReplies(path, {std::move(reply)});
}

void Server::setReplies(const std::string& path, std::vector<Reply> replies)
{
    if (replies.empty())
        throw std::invalid_argument("loopback: no replies");
    std::lock_guard lock(d->mutex);
    d->scripts[path] = Script{std::move(replies), 0, {}};
}

void Server::setHandler(const std::string& path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->scripts[path] = Script{{}, 0, std::move(handler)};
}

std::vector<Request> Server::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

std::vector<Request> Server::requests(const std::string& path) const
{
    std::lock_guard lock(d->mutex);
    std::vector<Request> matching;
    for (const Request& request : d->requests)
        if (request.path == path)
            matching.push_back(request);
    return matching;
}

std::size_t Server::requestCount() const
{
    std::lock_guard lock(d->mutex);
    return d->requests.size();
}

bool Server::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(d->mutex);
    return d->changed.wait_for(lock, timeout, [&] { return d->requests.size() >= count; });
}

void Server::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

} // namespace loopback
