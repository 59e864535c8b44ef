#include "dialogs/menuw.h"

#include "ui_menuw.h"

#include "context/tracker.h"

#include <QEvent>

menuW::menuW(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::menuW>())
{
    ui->setupUi(this);
    installEventFilter(this);
}

menuW::~menuW() = default;

void menuW::choose(const char* name, void (menuW::*signal)())
{
    reportClick("导航栏", "更多", name, "");
    closed = true;
    close();
    emit(this->*signal)();
}

void menuW::on_onlinehelpBtn_clicked()
{
    choose("使用教程", &menuW::onlinehelp);
}

void menuW::on_settingBtn_clicked()
{
    choose("设置", &menuW::setting);
}

void menuW::on_checkupdateBtn_clicked()
{
    choose("检查更新", &menuW::checkupdate);
}

void menuW::on_aboutBtn_clicked()
{
    choose("关于我们", &menuW::about);
}

void menuW::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

bool menuW::eventFilter(QObject* watched, QEvent* event)
{
    // Moving into one of the buttons is no leave of the panel: the panel gets Leave only when
    // the pointer has left its whole area.
    if (watched == this && event->type() == QEvent::Leave) {
        closed = true;
        close();
    }
    return QWidget::eventFilter(watched, event);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_menuw.cpp"
