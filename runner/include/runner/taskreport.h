#pragma once
// The task event that ends every converter run: what the tracker is told, worked out from
// the run's end and the values that the option panels keep in the application context.

#include <QMetaType>
#include <QString>

namespace runner {

enum class TaskResult : int
{
    Success = 0,
    Cancelled = 1,
    Failed = 2
};

// One ended or stopped run, as the job thread sees it.
struct TaskEvent
{
    int mode = 0;
    double seconds = 0;
    TaskResult result = TaskResult::Failed;
};

// The application context's values that name the conversion.
struct TaskNaming
{
    QString currentFunction;
    QString sourceVersion;
    QString targetFormat; // as it stands before the run's end
    QString versionTargetFormat;
    QString imageTargetFormat;
    QString pdfToCadTargetFormat;
};

struct TaskReport
{
    QString aname;          // the current function
    QString name;           // the conversion pair, or "启动时间" for a stopped run
    QString targetFormat;   // the context's new target format
    QString conversionPair; // the context's new conversion pair
    double seconds = 0;
    TaskResult result = TaskResult::Failed;
    QString reason;
};

TaskReport describeTask(const TaskEvent& event, const TaskNaming& naming);

} // namespace runner

Q_DECLARE_METATYPE(runner::TaskEvent)
