#include "account/loginwindow.h"

#include "account/loginlogic.h"
#include "account/networktrust.h"
#include "account/nolistw.h"
#include "account/webinterface.h"
#include "account/wechatwnd.h"
#include "ui_loginwindow.h"

#include "context/appcontext.h"
#include "context/boundedreply.h"
#include "context/configfile.h"
#include "options/convertsettings.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kChooserDelayMs = 20;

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

// A head image is a small picture from whatever address the login reply names.
static constexpr qint64 kHeadImageBytes = plotwise::replies::kPictureBytes;

LoginWindow::LoginWindow(QWidget* parent, Opening opening)
    : QDialog(parent), ui(new Ui::LoginWindow)
{
    ui->setupUi(this);
    hideNativeFrame(this);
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
    const QPixmap picture =
        QPixmap::fromImage(plotwise::replies::decodePicture(QByteArray::fromBase64(base64)));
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
    const QByteArray data = plotwise::replies::takeChunk(imageReply, kHeadImageBytes);
    if (data.isEmpty())
        return;
    QFile file(partialHeadImagePath(headImagePath()));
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
    plotwise::replies::askUncoded(imageRequest);
    imageReply = imageManager.get(imageRequest);
    plotwise::replies::bound(imageReply, kHeadImageBytes);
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
