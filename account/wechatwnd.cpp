#include "account/wechatwnd.h"

#include "ui_wechatwnd.h"

#include "context/appcontext.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

WechatWnd::WechatWnd(QWidget* parent) : QDialog(parent), ui(new Ui::WechatWnd)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ui->lay_bg->setContentsMargins(4, 4, 4, 4);
    if (desktopDrawsShadows()) {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* shadow = new QGraphicsDropShadowEffect(ui->widget_bg);
        shadow->setOffset(0, 0);
        shadow->setColor(QColor(QStringLiteral("#848484")));
        shadow->setBlurRadius(30);
        ui->widget_bg->setGraphicsEffect(shadow);
    } else {
        // Without the shadow only the white card is shown.
        constexpr int kCardRadius = 3;
        applyRoundedMask(this, ui->layoutHost->geometry() - ui->lay_bg->contentsMargins(),
                         kCardRadius);
    }
}

WechatWnd::~WechatWnd()
{
    delete ui;
}

void WechatWnd::choose(bool* flag, const char* method)
{
    *flag = true;
    AppContext::instance()->loginMethod = QString::fromLatin1(method);
    close();
}

void WechatWnd::on_smsButton_clicked()
{
    choose(&phoneChosen, "login_phone");
}

void WechatWnd::on_wechatlogin_clicked()
{
    choose(&wechatChosen, "login_wechat");
}

void WechatWnd::on_qqButton_clicked()
{
    choose(&qqChosen, "login_qq");
}

void WechatWnd::on_closeButton_clicked()
{
    close();
}

void WechatWnd::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
}

void WechatWnd::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
}

void WechatWnd::mouseReleaseEvent(QMouseEvent*)
{
    drag.release();
}
