#pragma once
// The tracker implementation: start-up, identity file, super properties, the fifteen
// tracking operations (in tracker_events.cpp), their delivery and the background upload
// thread.
//
// Threads: the tracking operations run on their callers' threads, unserialised; the
// background thread uploads every 10 seconds. Everything the thread touches lives in the
// shared state block, which the thread co-owns, so a destructor that stops waiting after
// 6.3 seconds cannot pull state from under it.

#include <analytics/tracker.h>

#include "edition.h"
#include "kit/kit.h"
#include "location_time.h"
#include "native_track_logger.h"
#include "user_profile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace corvex::sensors {

struct TrackerState
{
    const EditionTraits* traits = &mainEdition;
    bool strict = false;

    // Configuration, fixed after construction (UTF-8).
    std::string appName;
    std::string appVersion;
    std::string appStore;
    CxTrackerConfig config; // unconverted copy of the basic record; empty for the extended

    // Identity, guarded by identityMutex.
    std::mutex identityMutex;
    bool isLogined = false;
    std::string userId;
    std::string distinctId;
    std::string primaryDistinctId;
    int userVipLevel = 0;
    std::string locale;
    std::string url;
    Location location; // the last location result copied from the location client

    // Set by init, then only read.
    std::string logPath;
    std::string dataDir; // ends with a separator
    std::string iniPath;
    std::shared_ptr<kit::Kit> kit;

    std::atomic<int> pendingCount{0};

    // The background thread's life.
    std::mutex threadMutex;
    std::condition_variable threadChanged;
    bool threadRunning = false;
    bool stopRequested = false;

    // A login whose profile update waits for the location; the mutex is only ever tried.
    std::mutex pendingMutex;
    CxUser pendingUser;
    std::int64_t pendingLoginTime = -1;
};

class SensorsTrackerImpl : public SensorsTracker
{
public:
    explicit SensorsTrackerImpl(const CxTrackerConfig& config);
    explicit SensorsTrackerImpl(const CxDlAppTrackerConfig& config);
    ~SensorsTrackerImpl() override;

    void init(bool strict);

    void trackActivity(const CxContextProperties& context) override;
    void trackLaunch(const CxContextProperties& context) override;
    void trackLogin(const CxUser& user, bool success, const std::string& reason,
                    const CxContextProperties& context) override;
    void trackClick(const CxEventClick& click, const CxContextProperties& context) override;
    void trackView(const CxEventView& view, const CxContextProperties& context) override;
    void trackCashier(const CxEventCashier& cashier, const CxContextProperties& context) override;
    void trackShare(const CxEventShare& share, const CxContextProperties& context) override;
    void trackTask(const CxEventTask& task, const CxContextProperties& context) override;
    void trackFile(const CxEventFile& file, const CxContextProperties& context) override;
    void trackOrder(const CxEventOrder& order, const CxContextProperties& context) override;
    void trackPayment(const CxEventPayment& payment, const CxContextProperties& context) override;
    void trackUninstall(const std::string& reason, const CxContextProperties& context) override;
    void trackCrash(const std::string& reason) override;
    void trackUpdate(const CxEventUpdate& update, const CxContextProperties& context) override;
    void trackAppOpenNotification(const CxAppOpenNotification& notification,
                                  const CxContextProperties& context) override;
    void setLocale(const std::string& locale) override;
    std::string primaryDistinctId() override;
    TrackLogger* logger() override;

    void saveIdentity();
    // Fills `data` with the identity that an ad-conversion report needs.
    void initAdTrackReporterData(kit::PropertiesNode* data);

    // For inspection.
    const TrackerState& state() const { return *m_state; }
    std::string serverUrl() const { return m_serverUrl; }

private:
    void logEvent(int labelIndex, const kit::PropertiesNode& properties);
    // Adds the context to an event's properties, hands them to the kit under `eventName` and
    // writes them to the event log.
    void recordEvent(kit::PropertiesNode& properties, const CxContextProperties& context,
                     CxEvent kind, const char* eventName, int labelIndex);
    void flushPending(bool immediate);
    void updateActivityProfile();
    void updateLaunchProfile();
    void updatePaymentProfile(double paidAmount);
    bool refreshLocation();
    void registerLocale();
    kit::Kit* kit() const { return m_state->kit.get(); }

    std::string m_serverUrl;
    std::string m_dlAppId;
    std::string m_dlAppVersion;
    std::unique_ptr<NativeTrackLogger> m_logger;
    bool m_strict = false;
    int m_edition = 0;
    std::shared_ptr<TrackerState> m_state;
};

// The tracking clock, in milliseconds.
inline std::int64_t nowMilliseconds()
{
    return CxLocationTime::GetTrackTime();
}

inline AppIdentity appIdentityOf(const CxTrackerConfig& config)
{
    return {config.appName, config.appVersion, config.appStore};
}

// Queues the profile records of a user who logged in at `time` (0 or less: now); a login
// whose location was not known yet comes here from the background thread.
void updateLoginProfile(TrackerState& state, const CxUser& user, std::int64_t time);

// Adds a context's properties of `kind` to `properties`; false when it had none.
bool applyContext(kit::PropertiesNode& properties, const CxContextProperties& context, CxEvent kind,
                  const EditionTraits& traits);

// The collector of the service settings with the project of the mode; "" when unset.
std::string defaultCollectorUrl(bool strict);

// Creates a folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

// The data folder and identity file: named by the installation's Set.ini beside the
// program, else <local data>/CXLocal/<app>/<app>_CXSConfigure.ini.
struct TrackerFiles
{
    std::string dataDir; // ends with a separator
    std::string iniPath;
};
TrackerFiles chooseTrackerFiles(const std::string& appName, const EditionTraits& traits);

// A locale such as "en_US" split at its first "_" into language and country; false, with
// both left untouched, for an empty text or one without "_".
bool splitLocale(const std::string& locale, std::string& language, std::string& country);

// The user's language and country ("zh", "CN"); empty when unknown.
void systemLocale(std::string& language, std::string& country);

} // namespace corvex::sensors
