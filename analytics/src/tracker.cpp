// The process-wide tracker slot, its factory, and the release wrapper that swallows every
// exception of the implementation.
#include <analytics/tracker.h>

#include "raise.h"
#include "tracker_impl.h"

#include <atomic>
#include <iostream>
#include <memory>

namespace corvex::sensors {

namespace {

// The slot: the current tracker and its owner, set and cleared together on the thread that
// starts and closes the program; any thread may read the current pointer.
struct Slot
{
    std::atomic<SensorsTracker*> current{nullptr};
    std::shared_ptr<SensorsTracker> owner;
};

Slot& slot()
{
    static Slot instance;
    return instance;
}

void install(std::shared_ptr<SensorsTracker> tracker)
{
    Slot& s = slot();
    std::shared_ptr<SensorsTracker> previous = std::move(s.owner);
    s.owner = std::move(tracker);
    s.current.store(s.owner.get());
    previous.reset(); // the retired tracker's destructor runs here, after the new one is in
}

class SensorsTrackerWrapper : public SensorsTracker
{
public:
    explicit SensorsTrackerWrapper(SensorsTracker* tracker) : m_tracker(tracker) {}
    ~SensorsTrackerWrapper() override { delete m_tracker; }
    SensorsTrackerWrapper(const SensorsTrackerWrapper&) = delete;
    SensorsTrackerWrapper& operator=(const SensorsTrackerWrapper&) = delete;

    void trackActivity(const CxContextProperties& context) override
    {
        guard("trackActivity", [&] { m_tracker->trackActivity(context); });
    }
    void trackLaunch(const CxContextProperties& context) override
    {
        guard("trackLaunch", [&] { m_tracker->trackLaunch(context); });
    }
    void trackLogin(const CxUser& user, bool success, const std::string& reason,
                    const CxContextProperties& context) override
    {
        guard("trackLogin", [&] { m_tracker->trackLogin(user, success, reason, context); });
    }
    void trackClick(const CxEventClick& click, const CxContextProperties& context) override
    {
        guard("trackClick", [&] { m_tracker->trackClick(click, context); });
    }
    void trackView(const CxEventView& view, const CxContextProperties& context) override
    {
        guard("trackView", [&] { m_tracker->trackView(view, context); });
    }
    void trackCashier(const CxEventCashier& cashier, const CxContextProperties& context) override
    {
        guard("trackCashier", [&] { m_tracker->trackCashier(cashier, context); });
    }
    void trackShare(const CxEventShare& share, const CxContextProperties& context) override
    {
        guard("trackShare", [&] { m_tracker->trackShare(share, context); });
    }
    void trackTask(const CxEventTask& task, const CxContextProperties& context) override
    {
        guard("trackTask", [&] { m_tracker->trackTask(task, context); });
    }
    void trackFile(const CxEventFile& file, const CxContextProperties& context) override
    {
        guard("trackFile", [&] { m_tracker->trackFile(file, context); });
    }
    void trackOrder(const CxEventOrder& order, const CxContextProperties& context) override
    {
        guard("trackOrder", [&] { m_tracker->trackOrder(order, context); });
    }
    void trackPayment(const CxEventPayment& payment, const CxContextProperties& context) override
    {
        guard("trackPayment", [&] { m_tracker->trackPayment(payment, context); });
    }
    void trackUninstall(const std::string& reason, const CxContextProperties& context) override
    {
        guard("trackUninstall", [&] { m_tracker->trackUninstall(reason, context); });
    }
    void trackCrash(const std::string& reason) override
    {
        guard("trackCrash", [&] { m_tracker->trackCrash(reason); });
    }
    void trackUpdate(const CxEventUpdate& update, const CxContextProperties& context) override
    {
        guard("trackUpdate", [&] { m_tracker->trackUpdate(update, context); });
    }
    void trackAppOpenNotification(const CxAppOpenNotification& notification,
                                  const CxContextProperties& context) override
    {
        guard("trackAppOpenNotification",
              [&] { m_tracker->trackAppOpenNotification(notification, context); });
    }
    void setLocale(const std::string& locale) override
    {
        if (m_tracker)
            m_tracker->setLocale(locale);
    }
    std::string primaryDistinctId() override
    {
        return m_tracker ? m_tracker->primaryDistinctId() : std::string();
    }
    TrackLogger* logger() override { return nullptr; }

private:
    template <typename Call> void guard(const char* operation, Call call)
    {
        if (!m_tracker)
            return;
        try {
            call();
        } catch (...) {
            if (m_tracker->logger())
                std::cout << "Failed to " << operation << std::endl;
        }
    }

    SensorsTracker* m_tracker;
};

template <typename Config> void createFrom(const Config& config, bool strict)
{
    auto tracker = std::make_unique<SensorsTrackerImpl>(config);
    if (strict) {
        tracker->init(true); // a throw deletes the new tracker; the slot stays as it was
        install(std::shared_ptr<SensorsTracker>(tracker.release()));
        return;
    }
    try {
        tracker->init(false);
    } catch (...) {
        // Release mode works with as much as start-up achieved.
    }
    install(std::make_shared<SensorsTrackerWrapper>(tracker.release()));
}

} // namespace

void SensorsTracker::createInstance(const CxTrackerConfig& config, bool strict)
{
    if (slot().owner) {
        if (strict)
            CX_RAISE(factorySource, "createInstance", "createInstance was run");
        return;
    }
    createFrom(config, strict);
}

void SensorsTracker::createInstance(const CxDlAppTrackerConfig& config, bool strict)
{
    createFrom(config, strict);
}

SensorsTracker* SensorsTracker::getInstance()
{
    return slot().current.load();
}

void SensorsTracker::destroyInstance()
{
    Slot& s = slot();
    if (!s.owner)
        return;
    std::shared_ptr<SensorsTracker> owner = std::move(s.owner);
    s.owner.reset();
    s.current.store(nullptr);
    owner.reset();
}

} // namespace corvex::sensors
