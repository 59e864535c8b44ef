// A small program with the main program's tracker and crash filter.
//   crashing_program <collector URL> crash   - starts the tracker, then dies of a fault
//   crashing_program <collector URL> quiet   - starts the tracker and closes normally
#include <analytics/tracker.h>

#include <platform/crash.h>

#include <cstring>

namespace {

void reportCrash(const char* faultName)
{
    if (auto* tracker = corvex::sensors::SensorsTracker::getInstance())
        tracker->trackCrash(faultName);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    platform::crash::setFilter(reportCrash);
    corvex::sensors::CxTrackerConfig config;
    config.appName = "Plotwise";
    config.appVersion = "2.7.3.36";
    config.appStore = "store";
    config.serverUrl = argv[1];
    corvex::sensors::SensorsTracker::createInstance(config, false);
    if (std::strcmp(argv[2], "crash") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    corvex::sensors::SensorsTracker::destroyInstance();
    return 0;
}
