#pragma once
// The user profile at the collector. Every profile property has one update mode (set once,
// accumulate, set, append); the setters look it up and queue one profile record of that kind.

#include <analytics/records.h>

#include "kit/kit.h"

#include <cstdint>
#include <string>

namespace corvex::sensors {

enum class ProfileKind
{
    Unknown = 0,
    SetOnce = 1,
    Accumulate = 2,
    Set = 3,
    Append = 4
};

struct AppIdentity
{
    std::string appId;
    std::string appVersion;
    std::string appStore;
};

ProfileKind ProfileUserPropertyKind(const std::string& name);

// Each throws CxException for an unknown name or a kind that does not take the value, then
// queues one record on `kit` (nothing when `kit` is null).
void ProfileUserPropertyString(kit::Kit* kit, const std::string& name, const std::string& value);
void ProfileUserPropertyNumber(kit::Kit* kit, const std::string& name, std::int32_t value);
void ProfileUserPropertyNumber(kit::Kit* kit, const std::string& name, double value);
void ProfileUserPropertyBool(kit::Kit* kit, const std::string& name, bool value);
void ProfileUserPropertyDateTime(kit::Kit* kit, const std::string& name,
                                 const std::string& dateTime);
// Seconds up to 157789439999, milliseconds from 157789440000 on.
void ProfileUserPropertyTimestamp(kit::Kit* kit, const std::string& name, std::int64_t time);
std::string timestampText(std::int64_t time);

// Each returns the number of properties it queued.
int ProfileUserLocation(kit::Kit* kit);
int ProfileUserApp(kit::Kit* kit, const AppIdentity& app);
int ProfileUserInfo(kit::Kit* kit, const CxUser& user);

} // namespace corvex::sensors
