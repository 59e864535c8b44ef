#pragma once
// The modal account dialog: SMS-code login, password login, registration, reset of a
// forgotten password, change of the password, and the start of a QQ or WeChat scan login.
// The main window creates one per use, runs it with exec() and reads the public fields.
//
// Threads: everything runs on the GUI thread except replyCallback, which the account
// client's request objects call on their worker threads; it only emits httpdata, which Qt
// queues to shttpdata. The destructor deletes the account client first, which waits for its
// workers, so no reply reaches a window that is going away.

#include "widgets/windowdrag.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPoint>
#include <QString>

class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class QTimer;
class NoListW;
class WebInterface;
class WebLoginW;
namespace Ui {
class LoginWindow;
}

class LoginWindow : public QDialog
{
    Q_OBJECT

public:
    // How the main window opens the dialog: with the login-method chooser first, or on the
    // change-password page (no chooser).
    enum class Opening
    {
        WithChooser,
        ChangePassword,
    };

    explicit LoginWindow(QWidget* parent, Opening opening = Opening::WithChooser);
    ~LoginWindow() override;

    // Read by the main window after exec().
    bool loggedIn = false;
    QString userName;
    QString nickName;
    // The user asked to go back to the chooser; the main window then opens the login again.
    bool backToChooser = false;

    // Called by the main window before exec().
    void setTipText(const QString& text);
    void showPasswordPage();

    // Shows a Base64 picture on the three picture-code buttons.
    void showPictureCode(const QByteArray& base64);
    void resetFieldMarks();
    void applyJapaneseStyles(int languageIndex);

    void requestPictureCode();
    void requestProfile();
    void downloadHeadImage();

    // The account client's reply callback.
    static void replyCallback(QObject* owner, int interfaceNo, int userValue, const char* reply);

    // The web-login dialog's close button: closes this window 100 ms later, asking the main
    // window to open the login again.
    void startWebCloseTimer();

    // For the window's tests: the client, so that they can point it at a service.
    WebInterface* accountClient() const { return webInterface; }
    QString headImagePath() const;

signals:
    void httpdata(int nInterfaceType, QString szData);
    void regsuccess(QString account, QString loginKey);
    void loginout();
    void downloadimg();
    void showPasswordW();

public slots:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void shttpdata(int nInterfaceType, QString szData);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void writeimgdata();
    void imgserviceRequestFinished(QNetworkReply* reply);
    void updatesendsms();
    void autologin();
    void qqautologin();
    void webclose();
    void setno(const QString& nNumber);

    void on_closebt_clicked();
    void on_loginbt_clicked();
    void on_username_textChanged(const QString& text);
    void on_password_textChanged(const QString& text);
    void on_password_phone_textChanged(const QString& text);
    void on_numbercheck_phone_textChanged(const QString& text);
    void on_username_phone_textChanged(const QString& text);
    void on_forgetpwbt_clicked();
    void on_sendsms_reg_clicked();
    void on_loginbt_reg_clicked();
    void on_numbercheckimage_clicked();
    void on_numbercheckimage_phone_clicked();
    void on_numbercheckimage_pwd_clicked();
    void on_tablelist_currentChanged(int index);
    void on_tablelist_tabBarClicked(int index);
    void on_phoneloginbt_clicked();
    void on_sendsms_phone_clicked();
    void on_backbt_clicked();
    void on_backbt_pwd_clicked();
    void on_backbt_set_clicked();
    void on_ok_pwd_clicked();
    void on_gotoreg_clicked();
    void on_gotoreg2_clicked();
    void on_sendsms_pwd_clicked();
    void on_autologin_clicked();
    void on_wirtepwd_clicked();
    void on_clearpwd_clicked();
    void on_clearusername_clicked();
    void on_otherusername_clicked();
    void on_usernameinfo_clicked();
    void on_deletename_clicked();
    void on_ok_set_clicked();
    void on_reginfo_clicked();
    void on_codemenu_clicked();
    void on_codemenu_2_clicked();
    void on_codemenu_3_clicked();
    void on_countrycodebt_clicked();
    void on_countrycodebt_2_clicked();
    void on_countrycodebt_3_clicked();
    void on_backbt_head_clicked();
    void on_wechatlogin_clicked();
    void on_wechatlogin_sms_clicked();
    void on_wechatlogin_2_clicked();
    void on_qqloginbt_clicked();
    void on_qqloginbt_sms_clicked();
    void on_qqloginbt_2_clicked();

public:
    // A line edit that holds its prompt while nothing is typed (defined with the window).
    struct PromptField;

private:
    const PromptField* promptFieldOf(QObject* watched) const;
    QString promptOf(const PromptField& field) const;
    // The field's text for the checks: empty while the field shows its prompt.
    QString typedText(const QLineEdit* field) const;
    void markRow(QLabel* errorLine, const QString& message, const QString& rowLabel);
    QLabel* visibleNoticeLabel() const;
    void showFramePage(QWidget* frame, QWidget* focus);
    void showLoginTabs();
    void toggleDialCodePicker(const QWidget* button);
    void startScanLogin(bool qq);
    void startCodeCountdown();
    void showPictureCodeRow(bool shown);
    void openWebLogin(const QString& url, bool networkError);
    void closeWebLogin();
    void completeLogin(int interfaceNo);
    void submitVisiblePage();

    Ui::LoginWindow* ui;
    WindowDrag drag;
    int smsCountdown = 60;
    int scanPollCount = 0;
    QString language;
    QString headImageUrl;
    QString loginKey;
    QNetworkRequest imageRequest;
    QNetworkAccessManager imageManager;
    QNetworkReply* imageReply = nullptr;
    QTimer* smsTimer = nullptr;
    QString scanGuid;
    QTimer* autoLoginTimer = nullptr;
    QTimer* qqAutoLoginTimer = nullptr;
    WebInterface* webInterface = nullptr;
    NoListW* dialCodePicker = nullptr;
    bool pickerShown = false;
    bool needPictureCode = false;
    WebLoginW* webLoginWindow = nullptr;
    int closeTimerId = 0;
    int wechatTimerId = 0;
    int qqTimerId = 0;
    bool loginReportPending = true;
    int webCloseTimerId = 0;

    friend struct LoginWindowProbe;
};
