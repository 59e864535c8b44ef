#include "runner/jobtracking.h"

#include "context/appcontext.h"
#include "context/tracker.h"

#include <platform/clock.h>

#include <QDebug>

namespace runner {

void publishTaskEvent(const TaskEvent& event)
{
    AppContext* context = AppContext::instance();
    TaskNaming naming;
    naming.currentFunction = QString::fromStdString(currentFunction());
    naming.sourceVersion = context->sourceVersion;
    naming.targetFormat = context->targetFormat;
    naming.versionTargetFormat = context->versionTargetFormat;
    naming.imageTargetFormat = context->imageTargetFormat;
    naming.pdfToCadTargetFormat = context->pdfToCadTargetFormat;
    const TaskReport report = describeTask(event, naming);
    if (event.result != TaskResult::Cancelled) {
        context->targetFormat = report.targetFormat;
        context->conversionPair = report.conversionPair;
        qDebug() << report.conversionPair;
    }
    reportTaskResult(report.aname.toStdString(), report.name.toStdString(),
                     static_cast<float>(report.seconds), static_cast<int>(report.result),
                     report.reason.toStdString());
}

void noteJobStart()
{
    AppContext::instance()->jobStartTick = platform::clock::tickCount();
}

} // namespace runner
