#include "runner/taskreport.h"

#include "runner/commandlines.h"

namespace runner {

TaskReport describeTask(const TaskEvent& event, const TaskNaming& naming)
{
    TaskReport report;
    report.aname = naming.currentFunction;
    report.seconds = event.seconds;
    report.result = event.result;
    report.targetFormat = naming.targetFormat;
    report.conversionPair = naming.sourceVersion + QStringLiteral("_to_") + naming.targetFormat;
    if (event.result == TaskResult::Cancelled) {
        report.name = QStringLiteral("启动时间");
        return report;
    }

    switch (static_cast<PollMode>(event.mode)) {
    case PollMode::Steps:
        report.targetFormat = naming.versionTargetFormat;
        break;
    case PollMode::OutputSize:
        if (naming.currentFunction == QStringLiteral("CAD转PDF"))
            report.targetFormat = QStringLiteral("pdf");
        else if (naming.currentFunction == QStringLiteral("PDF转CAD"))
            report.targetFormat = naming.pdfToCadTargetFormat;
        else
            report.targetFormat = naming.imageTargetFormat;
        break;
    case PollMode::DwgDxfSteps:
        report.targetFormat = naming.sourceVersion == QLatin1String("dxf") ? QStringLiteral("dwg")
                                                                           : QStringLiteral("dxf");
        break;
    default:
        break;
    }
    if (naming.currentFunction == QStringLiteral("CAD转DWF"))
        report.targetFormat = QStringLiteral("dwf");
    report.reason = event.result == TaskResult::Success
                        ? QStringLiteral("转换成功")
                        : QStringLiteral("源文件格式错误/版本不支持");
    report.conversionPair = naming.sourceVersion + QStringLiteral("_to_") + report.targetFormat;
    report.name = report.conversionPair;
    return report;
}

} // namespace runner
