// The buttons, fields and keys of the login window's pages.

#include "account/loginwindow.h"

#include "account/loginlogic.h"
#include "account/nolistw.h"
#include "account/webinterface.h"
#include "ui_loginwindow.h"

#include "common/servicesettings.h"
#include "options/convertsettings.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>

void LoginWindow::on_closebt_clicked()
{
    close();
}

void LoginWindow::on_loginbt_clicked()
{
    if (auto failed = login::checkPasswordLogin(typedText(ui->username), typedText(ui->password))) {
        markRow(ui->errorinfo, failed->message, failed->rowLabel);
        return;
    }
    webInterface->login(typedText(ui->username).toStdString(),
                        typedText(ui->password).toStdString(), 0);
    const ConvertSettings settings;
    if (!ui->autologin->isChecked())
        settings.setSecret(ConvertSecret::Password, QString());
    settings.setText(ConvertText::UserKind, QString());
}

void LoginWindow::on_username_textChanged(const QString& text)
{
    ui->errorinfo->clear();
    if (!text.isEmpty())
        ui->clearusername->show();
}

void LoginWindow::on_password_textChanged(const QString& text)
{
    ui->errorinfo->clear();
    if (!text.isEmpty())
        ui->clearpwd->show();
}

void LoginWindow::on_password_phone_textChanged(const QString&)
{
    ui->errorinfo_phone->clear();
}

void LoginWindow::on_numbercheck_phone_textChanged(const QString&)
{
    ui->errorinfo_phone->clear();
}

void LoginWindow::on_username_phone_textChanged(const QString&)
{
    ui->errorinfo_phone->clear();
}

void LoginWindow::showFramePage(QWidget* frame, QWidget* focus)
{
    ui->tablelist->hide();
    for (QWidget* page :
         {static_cast<QWidget*>(ui->regframe), static_cast<QWidget*>(ui->editpwdframe),
          static_cast<QWidget*>(ui->setpwdframe)})
        page->setVisible(page == frame);
    focus->setFocus();
}

void LoginWindow::showLoginTabs()
{
    ui->setpwdframe->hide();
    ui->regframe->hide();
    ui->editpwdframe->hide();
    ui->tablelist->show();
}

void LoginWindow::on_forgetpwbt_clicked()
{
    showFramePage(ui->editpwdframe, ui->ok_pwd);
}

void LoginWindow::on_gotoreg_clicked()
{
    showFramePage(ui->regframe, ui->loginbt_reg);
}

void LoginWindow::on_gotoreg2_clicked()
{
    on_gotoreg_clicked();
}

void LoginWindow::on_backbt_clicked()
{
    showLoginTabs();
}

void LoginWindow::on_backbt_pwd_clicked()
{
    showLoginTabs();
}

void LoginWindow::on_backbt_set_clicked()
{
    showLoginTabs();
}

void LoginWindow::on_sendsms_reg_clicked()
{
    const QString account = typedText(ui->username_reg);
    const QString pictureCode = typedText(ui->numbercheck);
    if (account.isEmpty() || pictureCode.isEmpty())
        return;
    webInterface->checkCode(account.toStdString(), pictureCode.toStdString(), "register", 0);
}

void LoginWindow::on_loginbt_reg_clicked()
{
    if (auto failed = login::checkRegistration(
            typedText(ui->username_reg), typedText(ui->strpassword), typedText(ui->numbercheck),
            typedText(ui->password_reg), ui->indicator->isChecked(), language)) {
        markRow(ui->errorinfo_reg, failed->message, failed->rowLabel);
        return;
    }
    webInterface->registerAccount(
        typedText(ui->username_reg).toStdString(), typedText(ui->strpassword).toStdString(),
        typedText(ui->password_reg).toStdString(), typedText(ui->numbercheck).toStdString(), 0);
}

void LoginWindow::on_numbercheckimage_clicked()
{
    requestPictureCode();
}

void LoginWindow::on_numbercheckimage_phone_clicked()
{
    requestPictureCode();
}

void LoginWindow::on_numbercheckimage_pwd_clicked()
{
    requestPictureCode();
}

void LoginWindow::on_tablelist_currentChanged(int index)
{
    if (index == 0)
        requestPictureCode();
    if (pickerShown) {
        dialCodePicker->hide();
        pickerShown = false;
    }
}

void LoginWindow::on_tablelist_tabBarClicked(int) {}

void LoginWindow::on_phoneloginbt_clicked()
{
    if (auto failed =
            login::checkSmsLogin(typedText(ui->username_phone), typedText(ui->numbercheck_phone),
                                 typedText(ui->password_phone), needPictureCode)) {
        markRow(ui->errorinfo_phone, failed->message, failed->rowLabel);
        return;
    }
    const std::string account =
        login::phoneAccountText(ui->countrycode->text(), typedText(ui->username_phone))
            .toStdString();
    const std::string code = typedText(ui->password_phone).toStdString();
    if (needPictureCode)
        webInterface->loginQuick(account, code, typedText(ui->numbercheck_phone).toStdString(), 0);
    else
        webInterface->v4SafLoginQuick(account, code, 0);
}

void LoginWindow::on_sendsms_phone_clicked()
{
    const QString number = typedText(ui->username_phone);
    const QString pictureCode = typedText(ui->numbercheck_phone);
    const std::string account =
        login::phoneAccountText(ui->countrycode->text(), number).toStdString();
    // Without a picture code to give, the hidden field's prompt stands in for it; an emptied
    // field still sends nothing.
    if (number.isEmpty() || ui->numbercheck_phone->text().isEmpty() ||
        (needPictureCode && pictureCode.isEmpty()))
        return;
    if (needPictureCode)
        webInterface->checkCode(account, pictureCode.toStdString(), "quicklogin", 0);
    else
        webInterface->SafeGetPhoneCheckCode(account, "quicklogin", 0);
}

void LoginWindow::updatesendsms()
{
    --smsCountdown;
    const QString counting = login::countdownText(language, smsCountdown);
    const QList<QPushButton*> buttons = {ui->sendsms_phone, ui->sendsms_reg, ui->sendsms_pwd};
    for (QPushButton* button : buttons)
        button->setText(counting);
    if (smsCountdown > 0)
        return;
    smsCountdown = 60;
    const QString idle = login::sendCodeIdleText(language);
    for (QPushButton* button : buttons) {
        button->setText(idle);
        if (!idle.isEmpty()) {
            const bool small = language == QLatin1String("ja") && button != ui->sendsms_pwd;
            button->setStyleSheet(login::sendCodeStyle(button->objectName(), small ? 7 : 10));
        }
        button->setEnabled(true);
    }
    smsTimer->stop();
    for (QLabel* line : {ui->errorinfo_phone, ui->errorinfo_reg, ui->errorinfo_pwd})
        line->clear();
}

void LoginWindow::on_ok_pwd_clicked()
{
    if (auto failed =
            login::checkReset(typedText(ui->username_pwd), typedText(ui->numbercheck_pwd),
                              typedText(ui->password_pwd), typedText(ui->strpassword_pwd))) {
        markRow(ui->errorinfo_pwd, failed->message, failed->rowLabel);
        return;
    }
    webInterface->forgetPwd(
        typedText(ui->username_pwd).toStdString(), typedText(ui->strpassword_pwd).toStdString(),
        typedText(ui->password_pwd).toStdString(), typedText(ui->numbercheck_pwd).toStdString(), 0);
}

void LoginWindow::on_sendsms_pwd_clicked()
{
    webInterface->checkCode(typedText(ui->username_pwd).toStdString(),
                            typedText(ui->numbercheck_pwd).toStdString(), "forgetpwd", 0);
}

void LoginWindow::on_autologin_clicked()
{
    const ConvertSettings settings;
    settings.setSecret(ConvertSecret::RememberedPassword, QString());
    if (ui->autologin->isChecked()) {
        ui->wirtepwd->setChecked(true);
        settings.setText(ConvertText::AutoLogin, QStringLiteral("0"));
        settings.setText(ConvertText::Remember, QStringLiteral("0"));
    } else {
        settings.setText(ConvertText::AutoLogin, QStringLiteral("1"));
    }
}

void LoginWindow::on_wirtepwd_clicked()
{
    const ConvertSettings settings;
    settings.setSecret(ConvertSecret::RememberedPassword, QString());
    settings.setText(ConvertText::Remember,
                     ui->wirtepwd->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void LoginWindow::on_clearpwd_clicked()
{
    ui->password->clear();
    ConvertSettings().setSecret(ConvertSecret::RememberedPassword, QString());
    ui->clearpwd->hide();
}

void LoginWindow::on_clearusername_clicked()
{
    ui->usernameinfo->setText(ui->username->text());
    ui->usernamelist->show();
}

void LoginWindow::on_otherusername_clicked()
{
    ui->usernameinfo->setText(QString());
    ui->username->clear();
    ui->usernamelist->hide();
    ui->clearusername->hide();
}

void LoginWindow::on_usernameinfo_clicked()
{
    ui->usernamelist->hide();
}

void LoginWindow::on_deletename_clicked()
{
    on_otherusername_clicked();
    ConvertSettings().setText(ConvertText::UserName, QString());
}

void LoginWindow::on_ok_set_clicked()
{
    if (auto failed =
            login::checkChange(typedText(ui->strpassword_set), typedText(ui->newpassword_set),
                               typedText(ui->checkpassword_set))) {
        markRow(ui->errorinfo_set, failed->message, failed->rowLabel);
        return;
    }
    const ConvertSettings settings;
    webInterface->setPwd(
        settings.text(ConvertText::UserName).toStdString(),
        typedText(ui->strpassword_set).toStdString(), typedText(ui->newpassword_set).toStdString(),
        settings.secret(ConvertSecret::LoginToken).toStdString(), std::string(), 0);
}

void LoginWindow::on_reginfo_clicked()
{
    const services::ServiceUrl url = services::ServiceSettings::current().url(
        services::Host::Agreement, "/wap_pay/privacy/regist.html?soft_name=Plotwise");
    if (url)
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url.url)));
}

void LoginWindow::toggleDialCodePicker(const QWidget* button)
{
    if (dialCodePicker->isHidden()) {
        // Just below the button, so that the button stays free for the click that closes it.
        dialCodePicker->move(3,
                             std::max(100, button->mapTo(this, QPoint(0, button->height())).y()));
        dialCodePicker->show();
        dialCodePicker->raise();
        dialCodePicker->setFocus();
        pickerShown = true;
    } else {
        dialCodePicker->hide();
        pickerShown = false;
    }
}

void LoginWindow::on_codemenu_clicked()
{
    toggleDialCodePicker(ui->codemenu);
}

void LoginWindow::on_codemenu_2_clicked()
{
    toggleDialCodePicker(ui->codemenu_2);
}

void LoginWindow::on_codemenu_3_clicked()
{
    toggleDialCodePicker(ui->codemenu_3);
}

void LoginWindow::on_countrycodebt_clicked()
{
    toggleDialCodePicker(ui->countrycodebt);
}

void LoginWindow::on_countrycodebt_2_clicked()
{
    toggleDialCodePicker(ui->countrycodebt_2);
}

void LoginWindow::on_countrycodebt_3_clicked()
{
    toggleDialCodePicker(ui->countrycodebt_3);
}

void LoginWindow::setno(const QString& nNumber)
{
    for (QLabel* label : {ui->countrycode, ui->countrycode_2, ui->countrycode_3})
        label->setText(nNumber);
    for (QPushButton* button : {ui->countrycodebt, ui->countrycodebt_2, ui->countrycodebt_3})
        button->setText(nNumber);
    dialCodePicker->hide();
    pickerShown = false;
}

void LoginWindow::on_backbt_head_clicked()
{
    backToChooser = true;
    close();
}

void LoginWindow::submitVisiblePage()
{
    if (ui->regframe->isVisibleTo(this))
        on_loginbt_reg_clicked();
    else if (ui->editpwdframe->isVisibleTo(this))
        on_ok_pwd_clicked();
    else if (ui->setpwdframe->isVisibleTo(this))
        on_ok_set_clicked();
    else if (ui->tablelist->currentIndex() == 0)
        on_phoneloginbt_clicked();
    else
        on_loginbt_clicked();
}

void LoginWindow::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter submit the page that is shown; no key reaches the dialog's own
    // handling, so Escape does not close the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        submitVisiblePage();
}
