#pragma once
// Runs the downloaded setup package silently and turns its output lines into notifications.

#include "Notify.h"
#include "PackageOutput.h"
#include "Utils.h"

#include <filesystem>
#include <string>

class CInstallTask
{
public:
    CInstallTask(NotifyCallback callback, std::filesystem::path packagePath, std::string installDir,
                 bool dsc, bool ssc, bool adminact);
    ~CInstallTask(); // ends a running package and joins the worker

    // Set before every start, on the thread that starts the download.
    void SetOptions(std::filesystem::path packagePath, std::string installDir, bool dsc, bool ssc,
                    bool adminact, bool authorizationact);
    void Start();
    std::string BuildCommandLine() const;

private:
    void ThreadProc();
    // Sends the line's notification; the verdict it gives: 0 none, 1 success, 1000 failure.
    int ParseLine(const std::string& line);

    NotifyCallback m_callback;
    std::filesystem::path m_packagePath;
    std::string m_installDir;
    std::string m_commandLine;
    bool m_ssc;
    bool m_dsc;
    bool m_adminact;
    bool m_authorizationact = true;
    unsigned m_codePage = Utils::kCodePageAnsi;
    int m_installVersion[3] = {0, 0, 0};
    PackageOutput::RunningChild m_child;
    Utils::WorkerSlot m_worker;
};
