#include "account/forgetwindow.h"

#include "account/formbody.h"
#include "account/networktrust.h"
#include "ui_forgetwindow.h"

#include "common/servicesettings.h"
#include "context/boundedreply.h"
#include "context/configfile.h"
#include "options/convertsettings.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

namespace forgetpwd {

Texts textsFor(const QString& language)
{
    const QString lower = language.toLower();
    if (lower == QLatin1String("zh-cn"))
        return {QStringLiteral("密码不一致"),
                QStringLiteral("密码长度6-20位，建议字母数字组合"),
                QStringLiteral("验证码已发送"),
                QStringLiteral("重新发送（"),
                QStringLiteral("发送过于频繁，请稍后重新。"),
                QStringLiteral("获取验证码")};
    if (lower == QLatin1String("en"))
        return {QStringLiteral("password no match"),
                QStringLiteral("At least 6 characters mixing digits, letters."),
                QStringLiteral("SMS code has been sent"),
                QStringLiteral("ReSend（"),
                QStringLiteral("Error. Please retry."),
                QStringLiteral("Send Code")};
    if (lower == QLatin1String("ja"))
        return {QStringLiteral("二回のパスワードが一致していません"),
                QStringLiteral("パスワードの長さが6-20桁、字母と数字の組合。"),
                QStringLiteral("検証コードが発送済みです"),
                QStringLiteral("再送（"),
                QStringLiteral("間違って、再び試みて下さい。"),
                QStringLiteral("コードを取得する")};
    return {};
}

std::optional<QString> resetProblem(const QString& password, const QString& repeat,
                                    const QString& language)
{
    const Texts texts = textsFor(language);
    if (repeat != password)
        return texts.repeatDiffers;
    if (password.size() < 6 || password.size() > 20)
        return texts.lengthWrong;
    return std::nullopt;
}

} // namespace forgetpwd

namespace {

const char kPicturePath[] = "/api/imageverify";
const char kSmsPath[] = "/api/v2/checkcode";
const char kResetPath[] = "/api/v2/forgetpwd";
const char kSetPasswordPath[] = "/api/setpassword";

} // namespace

ForgetWindow::ForgetWindow(QWidget* parent) : QDialog(parent), ui(new Ui::ForgetWindow)
{
    ui->setupUi(this);
    hideNativeFrame(this);
    applyRoundedMask(this, 4);
    connect(&serviceManager, &QNetworkAccessManager::finished, this,
            &ForgetWindow::serviceRequestFinished);
    // The language is read after this first request, which so carries an empty one.
    requestPictureCode();
    smsCountdown = 60;
    smsTimer = new QTimer;
    connect(smsTimer, &QTimer::timeout, this, &ForgetWindow::updatesendsms);

    const int languageIndex = ConfigFile().language(1);
    switch (languageIndex) {
    case 1:
        language = QStringLiteral("zh-cn");
        break;
    case 2:
        language = QStringLiteral("en");
        break;
    case 3:
        language = QStringLiteral("ja");
        break;
    default:
        break;
    }
    ui->sendsms->setStyleSheet(idleSendStyle(10));
    if (languageIndex == 3) {
        for (QLabel* label : {ui->titleinfo_4, ui->titleinfo_5, ui->titleinfo_16, ui->titleinfo_7})
            label->setStyleSheet(QStringLiteral("QLabel{font: 10pt \"微软雅黑\";}"));
        ui->titleinfo_14->setStyleSheet(QStringLiteral("QLabel{font: 7pt \"微软雅黑\";}"));
        ui->errorinfo->setStyleSheet(
            QStringLiteral("QLabel{color: rgb(255, 0, 0); font: 8pt \"微软雅黑\";}"));
        ui->sendsms->setStyleSheet(idleSendStyle(7));
    }
}

ForgetWindow::~ForgetWindow()
{
    delete smsTimer;
    delete ui;
}

QString ForgetWindow::idleSendStyle(int pointSize) const
{
    return QStringLiteral(
               "QPushButton#sendsms{font: %1pt \"微软雅黑\"; color: rgb(0, 120, 211); border: 0px; "
               "border-image: url(:/images/btn-yanzhengma-01.png);}\n"
               "QPushButton#sendsms:hover{border-image: url(:/images/btn-yanzhengma-02.png);}\n"
               "QPushButton#sendsms:pressed{color: rgb(255, 255, 255); "
               "border-image: url(:/images/btn-yanzhengma-03.png);}")
        .arg(pointSize);
}

void ForgetWindow::post(const char* path, const QByteArray& body)
{
    const services::ServiceUrl url =
        services::ServiceSettings::current().url(services::Host::Account, path);
    // Without a configured service the request fails at once, as it would offline.
    serviceRequest.setUrl(url ? QUrl(QString::fromStdString(url.url)) : QUrl());
    serviceRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                             QStringLiteral("application/x-www-form-urlencoded"));
    applySuiteTrust(serviceRequest);
    plotwise::replies::askUncoded(serviceRequest);
    plotwise::replies::bound(serviceManager.post(serviceRequest, body));
}

void ForgetWindow::requestPictureCode()
{
    uuid = ConvertSettings().deviceId();
    post(kPicturePath, formBody({{"width", QStringLiteral("110")},
                                 {"height", QStringLiteral("26")},
                                 {"length", QStringLiteral("4")},
                                 {"fontsize", QStringLiteral("12")},
                                 {"uuid", uuid},
                                 {"imagetype", QStringLiteral("base64")},
                                 {"language", language}}));
}

void ForgetWindow::requestSetPassword()
{
    post(kSetPasswordPath, formBody({{"phonenumber", ui->username->text()},
                                     {"settype", QStringLiteral("get")},
                                     {"newpassword", ui->strpassword->text()},
                                     {"language", language}}));
}

void ForgetWindow::on_closebt_clicked()
{
    close();
}

void ForgetWindow::on_regbt_clicked()
{
    close();
}

void ForgetWindow::on_numbercheckimage_clicked()
{
    requestPictureCode();
}

void ForgetWindow::on_sendsms_clicked()
{
    if (ui->username->text().isEmpty() || ui->numbercheck->text().isEmpty())
        return;
    const QString softlink = QString::fromStdString(
        services::ServiceSettings::current().hostName(services::Host::Website));
    post(kSmsPath, formBody({{"account", ui->username->text()},
                             {"uuid", uuid},
                             {"imagecode", ui->numbercheck->text()},
                             {"softname", QStringLiteral("plotwise")},
                             {"softlink", softlink},
                             {"verifytype", QStringLiteral("getpassword")},
                             {"language", language}}));
}

void ForgetWindow::on_loginbt_clicked()
{
    for (const QLineEdit* field :
         {ui->username, ui->password, ui->strpassword, ui->numbercheck, ui->checkstrpassword}) {
        if (field->text().isEmpty())
            return;
    }
    if (const auto problem = forgetpwd::resetProblem(ui->strpassword->text(),
                                                     ui->checkstrpassword->text(), language)) {
        ui->errorinfo->setText(*problem);
        return;
    }
    post(kResetPath, formBody({{"account", ui->username->text()},
                               {"password", ui->strpassword->text()},
                               {"checkcode", ui->password->text()},
                               {"imagecode", ui->numbercheck->text()},
                               {"uuid", uuid},
                               {"language", language},
                               {"softname", QStringLiteral("plotwise")},
                               {"softversion", QStringLiteral("v1.0")}}));
}

void ForgetWindow::serviceRequestFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 ||
        reply->error() != QNetworkReply::NoError)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    const QString message = object.value(QLatin1String("message")).toString();
    // The service's address may carry a path of its own in front of the request's.
    const QString path = reply->url().path();
    const auto isPath = [&path](const char* requestPath) {
        return path.endsWith(QLatin1String(requestPath), Qt::CaseInsensitive);
    };
    const forgetpwd::Texts texts = forgetpwd::textsFor(language);
    if (isPath(kPicturePath)) {
        const int comma = message.indexOf(QLatin1Char(','));
        const QImage picture = plotwise::replies::decodePicture(
            QByteArray::fromBase64((comma < 0 ? message : message.mid(comma + 1)).toLatin1()));
        ui->numbercheckimage->setIcon(QIcon(QPixmap::fromImage(picture)));
    } else if (isPath(kSmsPath)) {
        if (object.value(QLatin1String("code")).toInt() == 10000) {
            ui->errorinfo->setText(texts.codeSent);
            ui->sendsms->setStyleSheet(QStringLiteral(
                "QPushButton#sendsms{background-color: rgb(153, 153, 153); color: rgb(255, 255, "
                "255); font: 9pt \"微软雅黑\"; border: 0px;}"));
            ui->sendsms->setEnabled(false);
            smsTimer->start(1000);
            ui->sendsms->setText(texts.countdownPrefix.isEmpty()
                                     ? QString()
                                     : texts.countdownPrefix + QStringLiteral("60s）"));
        } else {
            const bool tooOften =
                message.compare(QLatin1String("invalidsendsms"), Qt::CaseInsensitive) == 0 &&
                !texts.tooOften.isEmpty();
            ui->errorinfo->setText(tooOften ? texts.tooOften : message);
        }
    } else if (isPath(kResetPath) || isPath(kSetPasswordPath)) {
        ui->errorinfo->setText(message);
    }
}

void ForgetWindow::updatesendsms()
{
    --smsCountdown;
    const forgetpwd::Texts texts = forgetpwd::textsFor(language);
    ui->sendsms->setText(texts.countdownPrefix.isEmpty()
                             ? QStringLiteral("s）")
                             : texts.countdownPrefix + QString::number(smsCountdown) +
                                   QStringLiteral("s）"));
    if (smsCountdown > 0)
        return;
    smsCountdown = 60;
    ui->sendsms->setText(texts.idle);
    ui->sendsms->setEnabled(true);
    smsTimer->stop();
    ui->errorinfo->clear();
    // Back to the idle look the window opened with: its Japanese caption needs the small size.
    ui->sendsms->setStyleSheet(
        idleSendStyle(language.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0 ? 7 : 10));
    requestPictureCode();
}

void ForgetWindow::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    QDialog::mousePressEvent(event);
}

void ForgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void ForgetWindow::mouseReleaseEvent(QMouseEvent*)
{
    drag.release();
}
