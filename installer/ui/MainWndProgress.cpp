// The progress page: what the window does with each notification of the controller.
#include "MainWnd.h"

#include <CDownloadInstaller.h>
#include <InstallerConfig.h>
#include <InstallerEvents.h>
#include <Notify.h>
#include <ProgressDisplay.h>
#include <Skin.h>

#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr char kCaption[] = "温馨提示";
constexpr char kRunningMessage[] = "安装程序检测到Plotwise\r\n正在运行，请退出程序后再安装";
// A failure report is formatted into a text of 200 characters, the terminator included.
constexpr std::size_t kReportCharacters = 199;
} // namespace

void CMainWnd::OnControllerMessage(const ControllerEvent& event)
{
    const double scale = InstallerConfig::get().DownloadScale;
    const QString text = QString::fromStdString(event.text);
    switch (event.code) {
    case DL_CODE_START:
        if (!m_downloaderStartedSent) {
            m_downloaderStartedSent = true;
            m_abValue = QString::fromStdString(InstallerConfig::get().abGroup);
            Send("task", "下载器启动");
        }
        m_downloadTimer.Start();
        Send("task", "开始下载大包");
        break;
    case DL_CODE_PROGRESS:
        ShowProgress(ProgressDisplay::DownloadPercent(event.value, scale));
        break;
    case DOWNLOAD_SUCCESS:
        reportTaskEvent("大包下载完毕", m_downloadTimer.Elapsed(), "",
                        {{"AB", m_abValue.toStdString()}});
        break;
    case DL_CODE_FAIL:
        OnDownloadFailed(event);
        break;
    case DL_CODE_MD5_MISMATCH:
        ReportFailure(event, true);
        break;
    case IST_CODE_START:
        WriteSetIni();
        break;
    case IST_CODE_PROGRESS:
        m_installFraction = ProgressDisplay::NextInstallFraction(m_installFraction, event.value);
        ShowProgress(ProgressDisplay::InstallPercent(m_installFraction, scale));
        break;
    case INSTALL_SUCCESS: {
        Send("task", "安装成功");
        if (m_installPrg) {
            m_installPrg->SetValue(100);
            if (!kit::Skin::instance().item("res\\mainWnd\\installPrg3.png").isEmpty())
                m_installPrg->SetForeImage("res\\mainWnd\\installPrg3.png");
        }
        SelectPage(3);
        OnInstallSucceeded();
        break;
    }
    case IST_CODE_FAIL:
        OnInstallFailed(event);
        break;
    case IST_INFO_INST_PATH:
        m_installDir = text;
        break;
    case IST_INFO_EXE_PATH:
        m_exePath = text;
        break;
    case IST_INFO_UNINST_EP:
        m_uninstallEpPath = text;
        break;
    case IST_INFO_START_URL:
        m_startUrl = text;
        break;
    case IST_INFO_STARTUP_STYLE:
        m_startupStyle = static_cast<int>(event.value);
        break;
    case IST_INFO_TOP_SHOW_DETENTION:
        m_topShowDetention = static_cast<unsigned>(event.value);
        break;
    case IST_INFO_FINISH_CLOSE_DETENTION:
        m_finishCloseDetention = static_cast<unsigned>(event.value);
        break;
    case IST_INFO_MESSAGE: {
        const QString caption = "消息";
        ShowBox("MessageBox1Wnd.xml", &caption, &text);
        break;
    }
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR: {
        const QString caption = kCaption, message = kRunningMessage;
        ShowBox("MessageBox1Wnd.xml", &caption, &message);
        SelectPage(m_savedPage);
        if (m_hasPreviousInstall)
            Close(1);
        break;
    }
    default:
        break;
    }
}

void CMainWnd::ShowProgress(int percent)
{
    const std::string custom =
        m_progressLb ? m_progressLb->userData().toStdString() : std::string();
    const std::string text =
        ProgressDisplay::ProgressText(percent, m_downloadTimer.Elapsed(), custom);
    if (m_progressLb)
        m_progressLb->SetText(QString::fromStdString(text));
    if (m_installPrg)
        m_installPrg->SetValue(percent);
}

void CMainWnd::OnDownloadFailed(const ControllerEvent& event)
{
    ReportDownloadFailure(event);
    const int result = ShowBox("NetworkTipWnd.xml", nullptr, nullptr);
    if (result == kit::CMessageBoxWnd::CancelResult) {
        if (m_hasPreviousInstall)
            Close(1);
    } else if (result == kit::CMessageBoxWnd::OkResult) {
        if (m_savedPage == 0)
            StartInstall(GetDefaultInstallDir(), true, true);
        else if (m_savedPage == 1)
            StartInstall(GetCustomInstallDir(), m_createDSCb && m_createDSCb->IsSelected(),
                         m_createQSCb && m_createQSCb->IsSelected());
    }
    // A retry that passed its checks opens the progress page again once its "install"
    // notification is handled, after this.
    SelectPage(m_savedPage);
}

void CMainWnd::OnInstallFailed(const ControllerEvent& event)
{
    ReportFailure(event, false);
    const QString caption = kCaption;
    const QString text =
        event.text.empty() ? QString("安装失败") : QString::fromStdString(event.text);
    ShowBox("MessageBox2Wnd.xml", &caption, &text);
    if (m_installPrg && m_installPrg->GetValue() >= 70) {
        if (m_progressLb)
            m_progressLb->SetText("正在安装中:0%，请稍候...");
        m_installPrg->SetValue(0);
    }
    SelectPage(0);
}

void CMainWnd::ReportDownloadFailure(const ControllerEvent& event)
{
    const fs::path package = m_controller->GetPackagePath();
    const std::uint32_t network = Utils::CheckNetwork();

    std::error_code error;
    bool writable = !fs::exists(package, error) || fs::remove(package, error);
    if (writable) {
        std::ofstream probe(package, std::ios::binary | std::ios::trunc);
        writable = static_cast<bool>(probe);
        probe.close();
        fs::remove(package, error);
    }
    Utils::HardDiskManager disk;
    const double freeGb = disk.CheckFreeSpace(package.parent_path())
                              ? static_cast<double>(disk.freeBytesAvailable) / 1073741824.0
                              : 0.0;
    char reason[2400];
    std::snprintf(
        reason, sizeof reason,
        "1.code=%ld；2.msg=%s；3.缓存磁盘容量=%.2fG；4.缓存读写权限=%s；5.服务器连接状态code=%d",
        static_cast<long>(event.value), event.text.c_str(), freeGb, writable ? "可读" : "无权限",
        static_cast<int>(network));
    reportTaskEvent("下载失败原因", 0.0f, Utils::LimitCharacters(reason, kReportCharacters),
                    {{"AB", m_abValue.toStdString()}});
}

void CMainWnd::ReportFailure(const ControllerEvent& event, bool download)
{
    char reason[2400];
    std::snprintf(reason, sizeof reason, ":1.code=%ld；2.msg=%s", static_cast<long>(event.value),
                  event.text.c_str());
    reportTaskEvent(download ? "下载失败原因" : "安装失败原因", 0.0f,
                    Utils::LimitCharacters(reason, kReportCharacters),
                    {{"AB", m_abValue.toStdString()}});
}
