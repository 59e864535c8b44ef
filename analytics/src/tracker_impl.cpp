#include "tracker_impl.h"

#include "event_values.h"
#include "raise.h"
#include "user_profile.h"

#include <platform/pathtext.h>
#include <platform/profile.h>
#include <platform/screen.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace corvex::sensors {

namespace {

using kit::PropertiesNode;

constexpr std::size_t identityValueLimit = 127;

std::string readIdentity(const std::string& file, const char* key, std::size_t limit)
{
    auto value = platform::profile::readString(platform::pathtext::fromUtf8(file), "Base", key);
    if (!value)
        return {};
    if (limit && value->size() > limit)
        value->resize(limit);
    return *value;
}

bool flushOnce(TrackerState& state)
{
    if (state.pendingCount.load() > 0 && state.kit && state.kit->flushAll()) {
        state.pendingCount.store(0);
        return true;
    }
    return false;
}

void flushImmediately(TrackerState& state)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (state.pendingCount.load() <= 0)
            return;
        if (state.kit && state.kit->flushAll()) {
            state.pendingCount.store(0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void applyPendingLogin(TrackerState& state)
{
    std::unique_lock lock(state.pendingMutex, std::try_to_lock);
    if (!lock)
        return;
    if (state.pendingLoginTime <= 0)
        return;
    const CxUser user = state.pendingUser;
    const std::int64_t time = state.pendingLoginTime;
    state.pendingLoginTime = -1;
    lock.unlock();
    updateLoginProfile(state, user, time);
    flushImmediately(state);
}

bool copyLocation(TrackerState& state)
{
    Location location;
    if (!CxLocationTime::getLocation(location))
        return false;
    std::lock_guard lock(state.identityMutex);
    state.location = location;
    return true;
}

// The background thread: uploads what is pending every 10 seconds and applies a waiting
// login once the location is known. It co-owns the state and ends when asked.
void backgroundLoop(std::shared_ptr<TrackerState> shared)
{
    TrackerState& state = *shared;
    auto stopRequested = [&] {
        std::lock_guard lock(state.threadMutex);
        return state.stopRequested;
    };
    while (!stopRequested()) {
        flushOnce(state);
        {
            std::unique_lock lock(state.threadMutex);
            if (state.threadChanged.wait_for(lock, std::chrono::seconds(10),
                                             [&] { return state.stopRequested; }))
                break;
        }
        if (copyLocation(state))
            applyPendingLogin(state);
        flushOnce(state);
    }
    {
        std::lock_guard lock(state.threadMutex);
        state.threadRunning = false;
    }
    state.threadChanged.notify_all();
}

} // namespace

void updateLoginProfile(TrackerState& state, const CxUser& user, std::int64_t time)
{
    kit::Kit* kit = state.kit.get();
    state.pendingCount += ProfileUserInfo(kit, user);
    state.pendingCount += ProfileUserApp(kit, appIdentityOf(state.config));
    if (time <= 0)
        time = nowMilliseconds();
    for (const char* key : {"$first_visit_time", "cx_first_visit_date", "cx_last_visit_date"})
        ProfileUserPropertyTimestamp(kit, key, time);
    state.pendingCount += 3;
}

bool applyContext(PropertiesNode& properties, const CxContextProperties& context, CxEvent kind,
                  const EditionTraits& traits)
{
    const auto& entries = context.getEventProperties(kind);
    if (entries.empty())
        return false;
    for (const auto& entry : entries) {
        if (!traits.labelProperty && entry.key == "cxc_label")
            continue;
        using Type = CxContextProperties::ValueType;
        switch (entry.type) {
        case Type::Bool:
            properties.setBool(entry.key, *static_cast<const bool*>(entry.value));
            break;
        case Type::DateTime:
            properties.setUncheckedString(entry.key,
                                          timestampText(static_cast<std::int64_t>(
                                              *static_cast<const std::uint64_t*>(entry.value))));
            break;
        case Type::Double:
            properties.setNumber(entry.key, *static_cast<const double*>(entry.value));
            break;
        case Type::String:
            properties.setString(entry.key, *static_cast<const std::string*>(entry.value));
            break;
        case Type::StringList:
            properties.setList(entry.key,
                               *static_cast<const std::vector<std::string>*>(entry.value));
            break;
        }
    }
    return true;
}

SensorsTrackerImpl::SensorsTrackerImpl(const CxTrackerConfig& config)
    : m_serverUrl(ensureUtf8(config.serverUrl)), m_edition(config.edition),
      m_state(std::make_shared<TrackerState>())
{
    m_state->traits = &mainEdition;
    m_state->appName = ensureUtf8(config.appName);
    m_state->appVersion = ensureUtf8(config.appVersion);
    m_state->appStore = ensureUtf8(config.appStore);
    m_state->logPath = ensureUtf8(config.logFilePath);
    m_state->config = config;
}

SensorsTrackerImpl::SensorsTrackerImpl(const CxDlAppTrackerConfig& config)
    : m_serverUrl(ensureUtf8(config.serverUrl)), m_dlAppId(ensureUtf8(config.dlAppId)),
      m_dlAppVersion(ensureUtf8(config.dlAppVersion)), m_edition(config.edition),
      m_state(std::make_shared<TrackerState>())
{
    m_state->traits = &installerEdition;
    m_state->appName = ensureUtf8(config.appName);
    m_state->appVersion = ensureUtf8(config.appVersion);
    m_state->appStore = ensureUtf8(config.appStore);
    m_state->logPath = ensureUtf8(config.logFilePath);
}

void SensorsTrackerImpl::init(bool strict)
{
    TrackerState& state = *m_state;
    const EditionTraits& traits = *state.traits;
    m_strict = strict;
    state.strict = strict;
    if (state.appName.empty())
        CX_RAISE(trackerSource, "init", "appName is empty");
    if (state.appVersion.empty())
        CX_RAISE(trackerSource, "init", "appVersion is empty");
    if (state.appStore.empty())
        CX_RAISE(trackerSource, "init", "appStore is empty");

    if (!traits.downloaderMode)
        CxLocationTime::start(strict);
    state.pendingCount = 0;

    const TrackerFiles files = chooseTrackerFiles(state.appName, traits);
    state.dataDir = files.dataDir;
    state.iniPath = files.iniPath;

    if (m_serverUrl.empty())
        m_serverUrl = defaultCollectorUrl(strict);

    {
        std::lock_guard lock(state.identityMutex);
        state.userId.clear();
        state.distinctId.clear();
        state.primaryDistinctId.clear();
        state.url.clear();
        state.isLogined = false;
        std::error_code error;
        if (std::filesystem::exists(platform::pathtext::fromUtf8(state.iniPath), error)) {
            state.distinctId = readIdentity(state.iniPath, "DistinctId", identityValueLimit);
            if (traits.primaryDistinctId) {
                state.primaryDistinctId =
                    readIdentity(state.iniPath, "PrimaryDistinctId", identityValueLimit);
                if (state.primaryDistinctId.empty())
                    state.primaryDistinctId = state.distinctId;
            }
            state.userId = readIdentity(state.iniPath, "UserId", identityValueLimit);
            if (traits.vipLevelInIdentity)
                state.userVipLevel =
                    std::atoi(readIdentity(state.iniPath, "UserVipLevel", 0).c_str());
            state.isLogined = readIdentity(state.iniPath, "isLogined", 0) == "OK";
            state.url = readIdentity(state.iniPath, "URL", 0); // whole, however long
        }
    }
    bool save = false;
    {
        std::lock_guard lock(state.identityMutex);
        if (state.distinctId.empty()) {
            state.distinctId = newUuid();
            save = true;
        }
    }
    if (save)
        saveIdentity();
    {
        std::lock_guard lock(state.identityMutex);
        save = false;
        if (state.url != m_serverUrl || state.distinctId.empty()) {
            // A new collector: the user is logged out and the visitor starts again from
            // the first identity it had.
            state.userId.clear();
            state.isLogined = false;
            if (!state.primaryDistinctId.empty()) {
                state.distinctId = state.primaryDistinctId;
            } else {
                state.distinctId = newUuid();
                if (traits.primaryDistinctId)
                    state.primaryDistinctId = state.distinctId;
            }
            state.url = m_serverUrl;
            save = true;
        }
        if (state.userId.empty())
            state.isLogined = false;
    }
    if (save)
        saveIdentity();

    if (state.logPath.empty())
        state.logPath = state.dataDir + state.appName + "_CXSLog.txt";
    m_logger = std::make_unique<NativeTrackLogger>(traits.logWaitsForLock);
    m_logger->open(state.logPath);

    kit::KitSettings settings;
    settings.stagingPath = state.dataDir + state.appName + "_CXSQueue.txt";
    settings.serverUrl = m_serverUrl;
    {
        std::lock_guard lock(state.identityMutex);
        settings.distinctId = state.isLogined ? state.userId : state.distinctId;
        settings.isLoginId = state.isLogined;
    }
    settings.maxRecords = traits.queueLimit;
    settings.libVersion = traits.kitVersion;
    settings.trackIdInRecords = traits.trackIdInRecords;
    settings.statusInFailureText = traits.statusInFailureText;
    state.kit = kit::Kit::create(settings);
    if (!state.kit)
        CX_RAISE(trackerSource, "init", "sensors_analytics::Sdk::Init is failed");
    // Records an earlier run staged (a crash among them, perhaps) are work that waits: the
    // first upload of this run sends them, before anything new.
    if (state.kit->hasStagedRecords())
        ++state.pendingCount;

    if (m_edition != 0 && m_edition != 1)
        CX_RAISE(trackerSource, "toString", "Unknown edition [" + std::to_string(m_edition) + "]!");
    std::string osNameText, osVersion;
    osName(traits.osTable, osNameText, osVersion);
    PropertiesNode supers;
    supers.setString("cx_app_id", state.appName);
    supers.setString("$app_version", state.appVersion);
    if (traits.fullSuperProperties)
        supers.setString("$app_id", state.appName);
    supers.setString("cx_app_store", state.appStore);
    if (traits.fullSuperProperties)
        supers.setString("cx_edition", m_edition == 0 ? "china" : "overseas");
    setRawText(supers, "cx_dlapp_id", m_dlAppId);
    setRawText(supers, "cx_dlapp_version", m_dlAppVersion);
    supers.setString("cx_app_platform", "Windows");
    supers.setString("cx_track_type", "Client");
    if (traits.trackerVersion)
        supers.setString("cx_sdk_version", traits.trackerVersion);
    supers.setString("cx_sdk", "WindowsCPP");
    supers.setString("$os", osNameText);
    supers.setString("$os_version", osVersion);
    const platform::screen::Size screen = platform::screen::primarySize();
    supers.setInteger("$screen_height", screen.height);
    supers.setInteger("$screen_width", screen.width);
    {
        std::lock_guard lock(state.identityMutex);
        setRawText(supers, "cx_user_id", state.userId);
    }
    state.kit->registerSuperProperties(supers);
    if (traits.fullSuperProperties)
        registerLocale();

    platform::profile::writeStrings(platform::pathtext::fromUtf8(state.iniPath), "UninstallInfo",
                                    {{"AppStore", state.appStore},
                                     {"AppName", state.appName},
                                     {"AppVersion", state.appVersion}});

    if (!traits.downloaderMode) {
        {
            std::lock_guard lock(state.threadMutex);
            state.threadRunning = true;
            state.stopRequested = false;
        }
        std::thread(backgroundLoop, m_state).detach();
    }
}

SensorsTrackerImpl::~SensorsTrackerImpl()
{
    TrackerState& state = *m_state;
    const bool downloaderMode = state.traits->downloaderMode;
    if (!state.iniPath.empty())
        saveIdentity();
    if (!downloaderMode)
        applyPendingLogin(state);
    {
        std::unique_lock lock(state.threadMutex);
        state.stopRequested = true;
        state.threadChanged.notify_all();
        // The thread answers at once unless it is uploading; it owns its share of the
        // state, so giving up after 6.3 seconds leaves it nothing freed to touch.
        state.threadChanged.wait_for(lock, std::chrono::milliseconds(6300),
                                     [&] { return !state.threadRunning; });
    }
    if (state.pendingCount.load() > 0 && state.kit) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (state.kit->flushAll()) {
                state.pendingCount = 0;
                break;
            }
        }
    }
    if (!downloaderMode)
        CxLocationTime::stop();
    if (state.kit)
        state.kit->shutdown();
    if (m_logger)
        m_logger->close();
}

void SensorsTrackerImpl::saveIdentity()
{
    TrackerState& state = *m_state;
    const EditionTraits& traits = *state.traits;
    if (state.iniPath.empty())
        return;
    if (!traits.downloaderMode)
        copyLocation(state);
    std::lock_guard lock(state.identityMutex);
    const auto file = platform::pathtext::fromUtf8(state.iniPath);
    // One rewrite per section: a process killed half-way leaves the old identity or the
    // new one, never a new distinct id beside the old user.
    std::vector<std::pair<std::string, std::string>> base{{"DistinctId", state.distinctId}};
    if (traits.primaryDistinctId)
        base.emplace_back("PrimaryDistinctId", state.primaryDistinctId);
    base.emplace_back("UserId", state.userId);
    if (traits.vipLevelInIdentity)
        base.emplace_back("UserVipLevel", std::to_string(state.userVipLevel));
    base.emplace_back("URL", state.url);
    base.emplace_back("isLogined", state.isLogined ? "OK" : "NG");
    platform::profile::writeStrings(file, "Base", base);
    if (!traits.downloaderMode && !state.location.ip.empty()) {
        platform::profile::writeStrings(file, "Local",
                                        {{"AssistIP", state.location.ip},
                                         {"country", state.location.country},
                                         {"countryCode", state.location.countryCode},
                                         {"province", state.location.province},
                                         {"City", state.location.city}});
    }
}

void SensorsTrackerImpl::registerLocale()
{
    std::string locale;
    {
        std::lock_guard lock(m_state->identityMutex);
        locale = m_state->locale;
    }
    std::string language, country, full;
    if (splitLocale(locale, language, country))
        full = locale;
    if (language.empty()) {
        systemLocale(language, country);
        full = language.empty() ? std::string() : language + "_" + country;
    }
    if (!kit())
        return;
    PropertiesNode supers;
    supers.setString("cx_l10n_locale", full);
    supers.setString("cx_l10n_language", language);
    supers.setString("cx_l10n_country", country);
    kit()->registerSuperProperties(supers);
}

void SensorsTrackerImpl::setLocale(const std::string& locale)
{
    {
        std::lock_guard lock(m_state->identityMutex);
        m_state->locale = ensureUtf8(locale);
    }
    registerLocale();
}

std::string SensorsTrackerImpl::primaryDistinctId()
{
    std::lock_guard lock(m_state->identityMutex);
    return m_state->primaryDistinctId;
}

TrackLogger* SensorsTrackerImpl::logger()
{
    return m_logger.get();
}

void SensorsTrackerImpl::initAdTrackReporterData(kit::PropertiesNode* data)
{
    const TrackerState& state = *m_state;
    if (!data)
        CX_RAISE(trackerSource, "initAdTrackReporterData", "adTrackReporterData is nullptr");
    if (state.appName.empty())
        CX_RAISE(trackerSource, "initAdTrackReporterData", "appName is empty");
    if (state.appVersion.empty())
        CX_RAISE(trackerSource, "initAdTrackReporterData", "appVersion is empty");
    if (state.appStore.empty())
        CX_RAISE(trackerSource, "initAdTrackReporterData", "appStore is empty");
    std::string osNameText, osVersion;
    osName(state.traits->osTable, osNameText, osVersion);
    data->setString("cx_app_id", state.appName);
    data->setString("cx_app_store", state.appStore);
    data->setString("cx_app_version", state.appVersion);
    data->setString("$app_id", state.appName);
    data->setString("os", osNameText);
    data->setString("os_version", osVersion);
    std::lock_guard lock(m_state->identityMutex);
    if (state.isLogined)
        data->setString("cx_user_id", state.userId);
    data->setString("corvex_uuid", state.distinctId);
    data->setString("distinct_id", state.distinctId);
}

void SensorsTrackerImpl::logEvent(int labelIndex, const PropertiesNode& properties)
{
    if (!m_strict || !m_logger)
        return;
    using namespace std::chrono;
    const auto seconds =
        duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch());
    m_logger->write(kit::formatLocalTime(seconds.count(), 0), NativeTrackLogger::label(labelIndex),
                    properties.toJson());
}

void SensorsTrackerImpl::recordEvent(PropertiesNode& properties, const CxContextProperties& context,
                                     CxEvent kind, const char* eventName, int labelIndex)
{
    applyContext(properties, context, kind, *m_state->traits);
    if (kit())
        kit()->track(eventName, properties);
    logEvent(labelIndex, properties);
}

void SensorsTrackerImpl::flushPending(bool immediate)
{
    if (immediate) {
        flushImmediately(*m_state);
        return;
    }
    // No pause here: a deferred event is only counted, and a caller that reports many at once
    // (a folder of ten thousand drawings, each with its file event) would wait a millisecond
    // for each of them on the window's thread.
    ++m_state->pendingCount;
}

bool SensorsTrackerImpl::refreshLocation()
{
    return !m_state->traits->downloaderMode && copyLocation(*m_state);
}

} // namespace corvex::sensors
