#include "CInstallTask.h"

#include "InstallerConfig.h"

#include <platform/pathtext.h>

#include <cstdio>

using PackageOutput::Key;

CInstallTask::CInstallTask(NotifyCallback callback, std::filesystem::path packagePath,
                           std::string installDir, bool dsc, bool ssc, bool adminact)
    : m_callback(std::move(callback)), m_packagePath(std::move(packagePath)),
      m_installDir(std::move(installDir)), m_ssc(ssc), m_dsc(dsc), m_adminact(adminact)
{}

CInstallTask::~CInstallTask()
{
    m_child.Stop();
    m_worker.Stop();
}

void CInstallTask::SetOptions(std::filesystem::path packagePath, std::string installDir, bool dsc,
                              bool ssc, bool adminact, bool authorizationact)
{
    m_packagePath = std::move(packagePath);
    m_installDir = std::move(installDir);
    m_dsc = dsc;
    m_ssc = ssc;
    m_adminact = adminact;
    m_authorizationact = authorizationact;
}

std::string CInstallTask::BuildCommandLine() const
{
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    std::string line = "\"" + platform::pathtext::toUtf8(m_packagePath) + "\"";
    line += " /S -console=show -version=1.0.0";
    line += std::string(" -adminact=") + flag(m_adminact);
    line += std::string(" -authorizationact=") + flag(m_authorizationact);
    line += std::string(" -dsc=") + flag(m_dsc);
    line += std::string(" -ssc=") + flag(m_ssc);
    const std::string& extra = InstallerConfig::get().InstCmd;
    if (!extra.empty())
        line += " " + extra;
    if (!m_installDir.empty()) {
        line += " " + PackageOutput::QuotedSwitch("-instdir=", m_installDir);
        line += " " + PackageOutput::TrailingSwitch("/D=", m_installDir);
    }
    return line;
}

void CInstallTask::Start()
{
    m_commandLine = BuildCommandLine();
    m_worker.Launch("ABDEF", [this] { ThreadProc(); });
}

int CInstallTask::ParseLine(const std::string& raw)
{
    const auto line = PackageOutput::Parse(Utils::ToUtf8(raw, m_codePage));
    if (!line)
        return 0;
    const std::string& rest = line->rest;
    switch (line->key) {
    case Key::Progress:
        m_callback(IST_CODE_PROGRESS, PackageOutput::ProgressValue(rest), "");
        return 0;
    case Key::InstPath:
        m_callback(IST_INFO_INST_PATH, 0.0, rest);
        return 0;
    case Key::State: {
        const std::string state = Utils::Trim(rest);
        if (state == "Success") {
            m_callback(INSTALL_SUCCESS, 0.0, "");
            return 1;
        }
        if (state == "Fail") {
            m_callback(IST_CODE_FAIL, 0.0, "安装包安装失败");
            return 1000;
        }
        return 0;
    }
    case Key::InstallVersion:
        std::sscanf(rest.c_str(), "%d.%d.%d", &m_installVersion[0], &m_installVersion[1],
                    &m_installVersion[2]);
        return 0;
    case Key::ExePath:
    case Key::StartExe:
        m_callback(IST_INFO_EXE_PATH, 0.0, rest);
        return 0;
    case Key::UninstExePath:
    case Key::UninstExe:
        m_callback(IST_INFO_UNINST_EXE, 0.0, rest);
        return 0;
    case Key::UninstEp:
        m_callback(IST_INFO_UNINST_EP, 0.0, rest);
        return 0;
    case Key::Error:
        m_callback(IST_CODE_FAIL, 1000.0, rest);
        return 1000;
    case Key::TopShowDetention:
        m_callback(IST_INFO_TOP_SHOW_DETENTION, PackageOutput::DetentionValue(rest), "");
        return 0;
    case Key::FinsihCloseDetention:
        m_callback(IST_INFO_FINISH_CLOSE_DETENTION, PackageOutput::DetentionValue(rest), "");
        return 0;
    case Key::StartUrl:
        m_callback(IST_INFO_START_URL, 0.0, rest);
        return 0;
    case Key::StartupStyle:
        m_callback(IST_INFO_STARTUP_STYLE, PackageOutput::StartupStyleValue(rest), "");
        return 0;
    case Key::Encode: {
        const std::string encoding = Utils::Trim(rest);
        if (encoding == "UTF8")
            m_codePage = Utils::kCodePageUtf8;
        else if (encoding == "ACP")
            m_codePage = Utils::kCodePageAnsi;
        else
            m_codePage = static_cast<unsigned>(Utils::ReadLong(encoding).value_or(0));
        return 0;
    }
    case Key::Message:
        m_callback(IST_INFO_MESSAGE, 0.0, rest);
        return 0;
    }
    return 0;
}

void CInstallTask::ThreadProc()
{
    m_callback(IST_CODE_START, 0.0, "");
    m_callback(IST_CODE_PROGRESS, 0.0, "");
    const auto run = m_child.RunToVerdict(
        m_commandLine, [this](const std::string& line) { return ParseLine(line); });
    if (!run) {
        m_callback(IST_CODE_FAIL, 2.0, "");
        return;
    }
    if (run->verdict != 0)
        return;
    // Without a verdict only a clean exit counts as success.
    const platform::ChildProcess::Exit& exit = run->exit;
    if (exit.normal && exit.code == 0)
        m_callback(INSTALL_SUCCESS, 1.0, "");
    else
        m_callback(IST_CODE_FAIL, exit.normal ? exit.code : -1.0, "安装包安装失败");
}
