#pragma once
// A self-contained dialog that resets a forgotten password: account, picture code, SMS code
// and the new password twice. It posts form-encoded requests to the account service itself
// and shows every outcome in one message line. GUI thread only; a reply that arrives after
// the window is gone is dropped with the window's network manager.

#include "widgets/windowdrag.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <optional>
#include <utility>
#include <vector>

class QNetworkReply;
class QTimer;
namespace Ui {
class ForgetWindow;
}

namespace forgetpwd {

// The texts of a language code ("zh-cn", "en", "ja"); empty texts for any other code.
struct Texts
{
    QString repeatDiffers;
    QString lengthWrong;
    QString codeSent;
    QString countdownPrefix;
    QString tooOften;
    QString idle;
};
Texts textsFor(const QString& language);

// The message that stops a reset, or nothing when it may be sent.
std::optional<QString> resetProblem(const QString& password, const QString& repeat,
                                    const QString& language);

} // namespace forgetpwd

class ForgetWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ForgetWindow(QWidget* parent);
    ~ForgetWindow() override;

    void requestPictureCode();
    void requestSetPassword();

private slots:
    void on_closebt_clicked();
    void on_regbt_clicked();
    void on_numbercheckimage_clicked();
    void on_sendsms_clicked();
    void on_loginbt_clicked();
    void serviceRequestFinished(QNetworkReply* reply);
    void updatesendsms();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void post(const char* path, const QByteArray& body);
    QString idleSendStyle(int pointSize) const;

    Ui::ForgetWindow* ui;
    WindowDrag drag;
    int smsCountdown = 60;
    QString language;
    QString uuid;
    QNetworkRequest serviceRequest;
    QNetworkAccessManager serviceManager;
    QTimer* smsTimer = nullptr;
};
