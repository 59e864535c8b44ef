#pragma once
// The installer's one main window: quick install, custom install, progress and finished
// pages over the download-and-install controller, whose notifications reach it as
// ControllerEvents on the window thread.

#include <Frame.h>
#include <MessageBox.h>
#include <SequenceControls.h>
#include <Utils.h>

#include <QEvent>
#include <QString>

#include <memory>
#include <string>

class CDownloadInstaller;

// One notification of the controller, carried to the window thread.
class ControllerEvent : public QEvent
{
public:
    static const QEvent::Type kType;
    ControllerEvent(int code, double value, std::string text)
        : QEvent(kType), code(code), value(value), text(std::move(text))
    {}
    int code;
    double value;
    std::string text;
};

class CMainWnd : public kit::CDuiFrame
{
    Q_OBJECT
public:
    CMainWnd();
    ~CMainWnd() override;

    // The controller's notification callback: callable on any thread.
    void PostControllerEvent(int code, double value, const std::string& text);

    bool StartInstall(const QString& folder, bool desktopShortcut, bool quickLaunchShortcut);
    QString GetDefaultInstallDir();
    QString GetCustomInstallDir();
    bool IsDefaultInstallDir(const QString& folder);
    bool IsOverrideRefused(const QString& folder) const;
    static int FindRunningProcess(const QString& fileName);
    static QString GetAnalyticsDataDir();

    // The text of the install folder's box (the custom page) and the page shown.
    int currentPage() const;

    // What the window keeps of the package's reports.
    QString exePath() const { return m_exePath; }
    QString installDir() const { return m_installDir; }
    QString startUrl() const { return m_startUrl; }
    int startupStyle() const { return m_startupStyle; }

signals:
    // A page was selected (for those who watch the window).
    void pageSelected(int page);

protected:
    kit::Control* CreateControl(const QString& className) override;
    void InitWindow() override;
    void OnClick(kit::Control* sender) override;
    void Notify(const QString& type, kit::Control* sender, qintptr wParam, qintptr lParam) override;
    bool CanClose() const override;
    bool event(QEvent* event) override;

private:
    void OnInstallNotify(bool ok);
    void OnControllerMessage(const ControllerEvent& event);
    void ShowProgress(int percent);
    void ReportDownloadFailure(const ControllerEvent& event);
    void ReportFailure(const ControllerEvent& event, bool download);
    void OnDownloadFailed(const ControllerEvent& event);
    void OnInstallFailed(const ControllerEvent& event);
    void OnInstallSucceeded();
    void ReadInstallRegistry();
    void WriteInstallRegistry();
    void WriteSetIni();
    void RunProgram();
    void NetworkCheckProc();
    void OnTabSelect();
    void SelectPage(int page);
    void ShowRunningMessage();
    int ShowBox(const QString& layout, const QString* caption, const QString* text);
    kit::DuiFrameSettings BoxSettings(const QString& layout) const;
    void Send(const char* kind, const std::string& name);

    kit::Container* m_winCtn = nullptr;
    kit::TabLayout* m_titleTabLt = nullptr;
    kit::Container* m_titleGrpCtn = nullptr;
    kit::TabLayout* m_mainTabLt = nullptr;
    kit::Button* m_backBtn = nullptr;
    kit::CSequenceButtonUI* m_defaultInstallBtn = nullptr;
    kit::CSequenceButtonUI* m_customeInstallBtn = nullptr;
    kit::Option* m_treatyCb = nullptr;
    kit::Option* m_treatyBtn = nullptr;
    kit::Button* m_customeBtn = nullptr;
    kit::Edit* m_installDirEdit = nullptr;
    kit::Option* m_createDSCb = nullptr;
    kit::Option* m_createQSCb = nullptr;
    kit::CSequenceLabelUI* m_progressAnLb = nullptr;
    kit::CSequenceLabelUI* m_finishedLbl = nullptr;
    kit::Label* m_progressLb = nullptr;
    kit::Progress* m_installPrg = nullptr;

    QString m_exePath;
    QString m_uninstallEpPath;
    QString m_installDir;
    QString m_recordedUninstallEp;
    QString m_recordedInstallPath;
    QString m_startUrl;
    int m_startupStyle = 0;
    unsigned m_topShowDetention = 3000;
    unsigned m_finishCloseDetention = 4294967295u;
    std::unique_ptr<CDownloadInstaller> m_controller;
    Utils::Timer m_downloadTimer;
    std::unique_ptr<Utils::Thread> m_networkThread;
    int m_savedPage = 0;
    double m_installFraction = 0.0;
    bool m_hasPreviousInstall = false;
    bool m_accountIsAdmin = false;
    bool m_processIsAdmin = false;
    QString m_abValue = "IN";
    bool m_downloaderStartedSent = false;
};
