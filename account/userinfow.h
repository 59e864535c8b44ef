#pragma once
// The user centre: a panel that the main window drops down under its user button while a
// user is logged in. It shows the head image and the name, two links, and the rows my files,
// change password (for accounts with a password) and log out; each row closes the panel and
// emits its signal. The panel hides when the mouse leaves it, and after a few seconds when
// the mouse never enters it.
//
// Threads: only the reply callback runs on a request object's worker thread; it emits
// httpdata, which Qt queues to shttpdata on the GUI thread.

#include "common/servicesettings.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QTimer;
class WebInterface;
namespace Ui {
class UserInfoW;
}

namespace usercentre {

// Accounts that logged in by password have one to change: no scan login is stored and the
// stored login kind is not 3.
bool hasPassword(const QString& wechatId, const QString& userKind);

// The nickname, else the user name, elided on the right when it is as wide as the label.
QString displayName(const QString& userName, const QString& nickName, const QFont& font,
                    int labelWidth);

} // namespace usercentre

class UserInfoW : public QWidget
{
    Q_OBJECT

public:
    explicit UserInfoW(QWidget* parent);
    ~UserInfoW() override;

    void requestProfile();
    void setUserInfo(const QString& userName, const QString& nickName);

    // For tests: the account client, so that they can point it at a service.
    WebInterface* accountClient() const { return webInterface; }

    static void replyCallback(QObject* owner, int interfaceNo, int userValue, const char* reply);

signals:
    void logout();
    void editpwd();
    void myfile();
    void httpdata(int nInterfaceType, QString szData);

public slots:
    void shttpdata(int nInterfaceType, QString szData);
    void autoclose();

private slots:
    void on_myfilebt_clicked();
    void on_editpwdbt_clicked();
    void on_logoutbt_clicked();
    void on_cadmap_clicked();
    void on_cadhelp_clicked();
    void on_cadmapbt_clicked();
    void on_cadhelpbt_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openPage(services::Host host, const char* path);

    Ui::UserInfoW* ui;
    QTimer* closeTimer = nullptr;
    QString userName;
    QString loginKey;
    QString uuid;
    QString nickName;
    WebInterface* webInterface = nullptr;
};
