#include "location_time.h"

#include "kit/transport.h"

#include <analytics/exception.h>
#include <common/md5.h>
#include <common/replylimit.h>
#include <common/servicesettings.h>
#include <platform/codepage.h>

#include <curl/curl.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvex::sensors {

namespace {

constexpr const char* servicePath = "/api/location_and_time";

// The process-wide client and the mutex that guards the pointer. Neither is ever destroyed,
// so that a tracker released during static destruction still finds them.
std::mutex& clientMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
CxLocationTime* client = nullptr;

} // namespace

struct CxLocationTime::State
{
    std::mutex flagMutex;
    std::condition_variable wake; // stop requested, or the thread ended
    bool running = false;
    bool stop = false;
    std::thread thread;

    std::mutex fieldMutex; // only ever tried
    Location location;
};

std::string normaliseReply(const std::string& reply)
{
    if (reply.empty() || isTrackerUtf8(reply))
        return reply;
    return platform::codepage::ansiToUtf8(reply);
}

CxLocationTime::Service CxLocationTime::configuredService()
{
    const auto& settings = services::ServiceSettings::current();
    Service service;
    service.url = settings.url(services::Host::Location, servicePath).url;
    service.secret = settings.secret(services::Secret::LocationSecret);
    return service;
}

CxLocationTime::CxLocationTime(bool strict, Service service)
    : m_strict(strict), m_service(std::move(service)), m_state(std::make_shared<State>())
{}

CxLocationTime::~CxLocationTime()
{
    {
        std::lock_guard lock(m_state->flagMutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

void CxLocationTime::launch()
{
    if (m_state->thread.joinable())
        m_state->thread.join(); // an earlier thread that has ended
    {
        std::lock_guard lock(m_state->flagMutex);
        m_state->stop = false;
        m_state->running = true;
    }
    m_state->thread = std::thread([this] { run(); });
}

CxLocationTime* CxLocationTime::start(bool strict)
{
    return start(strict, configuredService());
}

CxLocationTime* CxLocationTime::start(bool strict, const Service& service)
{
    std::lock_guard lock(clientMutex());
    if (!client)
        client = new CxLocationTime(strict, service);
    bool running = false;
    {
        std::lock_guard flags(client->m_state->flagMutex);
        running = client->m_state->running;
    }
    bool known = false;
    {
        std::lock_guard fields(client->m_state->fieldMutex);
        known = !client->m_state->location.ip.empty();
    }
    if (!running && !known && !client->m_service.url.empty())
        client->launch();
    return client;
}

void CxLocationTime::stop()
{
    std::unique_ptr<CxLocationTime> ending;
    {
        std::lock_guard lock(clientMutex());
        ending.reset(client);
        client = nullptr;
    }
    // The destructor stops and joins the thread; a request in flight ends within its
    // one-second limit.
}

bool CxLocationTime::getLocation(Location& location)
{
    std::unique_lock lock(clientMutex(), std::try_to_lock);
    if (!lock || !client)
        return false;
    std::unique_lock fields(client->m_state->fieldMutex, std::try_to_lock);
    if (!fields || client->m_state->location.ip.empty())
        return false;
    location = client->m_state->location;
    return true;
}

bool CxLocationTime::getLocation(std::string& ip, std::string& country, std::string& countryCode,
                                 std::string& province, std::string& city)
{
    Location location;
    if (!getLocation(location))
        return false;
    ip = location.ip;
    country = location.country;
    countryCode = location.countryCode;
    province = location.province;
    city = location.city;
    return true;
}

std::int64_t CxLocationTime::GetTrackTime()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string CxLocationTime::signature(const std::string& path, const std::string& secret,
                                      const std::string& timeText)
{
    const std::string text = path + "&&" + secret + "&" + timeText;
    char hex[33];
    md5Hex(hex, text.c_str());
    return hex;
}

bool CxLocationTime::request(std::string& reply)
{
    reply.clear();
    kit::initialiseCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    using namespace std::chrono;
    const std::string timeText =
        std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type:application/json");
    headers = curl_slist_append(headers, ("X-HM-Time:" + timeText).c_str());
    headers = curl_slist_append(
        headers, ("X-HM-Credential:" + signature(servicePath, m_service.secret, timeText)).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, m_service.url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    plotwise::replies::BoundedBody body;
    body.attachTo(curl);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 1000L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    if (result == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    reply = normaliseReply(body.take());
    return result == CURLE_OK && status == 200;
}

bool CxLocationTime::parseReply(const std::string& reply)
{
    std::unique_lock fields(m_state->fieldMutex, std::try_to_lock);
    if (!fields || reply.find("country") == std::string::npos)
        return false;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors) ||
        !root.isObject())
        return false;
    Location& location = m_state->location;
    std::pair<const char*, std::string*> members[] = {{"ip", &location.ip},
                                                      {"country", &location.country},
                                                      {"country_code", &location.countryCode},
                                                      {"province", &location.province},
                                                      {"city", &location.city}};
    for (auto& [name, field] : members)
        if (root[name].isString())
            *field = root[name].asString();
    return true;
}

void CxLocationTime::requestOnce()
{
    {
        std::unique_lock fields(m_state->fieldMutex, std::try_to_lock);
        if (!fields || !m_state->location.ip.empty())
            return;
    }
    std::string reply;
    if (request(reply))
        parseReply(reply);
}

void CxLocationTime::run()
{
    State& state = *m_state;
    auto known = [&] {
        std::unique_lock fields(state.fieldMutex, std::try_to_lock);
        return fields && !state.location.ip.empty();
    };
    auto stopping = [&] {
        std::lock_guard lock(state.flagMutex);
        return state.stop;
    };
    while (!stopping() && !known()) {
        requestOnce();
        if (known())
            break;
        std::unique_lock lock(state.flagMutex);
        if (state.wake.wait_for(lock, std::chrono::seconds(5), [&] { return state.stop; }))
            break;
    }
    std::lock_guard lock(state.flagMutex);
    state.running = false;
}

} // namespace corvex::sensors
