#pragma once
// Test support: a loopback analytics collector whose uploads are decoded back into records.

#include <loopback/server.h>

#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_collector {

// The records of one upload body ("data_list=<percent(Base64(gzip(json)))>&gzip=1").
std::vector<Json::Value> decodeUpload(const std::string& body);

// Every record the server received at `path`, in arrival order.
std::vector<Json::Value> receivedRecords(const loopback::Server& server,
                                         const std::string& path = "/sa");

// The records of type "track", in arrival order.
std::vector<Json::Value> receivedEvents(const loopback::Server& server,
                                        const std::string& path = "/sa");
std::vector<std::string> eventNames(const std::vector<Json::Value>& records);
// How many of `events` are the event `name`.
int countEvents(const std::vector<Json::Value>& events, const std::string& name);

// A sanitizer's own fault handler replaces the crash filter: under one, a crashed program
// sends no report.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerOwnsFaults = true;
#else
inline constexpr bool kSanitizerOwnsFaults = false;
#endif

Json::Value parseJson(const std::string& text);

// A fresh folder for the tracker's files; HOME and XDG_DATA_HOME point into it.
class ScratchHome
{
public:
    ScratchHome();
    ~ScratchHome();
    std::filesystem::path dataDir(const std::string& appName) const;
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

} // namespace testing_collector
