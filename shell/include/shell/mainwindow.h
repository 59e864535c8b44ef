#pragma once
// The one top-level window of Plotwise: a frameless window with a header, a side bar of six
// conversion kinds and a body that shows either the start page or the file list of a kind.
//
// The class is split by concern over several sources: the core and the pages
// (mainwindow.cpp), taking files in and the hand-off from a second instance
// (mainwindow_intake.cpp), the window chrome, tray and closing (mainwindow_chrome.cpp), the
// online account in the header (mainwindow_account.cpp), the menu, links, font pack,
// updates and sibling products (mainwindow_services.cpp), and the interface language
// (mainwindow_language.cpp).

#include "shell/chrome.h"

#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

namespace Ui {
class MainWindow;
}

class AboutUsW;
class AccountGlue;
class adbutton;
class filelistwindow;
class FontPackInstaller;
class JobStatusThread;
class menuW;
class SetLanguage;
class ShadowWindow;
class SiblingProduct;
class UpdateW;
class UserInfoW;
enum class RedirectLink;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Where the file lists sit in the window: right of the side bar, below the header.
    static constexpr QPoint kListOrigin{202, 61};

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the first-run guide over the window, behind a dark veil, until the user has gone
    // through its pages.
    void showFirstRunGuide();

    // A job from the program's own command line: the kind and the path's bytes as they arrived.
    void addCommandLineJob(int kind, const QByteArray& path);

    // Shows the current kind's list and hands it `files` as handed-over jobs.
    void addJobFilesToCurrentPage(const QStringList& files);

    int currentKind() const { return m_currentKind; }
    bool windowMaximized() const { return m_windowMaximized; }
    ResizeZone resizeZone() const { return m_resizeZone; }

    // The file list of `kind`, or null for a kind without a page.
    filelistwindow* fileList(int kind) const;

    ShadowWindow* shadowWindow() const { return m_shadow; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

    // Evaluates the resize zone under a global pointer position and shows its cursor.
    void updateResizeZone(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    // Side bar: one slot per conversion kind.
    void on_dwgtodwf_clicked();
    void on_dwgtopdf_clicked();
    void on_dwgtojpg_clicked();
    void on_pdftodwg_clicked();
    void on_dwgtodxf_clicked();
    void on_cadtodwf_clicked();

    // File intake.
    void recvfilelist(const QStringList& szFileList);
    void RecvJob(const QString& text);
    void on_openfilebt_clicked();
    void updateoutputpath(const QString& folder);

    // Chrome and tray.
    void on_minbutton_clicked();
    void on_maxbutton_clicked();
    void on_backbutton_clicked();
    void on_closebutton_clicked();
    void on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);

    // Account.
    void on_login_clicked();
    void showPasswordW();
    void showloginorbuyW(int value);
    void on_myfiles_clicked();
    void on_userbg_clicked();
    void on_usernamelb_clicked();

    // Main menu and its dialogs.
    void on_menubt_clicked();
    void onlinehelp();
    void onSetting();
    void checkupdate();
    void about();

    // Links of the side bar and the help frame.
    void on_qa_clicked();
    void on_openwebsit_clicked();
    void on_openonlinehelp_clicked();
    void on_openonlinehelp_2_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_4_clicked();

    // Sibling products.
    void on_opencadeditor_clicked();
    void on_cadviewerbt_clicked();

    // Language.
    void on_setlang_clicked();
    void setlang(int lang);

private:
    // Reached from the user centre and the login dialog; the form has no button of this name.
    void on_logout_clicked();
    void setUpAccount();
    void setUpServices();
    void setUpLanguage();
    // Shows the side bar's contact rows that are configured (the QQ row in Chinese only).
    void showContacts();
    // Gives the six lists the login and, for the kinds that need it, the font pack's state.
    void tellLists(bool loggedIn, bool fontsReady);
    // Puts the user centre under the account controls of the header.
    void placeUserCentre();
    // Places the user centre under the user button and refreshes it; shows it when `show`.
    void showUserCentre(bool show);
    // Hover over the user button or its name opens the user centre; leaving resets the button.
    void userButtonEvent(QEvent* event);
    // Tells the redirect service of a side-bar link before its page opens.
    void reportRedirect(RedirectLink link);

    void selectKind(int kind);
    void setMaximized(bool maximized);
    void createTrayMenu();
    // The tray menu's texts in the applied language.
    void retranslateTrayMenu();

    enum class AddPath
    {
        Full,
        Job
    };
    // Makes the current kind's list the only one shown and gives it `files`; nothing for a
    // current kind without a page.
    void addToCurrentList(const QStringList& files, AddPath path);
    // A job handed over by the command line or a second instance.
    void takeJob(int kind, const QString& path);

    std::unique_ptr<Ui::MainWindow> ui;
    bool m_leftButtonDown = false;
    ResizeZone m_resizeZone = ResizeZone::None;
    QPoint m_dragOffset;
    std::array<filelistwindow*, 6> m_fileLists{};
    ShadowWindow* m_shadow = nullptr;
    adbutton* m_dropArea = nullptr;
    int m_currentKind = 1;
    bool m_windowMaximized = false;
    QString m_installationId;
    JobStatusThread* m_handoffThread = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;

    AccountGlue* m_account = nullptr;
    UserInfoW* m_userCentre = nullptr;
    int m_loginTimerId = 0;

    FontPackInstaller* m_fontPack = nullptr;
    SiblingProduct* m_editor = nullptr;
    SiblingProduct* m_viewer = nullptr;
    menuW* m_menu = nullptr;
    SetLanguage* m_languagePicker = nullptr;
    int m_lang = 1;
    QPointer<UpdateW> m_updateDialog;
    QPointer<AboutUsW> m_aboutDialog;
    // Carries the redirect reports of the side-bar links; their answers are not read.
    QNetworkAccessManager m_redirectReports;
};
