#pragma once
// Runs a copy of an earlier installation's uninstaller silently against its folder.

#include "Notify.h"
#include "PackageOutput.h"
#include "Utils.h"

#include <filesystem>
#include <string>

class CUninstallTask
{
public:
    CUninstallTask(NotifyCallback callback, std::filesystem::path uninstallerPath,
                   std::string oldInstallDir);
    ~CUninstallTask(); // ends a running uninstaller and joins the worker

    void Start();
    std::string BuildCommandLine() const;

private:
    void ThreadProc();
    int ParseLine(const std::string& line);

    NotifyCallback m_callback;
    std::string m_commandLine;
    std::filesystem::path m_uninstallerPath;
    std::string m_oldInstallDir;
    unsigned m_codePage = Utils::kCodePageAnsi;
    PackageOutput::RunningChild m_child;
    Utils::WorkerSlot m_worker;
};
