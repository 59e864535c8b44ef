// Scan logins with QQ and WeChat: the web-login dialog, its polls and its closing.

#include "account/loginwindow.h"

#include "account/loginlogic.h"
#include "account/webinterface.h"
#include "account/webloginw.h"
#include "ui_loginwindow.h"

#include "options/convertsettings.h"

#include <QTimer>

namespace {

constexpr int kWebCloseDelayMs = 100;

} // namespace

void LoginWindow::startScanLogin(bool qq)
{
    scanPollCount = 0;
    const QString notice = login::scanNoticeText(language);
    ui->errorinfo->setText(notice);
    ui->errorinfo_phone->setText(notice);
    if (qq)
        webInterface->weixinGuid2(0);
    else
        webInterface->weixinGuid(0);
    ConvertSettings().setText(ConvertText::UserKind,
                              qq ? QStringLiteral("2") : QStringLiteral("1"));
}

void LoginWindow::on_wechatlogin_clicked()
{
    startScanLogin(false);
}

void LoginWindow::on_wechatlogin_sms_clicked()
{
    startScanLogin(false);
}

void LoginWindow::on_wechatlogin_2_clicked()
{
    startScanLogin(false);
}

void LoginWindow::on_qqloginbt_clicked()
{
    startScanLogin(true);
}

void LoginWindow::on_qqloginbt_sms_clicked()
{
    startScanLogin(true);
}

void LoginWindow::on_qqloginbt_2_clicked()
{
    startScanLogin(true);
}

void LoginWindow::autologin()
{
    webInterface->weixinReceipt(scanGuid.toStdString(), 0);
}

void LoginWindow::qqautologin()
{
    webInterface->weixinReceipt(scanGuid.toStdString(), 0);
}

void LoginWindow::webclose() {}

void LoginWindow::startWebCloseTimer()
{
    if (webCloseTimerId == 0)
        webCloseTimerId = startTimer(kWebCloseDelayMs, Qt::CoarseTimer);
}

void LoginWindow::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == 0)
        return;
    if (id == closeTimerId) {
        hide();
        killTimer(id);
        closeTimerId = 0;
        close();
    } else if (id == wechatTimerId) {
        killTimer(id);
        wechatTimerId = 0;
        on_wechatlogin_clicked();
    } else if (id == qqTimerId) {
        killTimer(id);
        qqTimerId = 0;
        on_qqloginbt_clicked();
    } else if (id == webCloseTimerId) {
        killTimer(id);
        webCloseTimerId = 0;
        backToChooser = true;
        close();
    }
}

void LoginWindow::openWebLogin(const QString& url, bool networkError)
{
    closeWebLogin();
    webLoginWindow = new WebLoginW(this);
    if (!networkError)
        connect(webLoginWindow, &WebLoginW::webclose, this, &LoginWindow::webclose);
    webLoginWindow->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (networkError) {
        webLoginWindow->show();
        webLoginWindow->networkError = true;
        webLoginWindow->showPage(QString());
    } else {
        webLoginWindow->showPage(url);
        webLoginWindow->show();
    }
}

void LoginWindow::closeWebLogin()
{
    if (!webLoginWindow)
        return;
    webLoginWindow->close();
    delete webLoginWindow;
    webLoginWindow = nullptr;
}
