#include "dialogs/messagewindow.h"

#include "ui_messagewindow.h"

#include "context/configfile.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QMouseEvent>

namespace {

constexpr int kJapanese = 3;
constexpr int kCornerRadius = 4;

} // namespace

MessageWindowCaptions messageWindowCaptions(int lang)
{
    switch (lang) {
    case 2:
        return {QStringLiteral("Notice"), QStringLiteral("OK"), QStringLiteral("Sign in")};
    case kJapanese:
        return {QStringLiteral("お知らせ"), QStringLiteral("OK"), QStringLiteral("ログイン")};
    default:
        return {QStringLiteral("提示信息"), QStringLiteral("确 定"), QStringLiteral("注册登录")};
    }
}

MessageWindow::MessageWindow(int /*mode*/, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::MessageWindow>())
{
    ui->setupUi(this);
    hideNativeFrame(this);
    applyRoundedMask(this, kCornerRadius);

    closeTimer.setTimerType(Qt::PreciseTimer);
    closeTimer.setInterval(kAutoCloseMs);
    connect(&closeTimer, &QTimer::timeout, this, &MessageWindow::autoclose);
    closeTimer.start();

    ui->qw_login->setAttribute(Qt::WA_TransparentForMouseEvents);

    const ConfigFile config;
    const int lang = config.language(0);
    if (lang == kJapanese)
        ui->message->setStyleSheet(
            QStringLiteral("font: 8pt \"黑体\"; color: rgb(51, 51, 51); background: transparent;"));
    const MessageWindowCaptions captions = messageWindowCaptions(lang);
    setWindowTitle(captions.title);
    ui->ok->setText(captions.ok);
    ui->loginlb->setText(captions.login);

    ui->titleinfo->setText(config.productName());
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::setMessage(const QString& text)
{
    ui->message->setText(text);
}

void MessageWindow::setButtonMode(bool loggedIn, bool noticeOnly)
{
    ui->ok->setVisible(noticeOnly);
    ui->loginbt->setVisible(!noticeOnly && !loggedIn);
}

void MessageWindow::on_closebt_clicked()
{
    close();
}

void MessageWindow::on_ok_clicked()
{
    close();
}

void MessageWindow::on_loginbt_clicked()
{
    emit showbuyW(2);
    close();
}

void MessageWindow::autoclose()
{
    closeTimer.stop();
    close();
}

void MessageWindow::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    QDialog::mousePressEvent(event);
}

void MessageWindow::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void MessageWindow::mouseReleaseEvent(QMouseEvent* event)
{
    drag.release();
    QDialog::mouseReleaseEvent(event);
}
