#pragma once
// The usage-analytics tracker: one process-wide instance behind an abstract interface.
// createInstance once at start-up, getInstance before every report (test for null),
// destroyInstance when the program closes (or let process exit release it).

#include <analytics/context_properties.h>
#include <analytics/exception.h>
#include <analytics/records.h>
#include <analytics/track_logger.h>

#include <string>

namespace corvex::sensors {

class SensorsTracker
{
public:
    virtual ~SensorsTracker() = default;

    virtual void trackActivity(const CxContextProperties& context) = 0;
    virtual void trackLaunch(const CxContextProperties& context) = 0;
    virtual void trackLogin(const CxUser& user, bool success, const std::string& reason,
                            const CxContextProperties& context) = 0;
    virtual void trackClick(const CxEventClick& click, const CxContextProperties& context) = 0;
    virtual void trackView(const CxEventView& view, const CxContextProperties& context) = 0;
    virtual void trackCashier(const CxEventCashier& cashier,
                              const CxContextProperties& context) = 0;
    virtual void trackShare(const CxEventShare& share, const CxContextProperties& context) = 0;
    virtual void trackTask(const CxEventTask& task, const CxContextProperties& context) = 0;
    virtual void trackFile(const CxEventFile& file, const CxContextProperties& context) = 0;
    virtual void trackOrder(const CxEventOrder& order, const CxContextProperties& context) = 0;
    virtual void trackPayment(const CxEventPayment& payment,
                              const CxContextProperties& context) = 0;
    virtual void trackUninstall(const std::string& reason, const CxContextProperties& context) = 0;
    // Safe to call from a crash filter: it never waits on a lock for long, and the event is
    // uploaded or staged for the next run before it returns.
    virtual void trackCrash(const std::string& reason) = 0;
    virtual void trackUpdate(const CxEventUpdate& update, const CxContextProperties& context) = 0;
    virtual void trackAppOpenNotification(const CxAppOpenNotification& notification,
                                          const CxContextProperties& context) = 0;
    virtual void setLocale(const std::string& locale) = 0;
    virtual std::string primaryDistinctId() = 0;
    // Owned by the tracker; null for the release wrapper.
    virtual TrackLogger* logger() = 0;

    // Main program. Strict mode installs the implementation itself and lets its exceptions
    // through; release mode installs a wrapper that swallows them. A second call is refused
    // (strict) or ignored (release).
    static void createInstance(const CxTrackerConfig& config, bool strict);
    // Installer (downloader mode). Always installs a new tracker and retires the old one.
    static void createInstance(const CxDlAppTrackerConfig& config, bool strict);
    static SensorsTracker* getInstance();
    static void destroyInstance();
};

} // namespace corvex::sensors
