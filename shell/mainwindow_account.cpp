// The online account in the header: the login button while nobody is logged in, the user
// button with the user's name while somebody is, and the user centre that drops down under it.
// The account glue does the work; the window shows what it reports.

#include "shell/mainwindow.h"

#include "account/accountglue.h"
#include "account/userinfow.h"
#include "context/tracker.h"
#include "dialogs/mainservices.h"
#include "dialogs/shadowwindow.h"
#include "jobs/filelistwindow.h"
#include "shell/kindpages.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QTimerEvent>

namespace {

QString userButtonStyle(const char* image)
{
    return QStringLiteral("QPushButton#userbg { border:0px; background-image: "
                          "url(:/images/%1.png); }")
        .arg(QLatin1String(image));
}

// The user centre's place in main-window coordinates, under the user button.
constexpr int kUserCentreOffsetX = 50;
constexpr int kUserCentreY = 50;
constexpr QSize kUserCentreSize{279, 419};

bool needsFontPack(int kind)
{
    for (int each : FontPackInstaller::kKindsNeedingFonts) {
        if (each == kind)
            return true;
    }
    return false;
}

// The login dialog asked to be opened again; the reopen waits for its event loop to end.
constexpr int kLoginReopenMs = 20;

} // namespace

void MainWindow::setUpAccount()
{
    // The automatic login can restore a scan login at once, which places the user centre:
    // it must exist before the glue starts.
    m_userCentre = new UserInfoW(this);
    m_userCentre->hide();
    connect(m_userCentre, &UserInfoW::logout, this, &MainWindow::on_logout_clicked);
    connect(m_userCentre, &UserInfoW::editpwd, this, &MainWindow::showPasswordW);
    connect(m_userCentre, &UserInfoW::myfile, this, &MainWindow::on_myfiles_clicked);

    for (QWidget* button :
         {static_cast<QWidget*>(ui->userbg), static_cast<QWidget*>(ui->usernamelb)}) {
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
    }
    for (filelistwindow* list : m_fileLists)
        connect(list, &filelistwindow::showbuyW, this, &MainWindow::showloginorbuyW);

    m_account = new AccountGlue(this);
    connect(m_account, &AccountGlue::presentUser, this,
            [this](const QString& userName, const QString& nickName) {
                ui->login->hide();
                ui->userbg->show();
                ui->usernamelb->show();
                ui->usernamelb->setText(
                    AccountGlue::headerName(userName, nickName, ui->usernamelb->font()));
                m_userCentre->setUserInfo(userName, nickName);
            });
    connect(m_account, &AccountGlue::userStateChanged, this,
            [this](bool loggedIn) { tellLists(loggedIn, m_fontPack && m_fontPack->isReady()); });
    connect(m_account, &AccountGlue::loggedOut, this, [this] {
        ui->userbg->hide();
        ui->usernamelb->hide();
        ui->login->show();
    });
    connect(m_account, &AccountGlue::scanLoginRestored, this, [this] { showUserCentre(false); });
    m_account->autoLogin();
}

void MainWindow::tellLists(bool loggedIn, bool fontsReady)
{
    for (size_t i = 0; i < kKindPages.size(); ++i)
        m_fileLists[i]->setUserState(loggedIn,
                                     needsFontPack(kKindPages[i].kind) ? fontsReady : true);
}

void MainWindow::on_login_clicked()
{
    m_shadow->raise();
    m_shadow->show();
    reportClick("导航栏", "", "登录/注册", "");
    if (m_account->runLoginDialog(LoginWindow::Opening::WithChooser) ==
        AccountGlue::LoginOutcome::Reopen) {
        // The veil stays up until the fresh dialog has ended.
        m_loginTimerId = startTimer(kLoginReopenMs, Qt::CoarseTimer);
        return;
    }
    m_shadow->close();
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (m_loginTimerId != 0 && event->timerId() == m_loginTimerId) {
        killTimer(m_loginTimerId);
        m_loginTimerId = 0;
        on_login_clicked();
        return;
    }
    QMainWindow::timerEvent(event);
}

void MainWindow::showPasswordW()
{
    m_shadow->raise();
    m_shadow->show();
    m_account->runLoginDialog(LoginWindow::Opening::ChangePassword);
    m_shadow->close();
}

void MainWindow::on_logout_clicked()
{
    m_account->logout();
}

void MainWindow::showloginorbuyW(int value)
{
    // A list's message asks for a login with 2; it has no other request for the window.
    if (value == 2)
        on_login_clicked();
}

void MainWindow::on_myfiles_clicked()
{
    reportClick("导航栏", "个人中心", "我的文件", "");
    if (!m_account->loggedIn())
        on_login_clicked();
    if (m_account->loggedIn())
        m_account->requestOnlineFiles();
}

void MainWindow::on_userbg_clicked()
{
    showUserCentre(true);
}

void MainWindow::on_usernamelb_clicked()
{
    showUserCentre(true);
}

void MainWindow::placeUserCentre()
{
    m_userCentre->setGeometry(
        QRect(QPoint(ui->headright->x() + kUserCentreOffsetX, kUserCentreY), kUserCentreSize));
}

void MainWindow::showUserCentre(bool show)
{
    placeUserCentre();
    m_userCentre->requestProfile();
    if (show) {
        m_userCentre->show();
        m_userCentre->raise();
    }
    ui->userbg->setStyleSheet(userButtonStyle("btn-denglugr-02"));
}

void MainWindow::userButtonEvent(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter && m_account->loggedIn())
        showUserCentre(true);
    else if (event->type() == QEvent::HoverLeave)
        ui->userbg->setStyleSheet(userButtonStyle("btn-denglugr-01"));
}
