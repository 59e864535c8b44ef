#include "dialogs/setting.h"

#include "ui_setting.h"

#include "context/configfile.h"

#include <QMouseEvent>

setting::setting(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::setting>())
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->minButton->hide();
    closeToTray = ConfigFile().closeToTray();
    // The form starts checked: a stored false changes the state here and is written back.
    ui->systemCheckBox->setCheckState(closeToTray ? Qt::Checked : Qt::Unchecked);
}

setting::~setting() = default;

void setting::on_closeButton_clicked()
{
    close();
}

void setting::on_systemCheckBox_stateChanged(int state)
{
    closeToTray = state == Qt::Checked;
    ConfigFile().setCloseToTray(closeToTray);
}

void setting::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    dragging = true;
    dragOffset = event->globalPos() - frameGeometry().topLeft();
}

void setting::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging) {
        move(event->globalPos() - dragOffset);
        event->accept();
    } else {
        setCursor(Qt::ArrowCursor);
    }
    QDialog::mouseMoveEvent(event);
}

void setting::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_setting.cpp"
