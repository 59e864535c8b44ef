#pragma once
// The tracker facade: one call per usage event that the windows report. Each fills the
// tracker's event record and hands it over; with no tracker (not yet created, or destroyed
// at close) every call returns without effect. Texts are UTF-8. Used on the GUI thread.
// The click report and the current function live in units of their own, so that a program
// that brings its own version of one of them links without the rest of the facade's.

#include <QStringList>

#include <memory>
#include <string>

namespace corvex::sensors {
struct CxUser;
}

// Results are the tracker's: 0 success, 1 cancelled, 2 fail, 3 unknown.
void reportClick(const std::string& title, const std::string& module, const std::string& name,
                 const std::string& aname);
void reportView(const std::string& name, const std::string& aname);
void reportTask(const std::string& name, float elapsedSeconds, int result,
                const std::string& reason);
void reportTaskResult(const std::string& aname, const std::string& name, float elapsedSeconds,
                      int result, const std::string& reason);
// An input file of the current function, named after it.
void reportFile(const std::string& extension, float sizeBytes, int result);
void reportLogin(const std::shared_ptr<corvex::sensors::CxUser>& user);

// The conversion kind last chosen in the side bar: the title of click events and the stem of
// file-event names. Initially "CAD版本转换".
void setCurrentFunction(const std::string& name);
std::string currentFunction();

// Hooks for diagnostic texts; they keep nothing.
void logMessage(const QString& text);
void logMessage(const QStringList& texts);
