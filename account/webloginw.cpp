#include "account/webloginw.h"

#include "account/loginwindow.h"
#include "account/qwkebrowser.h"
#include "ui_webloginw.h"

#include <QKeyEvent>

namespace {
constexpr int kTitleBarHeight = 50;
}

WebLoginW::WebLoginW(QWidget* parent) : QDialog(parent), ui(new Ui::WebLoginW)
{
    ui->setupUi(this);
    networkError = false;
    ui->labelerror->hide();
    // The close button is for the mouse alone: with the focus it would be the dialog's
    // default button, and Return or Space would close the dialog and end the scan login.
    ui->closebutton->setFocusPolicy(Qt::NoFocus);
    ui->closebutton->setAutoDefault(false);
    closeEndsLogin = true;
    if (parent) {
        const QWidget* mainWindow = parent->parentWidget() ? parent->parentWidget() : parent;
        const QSize room = mainWindow->size() - size();
        move(mainWindow->pos() + QPoint(room.width() / 2, room.height() / 2));
    }
}

WebLoginW::~WebLoginW()
{
    delete ui;
}

void WebLoginW::showPage(const QString& url)
{
    // Without the web engine there is no page to show: the dialog says so as it does when
    // the service gave no page.
    if (!networkError && !ui->wkeBrower->hasView())
        networkError = true;
    if (networkError) {
        ui->labelerror->show();
        ui->labelerror->raise();
        return;
    }
    ui->wkeBrower->loadURL(url);
}

bool WebLoginW::showsNetworkError() const
{
    return ui->labelerror->isVisibleTo(this);
}

void WebLoginW::on_closebutton_clicked()
{
    if (closeEndsLogin) {
        if (auto* loginWindow = qobject_cast<LoginWindow*>(parentWidget()))
            loginWindow->startWebCloseTimer();
    }
    close();
    emit webclose();
}

void WebLoginW::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void WebLoginW::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    if (event->pos().y() > kTitleBarHeight)
        drag.release();
}

void WebLoginW::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
}

void WebLoginW::mouseReleaseEvent(QMouseEvent*)
{
    drag.release();
}
