#pragma once
// The main window's side of the online account: the automatic login at start, the login
// and password dialogs, registration, logout, the profile refresh every minute and the link
// to the user's online files. The main window owns one and shows what it reports: it draws
// the user on presentUser, tells its file lists on userStateChanged, and shows its login
// button again on loggedOut.
//
// Threads: only the account client's reply callback runs on a worker thread; it emits
// httpdata, which Qt queues to the GUI thread. The two network managers deliver their
// replies on the GUI thread.

#include "account/loginwindow.h"

#include <QFont>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkReply;
class WebInterface;

class AccountGlue : public QObject
{
    Q_OBJECT

public:
    static constexpr int kProfileRefreshMs = 60000;
    static constexpr int kNameWidth = 80;

    enum class LoginOutcome
    {
        Closed, // the dialog ended; logged in or not, see loggedIn()
        Reopen, // the user went back to the chooser: open the dialog again shortly
    };

    // `window` is the main window: the parent of the login dialogs and the owner of the
    // account client's replies.
    explicit AccountGlue(QWidget* window);
    ~AccountGlue() override;

    bool loggedIn() const { return loggedInFlag; }

    // Once, at start: restores a remembered scan login at once, or logs in with the
    // remembered password, or does nothing.
    void autoLogin();

    // Runs the login dialog modally, opened with its chooser or on its change-password page.
    LoginOutcome runLoginDialog(LoginWindow::Opening opening);

    // Clears the login and the remembered password, scan id and nickname, and deletes the
    // head image. The account name and its token stay.
    void logout();

    // The profile refresh; the glue's timer runs it every minute while logged in.
    void updateuserinfo();

    // Asks for the link to the user's online files and opens it; nothing while logged out.
    void requestOnlineFiles();

    // The name the header shows: the nickname, else the user name, elided at 80 pixels.
    static QString headerName(const QString& userName, const QString& nickName, const QFont& font);

    static void accountReplyCallback(QObject* owner, int interfaceNo, int userValue,
                                     const char* reply);

    // For tests: the client of the automatic login.
    WebInterface* accountClient() const { return webInterface; }
    LoginWindow* loginDialog() const { return loginWindow; }

signals:
    void presentUser(const QString& userName, const QString& nickName);
    void userStateChanged(bool loggedIn);
    void loggedOut();
    // A remembered scan login was restored without a request: place the user centre and let
    // it ask for the profile, without showing it.
    void scanLoginRestored();
    void httpdata(int nInterfaceType, QString szData);

private slots:
    void shttpdata(int nInterfaceType, QString szData);
    void regsuccess(const QString& account, const QString& loginKey);
    void AutoserviceRequestFinished(QNetworkReply* reply);
    void serviceRequestFinished(QNetworkReply* reply);

private:
    void setLoggedIn(const QString& userName, const QString& nickName, bool tellLists);

    QWidget* window;
    bool loggedInFlag = false;
    // Grows at every logout; a profile reply of an earlier login is dropped.
    int loginGeneration = 0;
    WebInterface* webInterface = nullptr;
    QPointer<LoginWindow> loginWindow;
    QTimer profileTimer;
    QNetworkAccessManager profileManager;
    QNetworkAccessManager filesManager;
};
