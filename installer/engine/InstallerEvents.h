#pragma once
// The installer's usage events: the tracker made from the installer's configuration, and
// the task, click, view and crash events it sends. Every report does nothing while usage
// analytics are off or no tracker exists. Callable from any thread.

#include <map>
#include <string>

using LabelMap = std::map<std::string, std::string>;

void createInstallerTracker();
void destroyInstallerTracker();

void reportTaskEvent(const std::string& name, float elapsed, const std::string& reason,
                     LabelMap labels);
void reportClickEvent(LabelMap labels, const std::string& name);
void reportInstallingView(LabelMap labels);
void reportCrashEvent();
