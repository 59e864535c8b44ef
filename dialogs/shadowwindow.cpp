#include "dialogs/shadowwindow.h"

#include "ui_shadowwindow.h"

ShadowWindow::ShadowWindow(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::ShadowWindow>())
{
    ui->setupUi(this);
    setStyleSheet(gradientStyleSheet());
}

ShadowWindow::~ShadowWindow() = default;

QString ShadowWindow::gradientStyleSheet()
{
    return QStringLiteral("background-color: qlineargradient(spread:pad, x1:1, y1:0, x2:1, y2:0, "
                          "stop:0 rgba(0, 0, 0, 91), stop:1 rgba(255, 255, 255, 255));");
}

QString ShadowWindow::guideStyleSheet()
{
    return QStringLiteral("background-color: rgba(0, 0, 0, 150);");
}
