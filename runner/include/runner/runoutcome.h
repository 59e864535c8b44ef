#pragma once
// How a converter run ended, and whether that end counts as done.

#include "runner/commandlines.h"

#include <QString>

namespace runner {

enum class ProcessOutcome
{
    Exited,       // ended by itself with an exit code
    Crashed,      // died of a signal or was killed
    FailedToStart // never ran
};

struct ProcessEnd
{
    ProcessOutcome outcome = ProcessOutcome::FailedToStart;
    int exitCode = -1;
};

// True when the converter's end counts as success in `mode`. `pdfKind` is set for ZID to PDF,
// whose converter also reports success with exit code 2.
bool endedWell(PollMode mode, bool pdfKind, const ProcessEnd& end);

// True when the run left its result: a file that is not empty, or, for a folder, a folder that
// holds a file that is not empty.
bool resultPresent(const QString& path, bool isFolder);

} // namespace runner
