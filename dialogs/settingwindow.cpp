#include "dialogs/settingwindow.h"

#include "options/optionpanel.h"
#include "options/optionpanels.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

SettingWindow::SettingWindow(int kind, QWidget* parent)
    : QDialog(parent), optionPanel(createOptionPanel(kind, this))
{
    setObjectName(QStringLiteral("SettingWindow"));
    setWindowTitle(tr("输出设置"));
    setModal(true);
    setStyleSheet(
        QStringLiteral("QDialog#SettingWindow { background-color: rgb(243, 250, 255); }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    if (optionPanel)
        layout->addWidget(optionPanel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    buttons->setContentsMargins(0, 0, 10, 0);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    hide();
}

void SettingWindow::loadSetting()
{
    if (optionPanel)
        optionPanel->loadSetting();
}
