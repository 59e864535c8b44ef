#include "runner/runoutcome.h"

#include <QDirIterator>
#include <QFileInfo>

namespace runner {

bool endedWell(PollMode mode, bool pdfKind, const ProcessEnd& end)
{
    if (end.outcome != ProcessOutcome::Exited)
        return false;
    const int code = end.exitCode;
    switch (mode) {
    case PollMode::OutputSize:
        return code == 0 || (pdfKind && code == 2);
    case PollMode::PageRenderer:
        return code == 0 || code == 2;
    case PollMode::VersionStep:
        return code == 0 || code == 1 || code == 2;
    default: // the step modes
        return code == 0 || code == 2;
    }
}

bool resultPresent(const QString& path, bool isFolder)
{
    if (path.isEmpty())
        return false;
    if (!isFolder) {
        const QFileInfo info(path);
        return info.isFile() && info.size() > 0;
    }
    QDirIterator files(path, QDir::Files | QDir::NoSymLinks);
    while (files.hasNext()) {
        files.next();
        if (files.fileInfo().size() > 0)
            return true;
    }
    return false;
}

} // namespace runner
