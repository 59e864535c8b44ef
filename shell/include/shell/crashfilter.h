#pragma once

// The process-wide crash filter: reports the crash to the tracker when one exists, on the
// faulting thread, after which the process ends without the system's error dialog.
void crashFilter(const char* faultName);
