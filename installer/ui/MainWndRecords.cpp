// The install records that the window leaves behind, and the start of the installed program.
#include "MainWnd.h"

#include <common/installrecord.h>
#include <platform/calendar.h>
#include <platform/folders.h>
#include <platform/pathtext.h>
#include <platform/profile.h>
#include <platform/shellopen.h>

#include <QEventLoop>
#include <QTimer>

#include <climits>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path toPath(const QString& text)
{
    return fs::path(text.toStdU16String());
}

} // namespace

void CMainWnd::ReadInstallRegistry()
{
    m_recordedInstallPath.clear();
    m_recordedUninstallEp.clear();
    std::string value;
    if (Utils::ReadRegString("InstallPath", value))
        m_recordedInstallPath = QString::fromStdString(value);
    if (Utils::ReadRegString("UnInstallEp", value))
        m_recordedUninstallEp = QString::fromStdString(value);
    if (m_recordedUninstallEp.isEmpty() && !m_recordedInstallPath.isEmpty())
        m_recordedUninstallEp = QString::fromStdString(
            platform::pathtext::toUtf8(toPath(m_recordedInstallPath) / "uninst.ep"));
}

void CMainWnd::WriteInstallRegistry()
{
    Utils::WriteRegString("InstallPath", m_installDir.toStdString());
    if (m_uninstallEpPath.isEmpty())
        m_uninstallEpPath =
            QString::fromStdString(platform::pathtext::toUtf8(toPath(m_installDir) / "uninst.ep"));
    std::error_code error;
    if (fs::exists(toPath(m_uninstallEpPath), error))
        Utils::WriteRegString("UnInstallEp", m_uninstallEpPath.toStdString());
}

QString CMainWnd::GetAnalyticsDataDir()
{
    const fs::path base = platform::folders::known(platform::folders::Known::RoamingAppData);
    return QString::fromStdString(platform::pathtext::toUtf8(base / "CorvexData" / "MlPlotwise"));
}

void CMainWnd::WriteSetIni()
{
    const InstallRecord record = InstallRecord::inFolder(toPath(m_installDir));
    record.writeInstall(platform::pathtext::toUtf8(platform::folders::executablePath().filename()),
                        "Plotwise", Utils::NewDeviceId());

    const fs::path analytics = toPath(GetAnalyticsDataDir());
    if (!Utils::CreateDirectories(analytics))
        return;
    const fs::path identity = analytics / "ZOZazurerIreraviza.ini";
    record.writeAnalyticsFile(platform::pathtext::toUtf8(identity));
    const std::time_t now = std::time(nullptr);
    const std::tm local = platform::calendar::localTime(now);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    platform::profile::writeString(identity, "Init", "UpdateTime", stamp);
}

void CMainWnd::OnInstallSucceeded()
{
    WriteInstallRegistry();
    WriteSetIni();
    if (m_startupStyle == 1)
        RunProgram();
    // A timer period beyond the longest the system keeps is shortened to it (24.8 days).
    const auto period = [](unsigned milliseconds) {
        return static_cast<int>(std::min<unsigned>(milliseconds, INT_MAX));
    };
    if (m_topShowDetention != 0)
        SetTimer(10, period(m_topShowDetention));
    if (m_finishCloseDetention != 0)
        SetTimer(11, period(m_finishCloseDetention));
}

void CMainWnd::RunProgram()
{
    if (m_startUrl.size() > 5)
        platform::shell::open(m_startUrl.toStdString(), {}, platform::shell::Show::Maximized);
    std::error_code error;
    if (!m_exePath.isEmpty() && fs::exists(toPath(m_exePath), error)) {
        // Lets the window finish drawing the finished page before the program appears.
        QEventLoop pump;
        QTimer::singleShot(100, &pump, &QEventLoop::quit);
        pump.exec();
        platform::shell::open(m_exePath.toStdString());
    }
}
