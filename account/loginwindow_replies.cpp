// The account service's replies to the login window's requests, step by step.

#include "account/loginwindow.h"

#include "account/loginlogic.h"
#include "account/webinterface.h"
#include "ui_loginwindow.h"

#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/tracker.h"
#include "options/convertsettings.h"

#include "analytics/records.h"

#include <QTimer>

using login::ReplyStep;

namespace {

constexpr int kPollIntervalMs = 3000;

} // namespace

void LoginWindow::startCodeCountdown()
{
    visibleNoticeLabel()->setText(QStringLiteral("验证码已发送"));
    for (QPushButton* button : {ui->sendsms_phone, ui->sendsms_reg, ui->sendsms_pwd}) {
        // A focused button that is disabled hands the focus on to the next field, whose
        // focus-in would clear the notice just shown: the focus leaves the button first.
        if (button->hasFocus())
            button->clearFocus();
        button->setEnabled(false);
        button->setStyleSheet(login::sendCodeCountingStyle(button->objectName()));
    }
    smsTimer->start(1000);
    for (QPushButton* button : {ui->sendsms_reg, ui->sendsms_phone, ui->sendsms_pwd})
        button->setText(QStringLiteral("重新发送（60s）"));
}

void LoginWindow::showPictureCodeRow(bool shown)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui->numbercheck_phone),
                            static_cast<QWidget*>(ui->numbercheckimage_phone),
                            static_cast<QWidget*>(ui->numberchecklb_phone)})
        widget->setVisible(shown);
    const int shift = shown ? 50 : 0;
    ui->passwordlb_phone->setGeometry(0, 63 + shift, 180, 40);
    ui->password_phone->setGeometry(10, 64 + shift, 161, 38);
    ui->sendsms_phone->setGeometry(192, 63 + shift, 104, 40);
    ui->errorinfo_phone->setGeometry(0, 99 + shift, 291, 26);
    ui->labelreg->setGeometry(0, 132 + shift, 54, 20);
    ui->gotoreg->setGeometry(56, 128 + shift, 71, 26);
    if (!shown) {
        ui->labelreg->hide();
        ui->gotoreg->hide();
    }
    ui->phoneloginbt->setGeometry(0, 154 + shift, 296, 40);
}

void LoginWindow::completeLogin(int interfaceNo)
{
    userName = interfaceNo == 32 ? ui->username->text() : ui->username_phone->text();
    const ConvertSettings settings;
    settings.setText(ConvertText::UserName, userName);
    settings.setSecret(ConvertSecret::LoginToken, loginKey);
    if (interfaceNo == 32) {
        if (ui->autologin->isChecked())
            settings.setSecret(ConvertSecret::Password, ui->password->text());
        if (ui->wirtepwd->isChecked())
            settings.setSecret(ConvertSecret::RememberedPassword, ui->password->text());
    }
    loggedIn = true;
    requestProfile();
}

void LoginWindow::shttpdata(int nInterfaceType, QString szData)
{
    const login::AccountReply reply = login::parseAccountReply(szData);
    const ReplyStep step = login::replyStep(nInterfaceType, reply);
    const QString error = login::errorText(nInterfaceType, reply.code);
    switch (step) {
    case ReplyStep::Ignored:
        return;
    case ReplyStep::Picture:
        showPictureCode(login::pictureCodeBase64(reply.text(QStringLiteral("message"))));
        return;
    case ReplyStep::CodeSent:
        startCodeCountdown();
        return;
    case ReplyStep::CodeFailed:
        visibleNoticeLabel()->setText(error);
        return;
    case ReplyStep::PictureCodeRequired:
        ui->errorinfo_phone->setText(QStringLiteral("需要图形码"));
        needPictureCode = true;
        showPictureCodeRow(true);
        requestPictureCode();
        return;
    case ReplyStep::RegistrationComplete: {
        const QString account = ui->username_reg->text();
        const QString key = reply.userText(QStringLiteral("usertoken"));
        const ConvertSettings settings;
        settings.setText(ConvertText::UserName, account);
        settings.setSecret(ConvertSecret::LoginToken, key);
        emit regsuccess(account, key);
        closeWebLogin();
        close();
        return;
    }
    case ReplyStep::RegistrationFailed:
        ui->errorinfo_reg->setText(reply.code == 19004 ? QStringLiteral("无效的验证码") : error);
        return;
    case ReplyStep::LoginComplete:
        loginKey = reply.userText(QStringLiteral("usertoken"));
        completeLogin(nInterfaceType);
        return;
    case ReplyStep::PasswordLoginFailed:
        ConvertSettings().setText(ConvertText::UserName, QString());
        ui->errorinfo->setText(error);
        return;
    case ReplyStep::SmsLoginFailed:
        ui->errorinfo_phone->setText(error);
        return;
    case ReplyStep::ResetComplete:
        ui->errorinfo_pwd->setText(QStringLiteral("密码已修改"));
        ui->regframe->hide();
        ui->editpwdframe->hide();
        ui->tablelist->show();
        ui->tablelist->setCurrentIndex(1);
        return;
    case ReplyStep::ResetFailed:
        ui->errorinfo_pwd->setText(error);
        return;
    case ReplyStep::ChangeComplete:
        ui->errorinfo_set->setText(QStringLiteral("密码已修改"));
        ui->regframe->hide();
        ui->editpwdframe->hide();
        ui->setpwdframe->hide();
        ui->tablelist->show();
        ui->tablelist->setCurrentIndex(1);
        emit loginout();
        return;
    case ReplyStep::ChangeFailed:
        ui->errorinfo_set->setText(QStringLiteral("修改密码失败"));
        return;
    case ReplyStep::ScanPageOpened:
        scanGuid = reply.text(QStringLiteral("logintag"));
        openWebLogin(login::wechatScanPageUrl(
                         QString::fromStdString(webInterface->services().accountUrl), scanGuid),
                     false);
        autoLoginTimer->start(kPollIntervalMs);
        return;
    case ReplyStep::QqPageOpened: {
        scanGuid = reply.text(QStringLiteral("logintag"));
        openWebLogin(login::qqScanPageUrl(
                         services::ServiceSettings::current(),
                         QString::fromStdString(webInterface->services().accountUrl), scanGuid),
                     false);
        qqAutoLoginTimer->start(kPollIntervalMs);
        ui->qqloginbt->setEnabled(false);
        ui->qqloginbt_sms->setEnabled(false);
        return;
    }
    case ReplyStep::ScanStartFailed:
        ui->errorinfo->setText(QStringLiteral("网络异常"));
        ui->errorinfo_phone->setText(QStringLiteral("网络异常"));
        if (nInterfaceType == 41)
            ui->errorinfo_reg->setText(QStringLiteral("网络异常"));
        openWebLogin(QString(), true);
        return;
    case ReplyStep::ScanLoginComplete: {
        nickName = reply.userText(QStringLiteral("nickname"));
        userName = reply.userText(QStringLiteral("username"));
        loginKey = reply.userText(QStringLiteral("usertoken"));
        headImageUrl = reply.userText(QStringLiteral("head_portrait"));
        if (!headImageUrl.isEmpty())
            downloadHeadImage();
        const ConvertSettings settings;
        settings.setText(ConvertText::UserName, userName);
        settings.setSecret(ConvertSecret::LoginToken, loginKey);
        settings.setText(ConvertText::WechatId, scanGuid);
        settings.setText(ConvertText::NickName, nickName);
        loggedIn = true;
        autoLoginTimer->stop();
        qqAutoLoginTimer->stop();
        requestProfile();
        return;
    }
    case ReplyStep::PollFailed:
        if (++scanPollCount <= login::kScanPollLimit)
            return;
        autoLoginTimer->stop();
        qqAutoLoginTimer->stop();
        ui->qqloginbt->setEnabled(true);
        ui->qqloginbt_sms->setEnabled(true);
        ui->errorinfo->setText(login::scanTimeoutText(language));
        ui->errorinfo_phone->setText(login::scanTimeoutText(language));
        return;
    case ReplyStep::ProfileReceived: {
        nickName = reply.userText(QStringLiteral("nickname"));
        if (loginReportPending) {
            const QJsonValue uid =
                reply.object.value(QLatin1String("userinfo")).toObject().value("uid");
            AppContext::instance()->loginAccount =
                QString::number(uid.isDouble() ? static_cast<qint64>(uid.toDouble()) : 1234567890);
            loginReportPending = false;
            const auto user = AppContext::instance()->userFromLogin(szData.toUtf8().toStdString());
            if (user) {
                saveUserId(QString::fromStdString(user->id));
                reportLogin(user);
            }
        }
        closeWebLogin();
        close();
        return;
    }
    case ReplyStep::ProfileFailed:
        close();
        return;
    }
}
