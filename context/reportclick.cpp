#include "context/tracker.h"

#include "analytics/tracker.h"

namespace cs = corvex::sensors;

void reportClick(const std::string& title, const std::string& module, const std::string& name,
                 const std::string& aname)
{
    cs::SensorsTracker* tracker = cs::SensorsTracker::getInstance();
    if (!tracker)
        return;
    cs::CxEventClick click;
    click.aname = aname;
    click.name = name;
    click.clickType = cs::Others;
    click.title = title;
    click.module = module;
    tracker->trackClick(click, cs::CxContextProperties());
}
