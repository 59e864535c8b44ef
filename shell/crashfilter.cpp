#include "shell/crashfilter.h"

#include "analytics/tracker.h"

void crashFilter(const char*)
{
    if (corvex::sensors::SensorsTracker* tracker = corvex::sensors::SensorsTracker::getInstance())
        tracker->trackCrash(std::string());
}
