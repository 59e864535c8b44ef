// The installer's usage events as the engine tests see them: kept in memory instead of
// being handed to a tracker.
#include "engine_support.h"

#include <InstallerEvents.h>

#include <mutex>

namespace {
std::mutex eventsMutex;
std::vector<RecordedEvent> events;

void record(RecordedEvent event)
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.push_back(std::move(event));
}
} // namespace

std::vector<RecordedEvent> recordedEvents()
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    return events;
}

void clearRecordedEvents()
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.clear();
}

void createInstallerTracker() {}
void destroyInstallerTracker() {}

void reportTaskEvent(const std::string& name, float elapsed, const std::string& reason,
                     LabelMap labels)
{
    record({"task", name, reason, elapsed, labels["AB"]});
}

void reportClickEvent(LabelMap labels, const std::string& name)
{
    record({"click", name, "", 0.0f, labels["AB"]});
}

void reportInstallingView(LabelMap labels)
{
    record({"view", "安装中", "", 0.0f, labels["AB"]});
}

void reportCrashEvent()
{
    record({"crash", "", "崩溃", 0.0f, ""});
}
