// Loopback services for programs that a test starts as outside processes: the analytics
// collector at /sa, whose uploads are decoded and appended to a file one record a line, and
// files served whole at the paths that the command line names.
//
// usage: loopback_services --ready FILE --events FILE [--serve URLPATH=FILE]...
//
// Once listening, the base URL ("http://127.0.0.1:<port>") is written to the ready file. The
// program serves until it receives SIGTERM or SIGINT.

#include <collector.h>
#include <loopback/server.h>

#include <json/json.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Options
{
    std::string readyFile;
    std::string eventsFile;
    std::vector<std::pair<std::string, std::string>> served; // URL path, local file
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--ready") {
            options.readyFile = value;
        } else if (name == "--events") {
            options.eventsFile = value;
        } else if (name == "--serve" && value.find('=') != std::string::npos) {
            options.served.emplace_back(value.substr(0, value.find('=')),
                                        value.substr(value.find('=') + 1));
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.readyFile.empty() && !options.eventsFile.empty();
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr
            << "usage: loopback_services --ready FILE --events FILE [--serve URLPATH=FILE]...\n";
        return 2;
    }

    // Signals are taken by sigwait below; every thread the server starts inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    loopback::Server server;
    std::mutex eventsLock;
    const std::string eventsFile = options.eventsFile;
    server.setHandler("/sa", [&eventsLock, eventsFile](const loopback::Request& request) {
        std::vector<Json::Value> records;
        try {
            records = testing_collector::decodeUpload(request.body);
        } catch (const std::exception& error) {
            std::cerr << "loopback_services: an upload that does not decode: " << error.what()
                      << "\n";
            loopback::Reply refused;
            refused.status = 400;
            return refused;
        }
        Json::StreamWriterBuilder compact;
        compact["indentation"] = "";
        compact["emitUTF8"] = true;
        const std::lock_guard<std::mutex> lock(eventsLock);
        std::ofstream out(eventsFile, std::ios::app | std::ios::binary);
        for (const Json::Value& record : records)
            out << Json::writeString(compact, record) << "\n";
        return loopback::Reply();
    });
    for (const auto& [path, file] : options.served) {
        loopback::Reply reply;
        reply.body = readWhole(file);
        reply.contentType = "application/octet-stream";
        server.setReply(path, reply);
    }

    {
        // Written whole under another name first, so that a reader never sees half a URL.
        const std::string partial = options.readyFile + ".partial";
        std::ofstream(partial) << server.baseUrl() << "\n";
        std::rename(partial.c_str(), options.readyFile.c_str());
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
