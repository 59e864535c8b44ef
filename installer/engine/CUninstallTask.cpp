#include "CUninstallTask.h"

#include <platform/pathtext.h>

#include <system_error>

using PackageOutput::Key;

CUninstallTask::CUninstallTask(NotifyCallback callback, std::filesystem::path uninstallerPath,
                               std::string oldInstallDir)
    : m_callback(std::move(callback)), m_uninstallerPath(std::move(uninstallerPath)),
      m_oldInstallDir(std::move(oldInstallDir))
{}

CUninstallTask::~CUninstallTask()
{
    m_child.Stop();
    m_worker.Stop();
}

std::string CUninstallTask::BuildCommandLine() const
{
    std::string user;
    const bool accountIsAdmin = Utils::GetConsoleUserName(user) && Utils::IsConsoleUserAdmin(user);
    std::string line = "\"" + platform::pathtext::toUtf8(m_uninstallerPath) + "\" /S";
    line += std::string(" -adminact=") + (accountIsAdmin ? "true" : "false");
    line += std::string(" -authorizationact=") + (Utils::IsProcessAdmin() ? "true" : "false");
    line += " -console=show";
    line += " " + PackageOutput::TrailingSwitch("_?=", m_oldInstallDir);
    return line;
}

void CUninstallTask::Start()
{
    m_commandLine = BuildCommandLine();
    m_worker.Launch("UnInstaller", [this] { ThreadProc(); });
}

int CUninstallTask::ParseLine(const std::string& raw)
{
    const auto line = PackageOutput::Parse(Utils::ToUtf8(raw, m_codePage));
    if (!line)
        return 0;
    switch (line->key) {
    case Key::Progress:
        m_callback(UNIST_CODE_PROGRESS, PackageOutput::ProgressValue(line->rest), "");
        return 0;
    case Key::Error:
        m_callback(UNIST_CODE_ERROR, 0.0, line->rest);
        return 1000;
    case Key::State: {
        const std::string state = Utils::Trim(line->rest);
        if (state == "Success") {
            m_callback(UNIST_CODE_SUCCESS, 0.0, "");
            return 1;
        }
        if (state == "Fail") {
            m_callback(UNIST_CODE_ERROR, 0.0, "安装包卸载失败");
            return 1000;
        }
        return 0;
    }
    case Key::Encode:
        m_codePage =
            Utils::Trim(line->rest) == "UTF8" ? Utils::kCodePageUtf8 : Utils::kCodePageAnsi;
        return 0;
    default:
        return 0;
    }
}

void CUninstallTask::ThreadProc()
{
    std::error_code error;
    if (!std::filesystem::exists(m_uninstallerPath, error)) {
        m_callback(UNIST_CODE_FAIL, 1.0, "可执行卸载文件不存在");
        return;
    }
    m_callback(UNIST_CODE_PROGRESS, 0.0, "");
    const auto run = m_child.RunToVerdict(
        m_commandLine, [this](const std::string& line) { return ParseLine(line); });
    if (!run) {
        m_callback(UNIST_CODE_FAIL, 2.0, "");
        return;
    }
    // The first verdict is the run's one outcome: a later success line must not start a
    // second download, a later error must not undo one that has begun.
    if (run->verdict != 0)
        return;
    const platform::ChildProcess::Exit& exit = run->exit;
    if (exit.normal && exit.code == 0)
        m_callback(UNIST_CODE_SUCCESS, 1.0, "");
    else
        m_callback(UNIST_CODE_ERROR, 0.0, "安装包卸载失败");
}
