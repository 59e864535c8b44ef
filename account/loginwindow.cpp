#include "account/loginwindow.h"

#include "account/loginlogic.h"
#include "account/networktrust.h"
#include "account/nolistw.h"
#include "account/webinterface.h"
#include "account/webloginw.h"
#include "account/wechatwnd.h"
#include "ui_loginwindow.h"

#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/configfile.h"
#include "context/tracker.h"
#include "ocpc/ocpcreporter.h"
#include "options/convertsettings.h"
#include "widgets/roundedmask.h"

#include "analytics/records.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QNetworkReply>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

using login::ReplyStep;

namespace {

constexpr int kChooserDelayMs = 20;
constexpr int kWebCloseDelayMs = 100;
constexpr int kPollIntervalMs = 3000;

enum class FieldKind
{
    Plain,
    Password,
};

} // namespace

// A line edit that holds its prompt as text while nothing is typed.
struct LoginWindow::PromptField
{
    QLineEdit* Ui::LoginWindow::*edit;
    const QString* prompt; // null: the account prompt of the window's language
    FieldKind kind;
};

static const LoginWindow::PromptField* promptFields(std::size_t* count);

LoginWindow::LoginWindow(QWidget* parent, Opening opening)
    : QDialog(parent), ui(new Ui::LoginWindow)
{
    ui->setupUi(this);
    applyRoundedMask(this, 4);

    ui->regframe->hide();
    ui->editpwdframe->hide();
    ui->setpwdframe->hide();
    ui->backbt_set->hide();
    ui->usernamelist->hide();

    connect(&imageManager, &QNetworkAccessManager::finished, this,
            &LoginWindow::imgserviceRequestFinished);
    ui->loginbt->setShortcut(QKeySequence(Qt::Key_Enter));

    const ConfigFile config;
    const ConvertSettings settings;
    const QString deviceId = settings.deviceId();
    const QString deviceOs = login::currentDeviceOsText(QString());

    webInterface =
        new WebInterface(this, deviceId.toStdString(), std::string(), "plotwise",
                         ("V" + AppContext::instance()->appVersion).toStdString(), "zh-cn");
    webInterface->setCallback(&LoginWindow::replyCallback);
    webInterface->setApiVersion(4);
    webInterface->setDeviceInfo(deviceOs.toStdString(), "pc", "202");

    ui->autologin->setChecked(settingsInt(settings.text(ConvertText::AutoLogin)) == 0);
    ui->wirtepwd->setChecked(settingsInt(settings.text(ConvertText::Remember)) == 0);
    const QString storedAccount = settings.text(ConvertText::UserName);
    const bool storedAccountShown =
        !storedAccount.isEmpty() && settingsInt(settings.text(ConvertText::UserKind)) == 0;
    if (storedAccountShown) {
        ui->username->setText(storedAccount);
        ui->clearusername->show();
        const QString remembered = settings.secret(ConvertSecret::RememberedPassword);
        if (!remembered.isEmpty()) {
            ui->password->setText(remembered);
            ui->password->setEchoMode(QLineEdit::Password);
            ui->clearpwd->show();
        } else {
            ui->clearpwd->hide();
        }
    } else {
        ui->clearusername->hide();
        ui->clearpwd->hide();
    }

    requestPictureCode();

    smsTimer = new QTimer;
    autoLoginTimer = new QTimer;
    qqAutoLoginTimer = new QTimer;
    connect(smsTimer, &QTimer::timeout, this, &LoginWindow::updatesendsms);
    connect(autoLoginTimer, &QTimer::timeout, this, &LoginWindow::autologin);
    connect(qqAutoLoginTimer, &QTimer::timeout, this, &LoginWindow::qqautologin);
    connect(this, &LoginWindow::httpdata, this, &LoginWindow::shttpdata);

    const int languageIndex = config.language(1);
    language = login::languageCode(languageIndex);
    if (languageIndex == 3) {
        ui->username->setStyleSheet(QStringLiteral(
            "QLineEdit#username{font: 7pt \"微软雅黑\"; border:0px; color: rgb(102, 102, 102); }"));
        ui->username_reg->setStyleSheet(
            QStringLiteral("QLineEdit#username_reg {font: 7pt \"微软雅黑\"; border:0px; color: "
                           "rgb(102, 102, 102); }"));
    }

    std::size_t fieldCount = 0;
    const PromptField* fields = promptFields(&fieldCount);
    // The account fields prompt in the window's language from the start.
    if (!storedAccountShown) {
        ui->username->setText(login::accountPrompt(language));
        ui->clearusername->hide();
    }
    ui->username_reg->setText(login::accountPrompt(language));
    ui->usernamelist->installEventFilter(this);
    for (std::size_t i = 0; i < fieldCount; ++i)
        (ui->*fields[i].edit)->installEventFilter(this);

    ui->tablelist->setCurrentIndex(0);
    // The send-code buttons carry their caption as text, so that the countdown can replace it.
    for (QPushButton* button : {ui->sendsms_phone, ui->sendsms_reg, ui->sendsms_pwd}) {
        button->setStyleSheet(login::sendCodeStyle(button->objectName(), 10));
        button->setText(login::sendCodeIdleText(language));
    }
    applyJapaneseStyles(languageIndex);

    dialCodePicker = new NoListW(this);
    connect(dialCodePicker, &NoListW::setno, this, &LoginWindow::setno);
    dialCodePicker->hide();

    showPictureCodeRow(false);

    setTabOrder(ui->username_pwd, ui->numbercheck_pwd);
    setTabOrder(ui->numbercheck_pwd, ui->sendsms_pwd);
    setTabOrder(ui->sendsms_pwd, ui->password_pwd);
    setTabOrder(ui->password_pwd, ui->strpassword_pwd);
    setTabOrder(ui->strpassword_pwd, ui->usernamelb_pwd);
    setTabOrder(ui->username_reg, ui->strpassword);
    setTabOrder(ui->strpassword, ui->numbercheck);
    setTabOrder(ui->numbercheck, ui->sendsms_reg);
    setTabOrder(ui->sendsms_reg, ui->password_reg);
    setTabOrder(ui->password_reg, ui->username_reg);
    ui->indicator->setChecked(true);

    const auto centreOnParent = [this] {
        if (QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
    };
    if (opening == Opening::ChangePassword) {
        centreOnParent();
        return;
    }
    WechatWnd chooser(nullptr);
    if (QWidget* owner = parentWidget())
        chooser.move(owner->geometry().center() - chooser.rect().center());
    chooser.exec();
    if (chooser.wechatChosen) {
        setFixedSize(0, 0);
        wechatTimerId = startTimer(kChooserDelayMs, Qt::CoarseTimer);
    } else if (chooser.qqChosen) {
        setFixedSize(0, 0);
        qqTimerId = startTimer(kChooserDelayMs, Qt::CoarseTimer);
    } else if (chooser.phoneChosen) {
        centreOnParent();
    } else {
        setFixedSize(0, 0);
        closeTimerId = startTimer(kChooserDelayMs, Qt::CoarseTimer);
    }
}

LoginWindow::~LoginWindow()
{
    // The client's request objects end their worker threads here, before any member that a
    // queued reply could reach goes away.
    delete webInterface;
    delete smsTimer;
    delete autoLoginTimer;
    delete qqAutoLoginTimer;
    if (imageReply)
        imageReply->abort();
    delete ui;
}

static const LoginWindow::PromptField* promptFields(std::size_t* count)
{
    using U = Ui::LoginWindow;
    using K = FieldKind;
    static const LoginWindow::PromptField fields[] = {
        {&U::username, nullptr, K::Plain},
        {&U::username_reg, nullptr, K::Plain},
        {&U::username_phone, &login::kPhonePrompt, K::Plain},
        {&U::username_pwd, &login::kPhonePrompt, K::Plain},
        {&U::numbercheck_phone, &login::kPicturePrompt, K::Plain},
        {&U::numbercheck, &login::kPicturePrompt, K::Plain},
        {&U::numbercheck_pwd, &login::kPicturePrompt, K::Plain},
        {&U::password_phone, &login::kSmsPrompt, K::Plain},
        {&U::password_reg, &login::kSmsPrompt, K::Plain},
        {&U::password_pwd, &login::kSmsPrompt, K::Plain},
        {&U::password, &login::kPasswordPrompt, K::Password},
        {&U::strpassword, &login::kPasswordPrompt, K::Password},
        {&U::strpassword_pwd, &login::kPasswordPrompt, K::Password},
        {&U::strpassword_set, &login::kOldPasswordPrompt, K::Password},
        {&U::newpassword_set, &login::kNewPasswordPrompt, K::Password},
        {&U::checkpassword_set, &login::kRepeatPasswordPrompt, K::Password},
    };
    *count = std::size(fields);
    return fields;
}

const LoginWindow::PromptField* LoginWindow::promptFieldOf(QObject* watched) const
{
    std::size_t count = 0;
    const PromptField* fields = promptFields(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (ui->*fields[i].edit == watched)
            return &fields[i];
    }
    return nullptr;
}

QString LoginWindow::promptOf(const PromptField& field) const
{
    // The form shows each prompt in the interface language; the checks and the focus
    // handling compare with the text that is shown.
    if (!field.prompt)
        return login::accountPrompt(language);
    return QCoreApplication::translate("LoginWindow", field.prompt->toUtf8().constData());
}

QString LoginWindow::typedText(const QLineEdit* field) const
{
    const PromptField* prompt = promptFieldOf(const_cast<QLineEdit*>(field));
    if (prompt && field->text() == promptOf(*prompt))
        return QString();
    return field->text();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->usernamelist && event->type() == QEvent::Leave)
        ui->usernamelist->hide();
    const PromptField* field = promptFieldOf(watched);
    if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QLineEdit* edit = ui->*field->edit;
        const QString prompt = promptOf(*field);
        const bool isPassword = field->kind == FieldKind::Password;
        if (event->type() == QEvent::FocusIn) {
            resetFieldMarks();
            edit->setStyleSheet(login::lineEditStyle(edit->objectName(), true));
            if (edit->text() == prompt) {
                edit->clear();
                if (edit == ui->username)
                    ui->clearusername->hide();
                if (isPassword)
                    edit->setEchoMode(QLineEdit::Password);
            }
        } else if (edit->text().isEmpty()) {
            edit->setText(prompt);
            edit->setStyleSheet(login::lineEditStyle(edit->objectName(), false));
            if (isPassword)
                edit->setEchoMode(QLineEdit::Normal);
            if (edit == ui->username)
                ui->clearusername->hide();
            if (edit == ui->password)
                ui->clearpwd->hide();
        } else if (edit->text() != prompt) {
            if (edit == ui->username)
                ui->clearusername->show();
            if (edit == ui->password)
                ui->clearpwd->show();
        }
    }
    return QObject::eventFilter(watched, event);
}

void LoginWindow::resetFieldMarks()
{
    for (QLabel* line : {ui->errorinfo, ui->errorinfo_phone, ui->errorinfo_pwd, ui->errorinfo_reg})
        line->clear();
    for (QLabel* frame : {ui->usernamelb_phone, ui->numberchecklb_phone, ui->passwordlb_phone,
                          ui->usernamelb, ui->passwordlb, ui->usernamelb_pwd, ui->numberchecklb_pwd,
                          ui->passwordlb_pwd, ui->strpasswordlb_pwd, ui->usernamelb_reg,
                          ui->numberchecklb, ui->passwordlb_reg, ui->strpasswordlb})
        frame->setStyleSheet(login::frameStyle(frame->objectName(), false));
}

void LoginWindow::applyJapaneseStyles(int languageIndex)
{
    if (languageIndex != 3)
        return;
    for (QLabel* line : {ui->errorinfo_reg, ui->errorinfo, ui->errorinfo_phone})
        line->setStyleSheet(QStringLiteral(
            "QLabel{color: rgb(255, 0, 0);font: 8pt \"微软雅黑\"; background: transparent;}"));
    for (QPushButton* button : {ui->sendsms_phone, ui->sendsms_reg})
        button->setStyleSheet(login::sendCodeStyle(button->objectName(), 7));
}

void LoginWindow::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    QWidget::mousePressEvent(event);
}

void LoginWindow::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void LoginWindow::mouseReleaseEvent(QMouseEvent*)
{
    drag.release();
}

void LoginWindow::showPictureCode(const QByteArray& base64)
{
    QPixmap picture;
    picture.loadFromData(QByteArray::fromBase64(base64));
    for (QPushButton* button :
         {ui->numbercheckimage, ui->numbercheckimage_phone, ui->numbercheckimage_pwd})
        button->setIcon(QIcon(picture));
}

QString LoginWindow::headImagePath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/headimg.jpeg");
}

// The picture is gathered in a side file and takes the head image's name only when the
// download has succeeded, so an error page never stands in for the picture.
static QString partialHeadImagePath(const QString& headImagePath)
{
    return headImagePath + QStringLiteral(".part");
}

void LoginWindow::writeimgdata()
{
    if (!imageReply)
        return;
    QFile file(partialHeadImagePath(headImagePath()));
    const QByteArray data = imageReply->readAll();
    if (file.open(QIODevice::Append))
        file.write(data);
}

void LoginWindow::downloadHeadImage()
{
    const QUrl url(headImageUrl);
    QFile::remove(headImagePath());
    QFile::remove(partialHeadImagePath(headImagePath()));
    // Only web addresses: the reply names the picture, and a file or resource address would
    // copy a local file in its place.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return;
    if (imageReply)
        imageReply->abort();
    imageRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                           QStringLiteral("application/x-www-form-urlencoded"));
    imageRequest.setUrl(url);
    applySuiteTrust(imageRequest);
    imageReply = imageManager.get(imageRequest);
    connect(imageReply, &QNetworkReply::readyRead, this, &LoginWindow::writeimgdata);
}

void LoginWindow::imgserviceRequestFinished(QNetworkReply* reply)
{
    const bool current = reply == imageReply;
    if (current) {
        writeimgdata();
        imageReply = nullptr;
    }
    const bool ok = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
                    reply->error() == QNetworkReply::NoError;
    if (current) {
        const QString partial = partialHeadImagePath(headImagePath());
        if (ok) {
            QFile::remove(headImagePath());
            QFile::rename(partial, headImagePath());
        } else {
            QFile::remove(partial);
        }
    }
    if (ok && current)
        emit downloadimg();
    reply->deleteLater();
}

void LoginWindow::replyCallback(QObject* owner, int interfaceNo, int, const char* reply)
{
    // Worker thread: only the signal, with a copy of the text.
    emit static_cast<LoginWindow*>(owner)->httpdata(interfaceNo,
                                                    QString::fromUtf8(reply ? reply : ""));
}

void LoginWindow::requestPictureCode()
{
    webInterface->imageVerify(104, 40, 4, 12, "base64", 0);
}

void LoginWindow::requestProfile()
{
    webInterface->getProfile(userName.toStdString(), loginKey.toStdString(), 0);
}

void LoginWindow::setTipText(const QString& text)
{
    ui->errorinfo->setText(text);
}

void LoginWindow::showPasswordPage()
{
    ui->tablelist->hide();
    ui->regframe->hide();
    ui->editpwdframe->hide();
    ui->setpwdframe->show();
    ui->ok_set->setFocus();
}

void LoginWindow::markRow(QLabel* errorLine, const QString& message, const QString& rowLabel)
{
    errorLine->setText(message);
    if (rowLabel.isEmpty())
        return;
    if (auto* frame = findChild<QLabel*>(rowLabel))
        frame->setStyleSheet(login::frameStyle(rowLabel, true));
}

QLabel* LoginWindow::visibleNoticeLabel() const
{
    if (ui->regframe->isVisibleTo(const_cast<LoginWindow*>(this)))
        return ui->errorinfo_reg;
    if (ui->editpwdframe->isVisibleTo(const_cast<LoginWindow*>(this)))
        return ui->errorinfo_pwd;
    return ui->errorinfo_phone;
}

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
    webInterface->login(ui->username->text().toStdString(), ui->password->text().toStdString(), 0);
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
    if (ui->username_reg->text().isEmpty() || ui->numbercheck->text().isEmpty())
        return;
    webInterface->checkCode(ui->username_reg->text().toStdString(),
                            ui->numbercheck->text().toStdString(), "register", 0);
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
        ui->username_reg->text().toStdString(), ui->strpassword->text().toStdString(),
        ui->password_reg->text().toStdString(), ui->numbercheck->text().toStdString(), 0);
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
        login::phoneAccountText(ui->countrycode->text(), ui->username_phone->text()).toStdString();
    if (needPictureCode)
        webInterface->loginQuick(account, ui->password_phone->text().toStdString(),
                                 ui->numbercheck_phone->text().toStdString(), 0);
    else
        webInterface->v4SafLoginQuick(account, ui->password_phone->text().toStdString(), 0);
}

void LoginWindow::on_sendsms_phone_clicked()
{
    const std::string account =
        login::phoneAccountText(ui->countrycode->text(), ui->username_phone->text()).toStdString();
    if (ui->username_phone->text().isEmpty() || ui->numbercheck_phone->text().isEmpty())
        return;
    if (needPictureCode)
        webInterface->checkCode(account, ui->numbercheck_phone->text().toStdString(), "quicklogin",
                                0);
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
        ui->username_pwd->text().toStdString(), ui->strpassword_pwd->text().toStdString(),
        ui->password_pwd->text().toStdString(), ui->numbercheck_pwd->text().toStdString(), 0);
}

void LoginWindow::on_sendsms_pwd_clicked()
{
    webInterface->checkCode(ui->username_pwd->text().toStdString(),
                            ui->numbercheck_pwd->text().toStdString(), "forgetpwd", 0);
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
        ui->strpassword_set->text().toStdString(), ui->newpassword_set->text().toStdString(),
        settings.secret(ConvertSecret::LoginToken).toStdString(), std::string(), 0);
}

void LoginWindow::on_reginfo_clicked()
{
    const services::ServiceUrl url = services::ServiceSettings::current().url(
        services::Host::Agreement, "/wap_pay/privacy/regist.html?soft_name=Plotwise");
    if (url)
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url.url)));
}

void LoginWindow::toggleDialCodePicker()
{
    if (dialCodePicker->isHidden()) {
        dialCodePicker->move(3, 100);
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
    toggleDialCodePicker();
}

void LoginWindow::on_codemenu_2_clicked()
{
    toggleDialCodePicker();
}

void LoginWindow::on_codemenu_3_clicked()
{
    toggleDialCodePicker();
}

void LoginWindow::on_countrycodebt_clicked()
{
    toggleDialCodePicker();
}

void LoginWindow::on_countrycodebt_2_clicked()
{
    toggleDialCodePicker();
}

void LoginWindow::on_countrycodebt_3_clicked()
{
    toggleDialCodePicker();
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

// Scan login.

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

// Replies.

void LoginWindow::startCodeCountdown()
{
    visibleNoticeLabel()->setText(QStringLiteral("验证码已发送"));
    for (QPushButton* button : {ui->sendsms_phone, ui->sendsms_reg, ui->sendsms_pwd}) {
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
        const services::ServiceSettings& settings = services::ServiceSettings::current();
        openWebLogin(login::qqScanPageUrl(
                         QString::fromStdString(settings.host(services::Host::QqOAuth)),
                         QString::fromStdString(settings.identifier(services::Identifier::QqAppId)),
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
