#include "account/userinfow.h"

#include "account/loginlogic.h"
#include "account/webinterface.h"
#include "ui_userinfow.h"

#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/boundedreply.h"
#include "context/configfile.h"
#include "context/tracker.h"
#include "options/convertsettings.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace usercentre {

bool hasPassword(const QString& wechatId, const QString& userKind)
{
    return wechatId.isEmpty() && settingsInt(userKind) != 3;
}

QString displayName(const QString& userName, const QString& nickName, const QFont& font,
                    int labelWidth)
{
    const QString name = nickName.isEmpty() ? userName : nickName;
    if (QFontMetrics(font).horizontalAdvance(name) >= labelWidth)
        return QFontMetrics(font).elidedText(name, Qt::ElideRight, labelWidth);
    return name;
}

} // namespace usercentre

namespace {
constexpr int kFirstCloseMs = 4000;
constexpr int kAfterLeaveCloseMs = 3000;
} // namespace

UserInfoW::UserInfoW(QWidget* parent) : QWidget(parent), ui(new Ui::UserInfoW)
{
    ui->setupUi(this);
    closeTimer = new QTimer;
    closeTimer->start(kFirstCloseMs);
    connect(closeTimer, &QTimer::timeout, this, &UserInfoW::autoclose);
    for (QWidget* label : {static_cast<QWidget*>(ui->myfilelb), static_cast<QWidget*>(ui->logoutlb),
                           static_cast<QWidget*>(ui->editpwdlb)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    installEventFilter(this);

    const ConvertSettings settings;
    userName = settings.text(ConvertText::UserName);
    loginKey = settings.secret(ConvertSecret::LoginToken);
    uuid = settings.deviceId();

    ui->userkind->clear();
    ui->userkind->setStyleSheet(
        QStringLiteral("QLabel#userkind{background-image: url(:/images/ico-touxiang.png);}"));

    webInterface =
        new WebInterface(this, uuid.toStdString(), std::string(), "plotwise",
                         ("V" + AppContext::instance()->appVersion).toStdString(), "zh-cn");
    webInterface->setCallback(&UserInfoW::replyCallback);
    webInterface->setApiVersion(4);
    webInterface->setDeviceInfo(login::currentDeviceOsText(QStringLiteral("win7")).toStdString(),
                                "pc", "202");
    connect(this, &UserInfoW::httpdata, this, &UserInfoW::shttpdata);
    // Drawn from the stored login at once, so that a profile reply without data, or none at
    // all, leaves a whole panel rather than a blank head and an empty band below it.
    if (!userName.isEmpty())
        setUserInfo(userName, settings.text(ConvertText::NickName));
}

UserInfoW::~UserInfoW()
{
    delete closeTimer;
    // Waits for the request objects' workers, so no reply reaches a panel going away.
    delete webInterface;
    delete ui;
}

void UserInfoW::replyCallback(QObject* owner, int interfaceNo, int, const char* reply)
{
    emit static_cast<UserInfoW*>(owner)->httpdata(interfaceNo,
                                                  QString::fromUtf8(reply ? reply : ""));
}

void UserInfoW::requestProfile()
{
    const ConvertSettings settings;
    userName = settings.text(ConvertText::UserName);
    loginKey = settings.secret(ConvertSecret::LoginToken);
    if (!userName.isEmpty() && !loginKey.isEmpty())
        webInterface->getProfile(userName.toStdString(), loginKey.toStdString(), 0);
}

void UserInfoW::shttpdata(int nInterfaceType, QString szData)
{
    const login::AccountReply reply = login::parseAccountReply(szData);
    if (nInterfaceType == 45 && reply.isJson && reply.code == 10000)
        setUserInfo(userName, nickName);
}

void UserInfoW::setUserInfo(const QString& user, const QString& nick)
{
    nickName = nick;
    QFile image(QCoreApplication::applicationDirPath() + QStringLiteral("/headimg.jpeg"));
    if (image.exists()) {
        QPixmap picture;
        if (image.open(QIODevice::ReadOnly))
            picture = QPixmap::fromImage(plotwise::replies::decodePicture(
                image.read(static_cast<qint64>(plotwise::replies::kPictureBytes) + 1)));
        ui->userkind->setPixmap(
            picture.scaled(45, 45, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        QBitmap mask(ui->userkind->size());
        mask.fill(Qt::white);
        QPainter painter(&mask);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(mask.rect(), 100, 100, Qt::RelativeSize);
        painter.end();
        ui->userkind->setMask(mask);
    } else {
        ui->userkind->clear();
    }

    const ConvertSettings settings;
    const bool withPassword = usercentre::hasPassword(settings.text(ConvertText::WechatId),
                                                      settings.text(ConvertText::UserKind));
    ui->feditpwd->setVisible(withPassword);

    ui->usernamelb->setText(
        usercentre::displayName(user, nick, ui->usernamelb->font(), ui->usernamelb->width()));
    ui->head->setStyleSheet(
        QStringLiteral("border: 0px; background-image: url(:/images/usercenter/bj_grzx.png);"));
    ui->userkind->setStyleSheet(
        QStringLiteral("background-image: url(:/images/usercenter/image_tx.png);"));
    ui->usernamelb->setStyleSheet(QStringLiteral(
        "border:0px; font: 14px \"微软雅黑\"; color: rgb(132, 89, 37); background: transparent;"));

    ui->myfilebt->setGeometry(0, 199, 280, 40);
    ui->myfilelb->setGeometry(9, 209, 90, 20);
    ui->widgetfile->setGeometry(35, 239, 234, 1);
    if (withPassword) {
        ui->feditpwd->setGeometry(0, 239, 279, 40);
        ui->flogout->setGeometry(0, 279, 279, 40);
        ui->body->setGeometry(0, 0, 279, 419);
    } else {
        ui->flogout->setGeometry(0, 239, 279, 40);
        ui->body->setGeometry(0, 0, 279, 379);
    }
}

void UserInfoW::on_myfilebt_clicked()
{
    emit myfile();
    close();
}

void UserInfoW::on_editpwdbt_clicked()
{
    emit editpwd();
    close();
}

void UserInfoW::on_logoutbt_clicked()
{
    reportClick("导航栏", "个人中心", "退出", "");
    emit logout();
    close();
}

void UserInfoW::openPage(services::Host host, const char* path)
{
    const services::ServiceUrl url = services::ServiceSettings::current().url(host, path);
    if (url)
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url.url)));
}

void UserInfoW::on_cadmap_clicked()
{
    openPage(services::Host::DrawingLibrary, "/dwglist");
}

void UserInfoW::on_cadmapbt_clicked()
{
    openPage(services::Host::DrawingLibrary, "/dwglist");
}

void UserInfoW::on_cadhelp_clicked()
{
    openPage(services::Host::Website, "/resources.html");
}

void UserInfoW::on_cadhelpbt_clicked()
{
    openPage(services::Host::Website, "/resources.html");
}

void UserInfoW::autoclose()
{
    close();
}

bool UserInfoW::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::Enter) {
            closeTimer->stop();
        } else if (event->type() == QEvent::Leave) {
            close();
            closeTimer->start(kAfterLeaveCloseMs);
        }
    }
    return QWidget::eventFilter(watched, event);
}
