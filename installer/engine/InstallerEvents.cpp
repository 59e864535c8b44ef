#include "InstallerEvents.h"

#include "InstallerConfig.h"

#include <analytics/tracker.h>

#include <memory>
#include <vector>

using namespace corvex::sensors;

namespace {

SensorsTracker* activeTracker()
{
    if (!InstallerConfig::get().IsEnableAppSensors)
        return nullptr;
    return SensorsTracker::getInstance();
}

void applyAbGroup(const LabelMap& labels, const std::vector<CxEvent>& kinds,
                  CxContextProperties& context)
{
    const auto group = labels.find("AB");
    if (group == labels.end())
        return;
    context.setStringProperty(CxContextProperties::ContextProperty::AbGroup, kinds, group->second);
}

} // namespace

void createInstallerTracker()
{
    const InstallerConfig& config = InstallerConfig::get();
    if (!config.IsEnableAppSensors)
        return;
    CxDlAppTrackerConfig tracker;
    tracker.appName = config.appName + config.DlAppNameSuffix;
    tracker.appVersion = config.appVersion;
    tracker.appStore = config.appStore;
    tracker.dlAppId = config.appName;
    tracker.dlAppVersion = config.m_DlAppVersion;
    SensorsTracker::createInstance(tracker, false);
}

void destroyInstallerTracker()
{
    if (InstallerConfig::get().IsEnableAppSensors)
        SensorsTracker::destroyInstance();
}

void reportTaskEvent(const std::string& name, float elapsed, const std::string& reason,
                     LabelMap labels)
{
    SensorsTracker* tracker = activeTracker();
    if (!tracker)
        return;
    CxContextProperties context;
    applyAbGroup(labels, {CxEvent::Task}, context);
    CxEventTask task;
    task.name = name;
    task.reason = reason;
    task.elapsed = std::make_shared<float>(elapsed);
    task.result = std::make_shared<CxResult>(CxResultSuccess);
    tracker->trackTask(task, context);
}

void reportClickEvent(LabelMap labels, const std::string& name)
{
    SensorsTracker* tracker = activeTracker();
    if (!tracker)
        return;
    CxContextProperties context;
    applyAbGroup(labels, {CxEvent::Click}, context);
    CxEventClick click;
    click.name = name;
    click.clickType = Others;
    tracker->trackClick(click, context);
}

void reportInstallingView(LabelMap labels)
{
    SensorsTracker* tracker = activeTracker();
    if (!tracker)
        return;
    CxContextProperties context;
    applyAbGroup(labels, {CxEvent::View}, context);
    CxEventView view;
    view.name = "安装中";
    tracker->trackView(view, context);
}

void reportCrashEvent()
{
    if (SensorsTracker* tracker = activeTracker())
        tracker->trackCrash("崩溃");
}
