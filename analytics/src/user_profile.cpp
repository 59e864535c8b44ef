#include "user_profile.h"

#include "kit/properties.h"
#include "location_time.h"
#include "raise.h"

#include <type_traits>
#include <unordered_map>

namespace corvex::sensors {

ProfileKind ProfileUserPropertyKind(const std::string& name)
{
    static const std::unordered_map<std::string, ProfileKind> kinds = [] {
        std::unordered_map<std::string, ProfileKind> table;
        for (const char* name : {"$first_visit_time", "cx_first_visit_date", "$ios_install_source",
                                 "cx_first_paid_date"})
            table[name] = ProfileKind::SetOnce;
        for (const char* name : {"cx_visit_count", "cx_paid_count", "cx_consumption"})
            table[name] = ProfileKind::Accumulate;
        for (const char* name : {"cx_label",
                                 "cx_os",
                                 "cx_os_version",
                                 "cx_manufacturer",
                                 "cx_model",
                                 "cx_app_store",
                                 "cx_app_platform",
                                 "cx_last_app_id",
                                 "cx_last_app_version",
                                 "cx_carrier",
                                 "cx_last_visit_date",
                                 "aurora_pushid",
                                 "cx_user_id",
                                 "cx_user_name",
                                 "cx_user_type",
                                 "cx_user_nickname",
                                 "cx_user_portrait",
                                 "cx_user_mobilephone",
                                 "cx_user_email",
                                 "cx_user_weixin",
                                 "cx_user_qq",
                                 "cx_user_did",
                                 "cx_user_created",
                                 "cx_user_last_login",
                                 "cx_user_last_ip",
                                 "cx_user_vip_level",
                                 "cx_user_vip_enddate",
                                 "idfa",
                                 "imei",
                                 "android_id",
                                 "oaid",
                                 "cx_ip",
                                 "cx_country_code",
                                 "cx_country",
                                 "cx_province",
                                 "cx_city",
                                 "cx_last_paid_date"})
            table[name] = ProfileKind::Set;
        return table;
    }();
    auto found = kinds.find(name);
    return found == kinds.end() ? ProfileKind::Unknown : found->second;
}

namespace {

[[noreturn]] void unsupported(const char* function, const std::string& name, std::uint32_t line)
{
    raise(profileSource, function, line, "Not supported user property [" + name + "]!");
}

// Queues `properties` as a record of the property's kind.
void queue(kit::Kit* kit, ProfileKind kind, const kit::PropertiesNode& properties)
{
    if (!kit)
        return;
    switch (kind) {
    case ProfileKind::SetOnce:
        kit->profileSetOnce(properties);
        break;
    case ProfileKind::Accumulate:
        kit->profileIncrement(properties);
        break;
    case ProfileKind::Set:
        kit->profileSet(properties);
        break;
    case ProfileKind::Append:
        kit->profileAppend(properties);
        break;
    case ProfileKind::Unknown:
        break;
    }
}

template <typename Number> void setNumber(kit::Kit* kit, const std::string& name, Number value)
{
    const ProfileKind kind = ProfileUserPropertyKind(name);
    if (kind == ProfileKind::Unknown)
        unsupported("ProfileUserPropertyNumber", name, __LINE__);
    if (kind == ProfileKind::Append)
        CX_RAISE(profileSource, "ProfileUserPropertyNumber",
                 "user property [" + name + "] is number value, it cannot be append to list!");
    kit::PropertiesNode properties;
    if constexpr (std::is_integral_v<Number>)
        properties.setInteger(name, value);
    else
        properties.setNumber(name, value);
    queue(kit, kind, properties);
}

} // namespace

void ProfileUserPropertyString(kit::Kit* kit, const std::string& name, const std::string& value)
{
    const ProfileKind kind = ProfileUserPropertyKind(name);
    if (kind == ProfileKind::Unknown)
        unsupported("ProfileUserPropertyString", name, __LINE__);
    if (kind == ProfileKind::Accumulate)
        CX_RAISE(profileSource, "ProfileUserPropertyString",
                 "user property [" + name + "] is string type value, it cannot be accumulated!");
    kit::PropertiesNode properties;
    if (kind == ProfileKind::Append)
        properties.setList(name, {value});
    else
        properties.setString(name, value);
    queue(kit, kind, properties);
}

void ProfileUserPropertyNumber(kit::Kit* kit, const std::string& name, std::int32_t value)
{
    setNumber(kit, name, static_cast<std::int64_t>(value));
}

void ProfileUserPropertyNumber(kit::Kit* kit, const std::string& name, double value)
{
    setNumber(kit, name, value);
}

void ProfileUserPropertyBool(kit::Kit* kit, const std::string& name, bool value)
{
    const ProfileKind kind = ProfileUserPropertyKind(name);
    if (kind == ProfileKind::Unknown)
        unsupported("ProfileUserPropertyBool", name, __LINE__);
    if (kind == ProfileKind::Accumulate)
        CX_RAISE(profileSource, "ProfileUserPropertyBool",
                 "user property [" + name + "] is boolean value, it cannot be accumulative!");
    if (kind == ProfileKind::Append)
        CX_RAISE(profileSource, "ProfileUserPropertyBool",
                 "user property [" + name + "] is boolean value, it cannot be append to list!");
    kit::PropertiesNode properties;
    properties.setBool(name, value);
    queue(kit, kind, properties);
}

void ProfileUserPropertyDateTime(kit::Kit* kit, const std::string& name,
                                 const std::string& dateTime)
{
    const ProfileKind kind = ProfileUserPropertyKind(name);
    if (kind == ProfileKind::Unknown)
        unsupported("ProfileUserPropertyDateTime", name, __LINE__);
    if (kind == ProfileKind::Accumulate)
        CX_RAISE(profileSource, "ProfileUserPropertyDateTime",
                 "user property [" + name + "] is date-time value, it cannot be accumulated!");
    if (kind == ProfileKind::Append)
        CX_RAISE(profileSource, "ProfileUserPropertyDateTime",
                 "user property [" + name + "] is date-time value, it cannot be append to list!");
    kit::PropertiesNode properties;
    properties.setUncheckedString(name, dateTime);
    queue(kit, kind, properties);
}

std::string timestampText(std::int64_t time)
{
    constexpr std::int64_t firstMilliseconds = 157789440000;
    if (time < firstMilliseconds)
        return kit::formatLocalTime(time, 0);
    return kit::formatLocalTime(time / 1000, static_cast<int>(time % 1000));
}

void ProfileUserPropertyTimestamp(kit::Kit* kit, const std::string& name, std::int64_t time)
{
    ProfileUserPropertyDateTime(kit, name, timestampText(time));
}

int ProfileUserLocation(kit::Kit* kit)
{
    Location location;
    if (!CxLocationTime::getLocation(location))
        return 0;
    int count = 0;
    const std::pair<const char*, const std::string*> fields[] = {
        {"cx_ip", &location.ip},
        {"cx_country", &location.country},
        {"cx_country_code", &location.countryCode},
        {"cx_province", &location.province},
        {"cx_city", &location.city}};
    for (const auto& [name, value] : fields) {
        if (value->empty())
            continue;
        ProfileUserPropertyString(kit, name, *value);
        ++count;
    }
    return count;
}

int ProfileUserApp(kit::Kit* kit, const AppIdentity& app)
{
    if (app.appId.empty())
        return 0;
    ProfileUserPropertyString(kit, "cx_app_store", app.appStore);
    ProfileUserPropertyString(kit, "cx_last_app_id", app.appId);
    ProfileUserPropertyString(kit, "cx_last_app_version", app.appVersion);
    return 3;
}

int ProfileUserInfo(kit::Kit* kit, const CxUser& user)
{
    ProfileUserPropertyString(kit, "cx_user_id", user.id);
    ProfileUserPropertyString(kit, "cx_user_name", user.name);
    ProfileUserPropertyNumber(kit, "cx_user_type", user.type);
    int optional = 0;
    const std::pair<const char*, const std::string*> texts[] = {
        {"cx_user_nickname", &user.nickname},
        {"cx_user_portrait", &user.portrait},
        {"cx_user_mobilephone", &user.mobilephone},
        {"cx_user_email", &user.email},
        {"cx_user_weixin", &user.weixin},
        {"cx_user_qq", &user.qq},
        {"cx_user_did", &user.did}};
    for (const auto& [name, value] : texts) {
        if (value->empty())
            continue;
        ProfileUserPropertyString(kit, name, *value);
        ++optional;
    }
    if (user.created > 0) {
        ProfileUserPropertyTimestamp(kit, "cx_user_created", user.created * 1000);
        ++optional;
    }
    if (!user.lastIp.empty()) {
        ProfileUserPropertyString(kit, "cx_user_last_ip", user.lastIp);
        ++optional;
    }
    if (user.lastLogin > 0) {
        ProfileUserPropertyTimestamp(kit, "cx_user_last_login", user.lastLogin * 1000);
        ++optional;
    }
    ProfileUserPropertyNumber(kit, "cx_user_vip_level", user.vipLevel);
    if (user.vipEndDate > 0) {
        ProfileUserPropertyTimestamp(kit, "cx_user_vip_enddate", user.vipEndDate * 1000);
        ++optional;
    }
    return 4 + optional + ProfileUserLocation(kit);
}

} // namespace corvex::sensors
