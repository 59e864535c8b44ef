#include "context/tracker.h"

#include "analytics/tracker.h"

namespace cs = corvex::sensors;

void reportView(const std::string& name, const std::string& aname)
{
    cs::SensorsTracker* tracker = cs::SensorsTracker::getInstance();
    if (!tracker)
        return;
    cs::CxEventView view;
    view.aname = aname;
    view.name = name;
    tracker->trackView(view, cs::CxContextProperties());
}

void reportTaskResult(const std::string& aname, const std::string& name, float elapsedSeconds,
                      int result, const std::string& reason)
{
    cs::SensorsTracker* tracker = cs::SensorsTracker::getInstance();
    if (!tracker)
        return;
    cs::CxEventTask task;
    task.aname = aname;
    task.name = name;
    task.reason = reason;
    task.elapsed = std::make_shared<float>(elapsedSeconds);
    task.result = std::make_shared<cs::CxResult>(static_cast<cs::CxResult>(result));
    tracker->trackTask(task, cs::CxContextProperties());
}

void reportTask(const std::string& name, float elapsedSeconds, int result,
                const std::string& reason)
{
    reportTaskResult(std::string(), name, elapsedSeconds, result, reason);
}

void reportFile(const std::string& extension, float sizeBytes, int result)
{
    cs::SensorsTracker* tracker = cs::SensorsTracker::getInstance();
    if (!tracker)
        return;
    cs::CxEventFile file;
    file.aname = currentFunction() + "_打开文件";
    file.name = file.aname;
    file.io = std::make_shared<cs::CxEventFile::IO>(cs::CxEventFile::Input);
    file.ext = extension;
    file.size = std::make_shared<float>(sizeBytes);
    file.result = std::make_shared<cs::CxResult>(static_cast<cs::CxResult>(result));
    tracker->trackFile(file, cs::CxContextProperties());
}

void reportLogin(const std::shared_ptr<cs::CxUser>& user)
{
    cs::SensorsTracker* tracker = cs::SensorsTracker::getInstance();
    if (!tracker || !user)
        return;
    tracker->trackLogin(*user, true, std::string(), cs::CxContextProperties());
}

void logMessage(const QString&) {}

void logMessage(const QStringList&) {}
