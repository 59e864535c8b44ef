#pragma once
// Window tests run in a program folder of their own: the settings files live beside the
// program, so each test re-runs itself from a fresh folder holding a hard link to the test
// binary, with its own home and temporary folder (the instance lock and the hand-off block
// are keyed by the temporary folder). Nothing then meets another test or a running Plotwise.

#include <QDir>
#include <QString>

namespace scratch {

// True inside the re-run copy.
bool active();

// The scratch program folder of the re-run copy.
QDir programFolder();

// Re-runs the current test in a fresh scratch folder and reports its outcome as this test's.
void rerunCurrentTest();

// Writes `bytes` to `name` in the program folder.
void writeProgramFile(const QString& name, const QByteArray& bytes);

} // namespace scratch

// Put first in a test body: the body then runs only inside the scratch copy.
#define RUN_IN_SCRATCH_PROGRAM_FOLDER()                                                            \
    do {                                                                                           \
        if (!scratch::active()) {                                                                  \
            scratch::rerunCurrentTest();                                                           \
            return;                                                                                \
        }                                                                                          \
    } while (false)
