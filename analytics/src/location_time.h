#pragma once
// The client of the location and time service: asks once every 5 seconds on its own thread
// until it knows the caller's public address and region, then keeps that answer.

#include <cstdint>
#include <memory>
#include <string>

namespace corvex::sensors {

struct Location
{
    std::string ip;
    std::string country;
    std::string countryCode;
    std::string province;
    std::string city;
};

class CxLocationTime
{
public:
    struct Service
    {
        std::string url;    // base address + "/api/location_and_time"; empty: never asks
        std::string secret; // credential secret of the signature
    };

    // The service of the settings of this program.
    static Service configuredService();

    // Starts the process-wide client, or returns it when it runs or knows a location.
    static CxLocationTime* start(bool strict);
    static CxLocationTime* start(bool strict, const Service& service);
    // Ends the client's thread (at once, or after a request in flight) and destroys it.
    static void stop();
    // False when there is no client, its fields are busy or nothing is known yet.
    static bool getLocation(std::string& ip, std::string& country, std::string& countryCode,
                            std::string& province, std::string& city);
    static bool getLocation(Location& location);
    // Milliseconds since 1970 from the system clock.
    static std::int64_t GetTrackTime();

    // "X-HM-Credential" of a request made at `timeText` (seconds since 1970, decimal).
    static std::string signature(const std::string& path, const std::string& secret,
                                 const std::string& timeText);
    // Stores the members of a successful reply; false when it is no location reply.
    bool parseReply(const std::string& reply);

    ~CxLocationTime();

private:
    struct State;
    CxLocationTime(bool strict, Service service);
    void run();
    // Asks the service when no location is known and the fields are free, and keeps a good
    // answer.
    void requestOnce();
    bool request(std::string& reply);
    void launch();

    [[maybe_unused]] bool m_strict; // kept as given; the client does not consult it
    Service m_service;
    std::shared_ptr<State> m_state;
};

// A reply that is not clean UTF-8 is taken as text in the ANSI code page.
std::string normaliseReply(const std::string& reply);

} // namespace corvex::sensors
