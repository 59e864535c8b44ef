#include "MainWnd.h"

#include <CDownloadInstaller.h>
#include <InstallerConfig.h>
#include <InstallerEvents.h>
#include <Skin.h>
#include <common/installrecord.h>
#include <common/servicesettings.h>
#include <platform/folders.h>
#include <platform/pathtext.h>
#include <platform/processlist.h>
#include <platform/shellopen.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

namespace fs = std::filesystem;

const QEvent::Type ControllerEvent::kType =
    static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 1000));

namespace {

constexpr char kRunningMessage[] = "安装程序检测到Plotwise\r\n正在运行，请退出程序后再安装";
constexpr char kCaption[] = "温馨提示";
constexpr char kInstallFolderName[] = "MlPlotwise";
constexpr int kTopShowTimer = 10;
constexpr int kFinishCloseTimer = 11;

// The installed program's file name, after the product's name.
QString productExecutable()
{
    return QString::fromStdString(
        platform::processlist::executableFileName(InstallerConfig::get().appName));
}

QString redirectUrl(const char* path)
{
    const services::ServiceUrl url =
        services::ServiceSettings::current().url(services::Host::Redirect, path);
    return QString::fromStdString(url.url);
}

fs::path toPath(const QString& text)
{
    return fs::path(text.toStdU16String());
}

QString joined(const QString& folder, const QString& name)
{
    return QString::fromStdString(platform::pathtext::toUtf8(toPath(folder) / toPath(name)));
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// The folder picker opens at the nearest folder of `path` that exists, else at home.
QString nearestExistingFolder(const QString& path)
{
    if (path.isEmpty())
        return QDir::homePath();
    QFileInfo info(path);
    while (!info.isDir() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    return info.isDir() ? info.absoluteFilePath() : QDir::homePath();
}

} // namespace

CMainWnd::CMainWnd()
    : kit::CDuiFrame({4, 147, QString(), "MainWnd.xml", "MainWnd"}),
      m_startUrl(redirectUrl("/redirect/ver1/plotwise/help/1.0/installer/123456"))
{}

CMainWnd::~CMainWnd()
{
    // Every worker is stopped and joined while the window they post to still exists.
    m_controller.reset();
    m_networkThread.reset();
}

void CMainWnd::PostControllerEvent(int code, double value, const std::string& text)
{
    QCoreApplication::postEvent(this, new ControllerEvent(code, value, text));
}

kit::Control* CMainWnd::CreateControl(const QString& className)
{
    if (className.compare("SequenceButton", Qt::CaseInsensitive) == 0)
        return new kit::CSequenceButtonUI;
    if (className.compare("SequenceLabel", Qt::CaseInsensitive) == 0)
        return new kit::CSequenceLabelUI;
    return nullptr;
}

int CMainWnd::currentPage() const
{
    return m_mainTabLt ? m_mainTabLt->GetCurSel() : -1;
}

void CMainWnd::Send(const char* kind, const std::string& name)
{
    const LabelMap labels{{"AB", m_abValue.toStdString()}};
    if (std::string(kind) == "click")
        reportClickEvent(labels, name);
    else if (std::string(kind) == "view")
        reportInstallingView(labels);
    else
        reportTaskEvent(name, 0.0f, "", labels);
}

kit::DuiFrameSettings CMainWnd::BoxSettings(const QString& layout) const
{
    QString className = layout;
    className.chop(4);
    return {4, 147, QString(), layout, className};
}

int CMainWnd::ShowBox(const QString& layout, const QString* caption, const QString* text)
{
    return kit::CMessageBoxWnd::Show(this, BoxSettings(layout), text, caption);
}

void CMainWnd::ShowRunningMessage()
{
    const QString caption = kCaption, text = kRunningMessage;
    ShowBox("MessageBox1Wnd.xml", &caption, &text);
}

void CMainWnd::InitWindow()
{
    kit::CDuiFrame::InitWindow();
    setWindowIcon(QIcon(kit::Skin::instance().image("res\\mainWnd\\logo.png")));

    m_winCtn = FindControl<kit::Container>("winCtn");
    m_titleTabLt = FindControl<kit::TabLayout>("titleTabLt");
    m_titleGrpCtn = FindControl<kit::Container>("titleGrpCtn");
    m_mainTabLt = FindControl<kit::TabLayout>("mainTabLt");
    m_backBtn = FindControl<kit::Button>("backBtn");
    m_defaultInstallBtn = FindControl<kit::CSequenceButtonUI>("defaultInstallBtn");
    m_customeInstallBtn = FindControl<kit::CSequenceButtonUI>("customeInstallBtn");
    m_treatyCb = FindControl<kit::Option>("treatyCb");
    m_treatyBtn = FindControl<kit::Option>("treatyBtn");
    m_customeBtn = FindControl<kit::Button>("customeBtn");
    m_installDirEdit = FindControl<kit::Edit>("installDirEdit");
    m_createDSCb = FindControl<kit::Option>("createDSCb");
    m_createQSCb = FindControl<kit::Option>("createQSCb");
    m_progressAnLb = FindControl<kit::CSequenceLabelUI>("progressAnLb");
    m_finishedLbl = FindControl<kit::CSequenceLabelUI>("finishedLbl");
    m_progressLb = FindControl<kit::Label>("progressLb");
    m_installPrg = FindControl<kit::Progress>("installPrg");

    m_controller = std::make_unique<CDownloadInstaller>(
        [this](int code, double value, const std::string& text) {
            PostControllerEvent(code, value, text);
        },
        "", "", "", true, true, true);

    ReadInstallRegistry();
    m_hasPreviousInstall = !m_recordedInstallPath.isEmpty();
    if (m_installDirEdit)
        m_installDirEdit->SetText(GetDefaultInstallDir());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    OnTabSelect();

    if (m_hasPreviousInstall) {
        // The tip about the earlier installation comes once the window is up.
        QTimer::singleShot(0, this, [this] {
            if (FindRunningProcess(productExecutable())) {
                ShowRunningMessage();
                Close(1);
                return;
            }
            const int result = ShowBox("InstalledPathTipWnd.xml", nullptr, nullptr);
            if (result == kit::CMessageBoxWnd::CancelResult) {
                m_exePath = joined(m_recordedInstallPath, productExecutable());
                platform::shell::open(m_exePath.toStdString(), toPath(m_recordedInstallPath));
                Close(1);
            } else if (result == kit::CMessageBoxWnd::OkResult) {
                StartInstall(m_recordedInstallPath, true, true);
            } else {
                Close(1);
            }
        });
    }
}

bool CMainWnd::StartInstall(const QString& folder, bool desktopShortcut, bool quickLaunchShortcut)
{
    if (FindRunningProcess(QString::fromStdString(CDownloadInstaller::UninstallerCopyName()))) {
        ShowRunningMessage();
        if (m_hasPreviousInstall)
            Close(1);
        return false;
    }
    if (FindRunningProcess(productExecutable())) {
        ShowRunningMessage();
        Close(1);
        return false;
    }
    if (m_customeInstallBtn)
        m_customeInstallBtn->setEnabled(false);

    const QString caption = kCaption;
    // A quote cannot be part of a folder name that the package is given on its command line.
    if (folder.isEmpty() || folder.contains('"') || !Utils::CreateDirectories(toPath(folder))) {
        const QString text = "无效路径";
        ShowBox("MessageBox2Wnd.xml", &caption, &text);
        RaiseNotify("install", 0, false);
        return false;
    }
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(toPath(folder));
    if (static_cast<double>(disk.freeBytesAvailable) / 1073741824.0 < 1.0) {
        const QString text = "当前磁盘剩余空间低于1GB，请修改安装路径";
        ShowBox("MessageBox2Wnd.xml", &caption, &text);
        RaiseNotify("install", 0, false);
        return false;
    }

    m_installDir = folder;
    const QString oldUninstaller = IsOverrideRefused(folder) ? QString() : m_recordedUninstallEp;
    m_controller->SetOptions(InstallerConfig::get().DownloadUrl,
                             m_recordedInstallPath.toStdString(), oldUninstaller.toStdString(),
                             folder.toStdString(), desktopShortcut, quickLaunchShortcut,
                             m_accountIsAdmin, m_processIsAdmin);
    if (InstallerConfig::get().IsCheckNet) {
        m_networkThread.reset();
        m_networkThread = std::make_unique<Utils::Thread>("ABDEF", [this] { NetworkCheckProc(); });
        m_networkThread->Resume();
    } else {
        RaiseNotify("install", 1, true);
    }
    return true;
}

void CMainWnd::NetworkCheckProc()
{
    const std::uint32_t result = Utils::CheckNetwork();
    // Only the window thread touches the window.
    QMetaObject::invokeMethod(
        this, [this, result] { RaiseNotify("checknet", static_cast<qintptr>(result), false); },
        Qt::QueuedConnection);
}

void CMainWnd::OnInstallNotify(bool ok)
{
    if (ok) {
        m_savedPage = currentPage();
        SelectPage(2);
        Send("view", "安装中");
        m_controller->Start();
    }
    if (m_customeInstallBtn)
        m_customeInstallBtn->setEnabled(true);
}

void CMainWnd::SelectPage(int page)
{
    if (m_mainTabLt)
        m_mainTabLt->SelectItem(page);
}

void CMainWnd::Notify(const QString& type, kit::Control* sender, qintptr wParam, qintptr lParam)
{
    if (type == "selectchanged") {
        if (sender == m_treatyCb && m_treatyCb) {
            if (m_treatyBtn)
                m_treatyBtn->Selected(m_treatyCb->IsSelected());
            if (m_customeBtn)
                m_customeBtn->setEnabled(m_treatyCb->IsSelected());
        } else if (sender == m_treatyBtn && m_treatyBtn && m_treatyCb) {
            m_treatyBtn->Selected(m_treatyCb->IsSelected());
        }
    } else if (type == "tabselect") {
        if (sender == m_mainTabLt)
            OnTabSelect();
    } else if (type == "checknet") {
        const bool connected = (static_cast<std::uint32_t>(wParam) >> 16) == 0;
        if (!connected) {
            const QString caption = kCaption, text = "当前网络环境较差，请在网络通畅时进行安装";
            ShowBox("MessageBox2Wnd.xml", &caption, &text);
        }
        RaiseNotify("install", connected ? 1 : 0, false);
    } else if (type == "install") {
        OnInstallNotify(wParam != 0);
    } else if (type == "timer" && sender == root()) {
        if (wParam == kTopShowTimer) {
            raise();
            activateWindow();
            KillTimer(kTopShowTimer);
        } else if (wParam == kFinishCloseTimer) {
            Close(1);
            KillTimer(kFinishCloseTimer);
        }
    }
    kit::CDuiFrame::Notify(type, sender, wParam, lParam);
}

void CMainWnd::OnTabSelect()
{
    const int page = currentPage();
    static const char* backgrounds[] = {"res\\mainWnd\\bg1.png", "res\\mainWnd\\bg2.png",
                                        "res\\mainWnd\\bg3.png", "res\\mainWnd\\bg4.png"};
    if (page >= 0 && page < 4 && m_winCtn)
        m_winCtn->SetBkImage(backgrounds[page]);
    if (m_titleTabLt && (page == 0 || page == 1))
        m_titleTabLt->SelectItem(1);
    if (m_titleTabLt && page == 3)
        m_titleTabLt->SelectItem(2);
    if (page == 2 && m_progressAnLb)
        m_progressAnLb->Start();
    if (page == 3) {
        if (m_progressAnLb)
            m_progressAnLb->Stop();
        if (m_finishedLbl)
            m_finishedLbl->Start();
    }
    if (m_titleGrpCtn)
        m_titleGrpCtn->setVisible(page != 2);
    if (m_backBtn)
        m_backBtn->setVisible(page == 1);
    emit pageSelected(page);
}

void CMainWnd::OnClick(kit::Control* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == "defaultInstallBtn") {
        Send("click", "立即安装");
        StartInstall(GetDefaultInstallDir(), true, true);
    } else if (name == "customeBtn") {
        Send("click", "自定义安装");
        SelectPage(1);
        if (m_customeInstallBtn)
            m_customeInstallBtn->setFocus();
    } else if (name == "treatyBtn") {
        const QString licence = redirectUrl("/redirect/ver1/plotwise/terms/1.0/installer/123456");
        platform::shell::open(licence.toStdString(), {}, platform::shell::Show::Maximized);
    } else if (name == "backBtn") {
        SelectPage(0);
    } else if (name == "chDirBtn") {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, "选择一个文件夹",
            nearestExistingFolder(m_installDirEdit ? m_installDirEdit->GetText().trimmed()
                                                   : QString()));
        if (!chosen.isEmpty() && m_installDirEdit)
            m_installDirEdit->SetText(QDir::toNativeSeparators(chosen));
    } else if (name == "customeInstallBtn") {
        Send("click", "自定义安装_立即安装");
        StartInstall(GetCustomInstallDir(), m_createDSCb && m_createDSCb->IsSelected(),
                     m_createQSCb && m_createQSCb->IsSelected());
    } else if (name == "openProduceBtn") {
        Send("click", "立即体验");
        if (m_startupStyle == 2)
            RunProgram();
        Close(1);
    } else if (name == "closebtn") {
        if (currentPage() == 3 ||
            ShowBox("ExitTipWnd.xml", nullptr, nullptr) == kit::CMessageBoxWnd::OkResult)
            Close(1);
    } else {
        kit::CDuiFrame::OnClick(sender);
    }
}

bool CMainWnd::CanClose() const
{
    return currentPage() != 2;
}

bool CMainWnd::event(QEvent* event)
{
    if (event->type() == ControllerEvent::kType) {
        OnControllerMessage(*static_cast<ControllerEvent*>(event));
        return true;
    }
    return kit::CDuiFrame::event(event);
}

QString CMainWnd::GetDefaultInstallDir()
{
    std::string user;
    Utils::GetConsoleUserName(user);
    m_accountIsAdmin = Utils::IsConsoleUserAdmin(user);
    m_processIsAdmin = Utils::IsProcessAdmin();
    std::error_code error;
    if (!m_recordedInstallPath.isEmpty() && fs::exists(toPath(m_recordedUninstallEp), error))
        return m_recordedInstallPath;
    const fs::path base =
        m_accountIsAdmin && m_processIsAdmin
            ? platform::folders::known(platform::folders::Known::RoamingAppData) / "corvex"
            : platform::folders::known(platform::folders::Known::ProgramFiles);
    return QString::fromStdString(platform::pathtext::toUtf8(base / kInstallFolderName));
}

bool CMainWnd::IsDefaultInstallDir(const QString& folder)
{
    return samePath(GetDefaultInstallDir(), folder);
}

QString CMainWnd::GetCustomInstallDir()
{
    const QString text = m_installDirEdit ? m_installDirEdit->GetText().trimmed() : QString();
    if (IsDefaultInstallDir(text))
        return GetDefaultInstallDir();
    if (text.isEmpty())
        return text;
    return joined(text, kInstallFolderName);
}

bool CMainWnd::IsOverrideRefused(const QString& folder) const
{
    if (!samePath(m_recordedInstallPath, folder))
        return false;
    return !InstallRecord::inFolder(toPath(folder)).isOverrideAllowed();
}

int CMainWnd::FindRunningProcess(const QString& fileName)
{
    return platform::processlist::findByExecutableName(fileName.toStdString());
}
