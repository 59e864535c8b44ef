#include "collector.h"

#include <zlib.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace testing_collector {

namespace {

std::string percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string base64Decode(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const int v = value(c);
        if (v < 0)
            throw std::runtime_error("not Base64");
        bits = bits << 6 | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

std::string gunzip(const std::string& bytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, 31) != Z_OK)
        throw std::runtime_error("inflateInit2");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[16384];
    int code = Z_OK;
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    if (code != Z_STREAM_END)
        throw std::runtime_error("not gzip");
    return out;
}

} // namespace

Json::Value parseJson(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        throw std::runtime_error("bad JSON: " + errors + " in " + text);
    return root;
}

std::vector<Json::Value> decodeUpload(const std::string& body)
{
    const std::string prefix = "data_list=";
    const std::string suffix = "&gzip=1";
    if (body.compare(0, prefix.size(), prefix) != 0 ||
        body.size() < prefix.size() + suffix.size() ||
        body.compare(body.size() - suffix.size(), suffix.size(), suffix) != 0)
        throw std::runtime_error("not an upload body: " + body.substr(0, 40));
    const std::string encoded =
        body.substr(prefix.size(), body.size() - prefix.size() - suffix.size());
    for (char c : encoded)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '%' || c == '-' || c == '.' ||
              c == '_' || c == '~'))
            throw std::runtime_error("not percent-encoded");
    const Json::Value array = parseJson(gunzip(base64Decode(percentDecode(encoded))));
    std::vector<Json::Value> records;
    for (const Json::Value& record : array)
        records.push_back(record);
    return records;
}

std::vector<Json::Value> receivedRecords(const loopback::Server& server, const std::string& path)
{
    std::vector<Json::Value> records;
    for (const loopback::Request& request : server.requests(path))
        for (Json::Value& record : decodeUpload(request.body))
            records.push_back(std::move(record));
    return records;
}

std::vector<Json::Value> receivedEvents(const loopback::Server& server, const std::string& path)
{
    std::vector<Json::Value> events;
    for (Json::Value& record : receivedRecords(server, path))
        if (record["type"].asString() == "track")
            events.push_back(std::move(record));
    return events;
}

std::vector<std::string> eventNames(const std::vector<Json::Value>& records)
{
    std::vector<std::string> names;
    for (const Json::Value& record : records)
        names.push_back(record["event"].asString());
    return names;
}

int countEvents(const std::vector<Json::Value>& events, const std::string& name)
{
    int count = 0;
    for (const Json::Value& event : events)
        count += event["event"].asString() == name;
    return count;
}

ScratchHome::ScratchHome()
{
    std::random_device random;
    m_root = std::filesystem::temp_directory_path() /
             ("plotwise-analytics-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_root / "data");
    setenv("HOME", m_root.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
}

ScratchHome::~ScratchHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::filesystem::path ScratchHome::dataDir(const std::string& appName) const
{
    return m_root / "data" / "CXLocal" / appName;
}

} // namespace testing_collector
