#include "options/dxfsetwindow.h"

#include "options/optiontables.h"
#include "ui_dxfsetwindow.h"

#include <QDebug>
#include <QEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {
constexpr ConvertOption kVersionKey = ConvertOption::DwgDxfVersion;
constexpr int kVersionOption = 1;
} // namespace

DxfsetWindow::DxfsetWindow(QWidget* parent)
    : OptionPanel(parent), ui(std::make_unique<Ui::DxfsetWindow>())
{
    ui->setupUi(this);
    styleOptionLists(ui->frame, ArrowSet::Narrow);
    if (!settingsFileExists())
        storeIndex(kVersionKey, options::kDefaultVersion);
    fillList(ui->outputversion, options::dwgDxfVersionList());
    restoreStoredChoice();
    ready = true;
}

DxfsetWindow::~DxfsetWindow() = default;

void DxfsetWindow::restoreStoredChoice()
{
    const QScopedValueRollback<bool> restoring(ready, false);
    ui->outputversion->setCurrentIndex(storedIndex(kVersionKey).value_or(0));
}

void DxfsetWindow::loadSetting()
{
    restoreStoredChoice();
}

void DxfsetWindow::on_outputversion_currentIndexChanged(int)
{
    saveOption(kVersionOption);
}

void DxfsetWindow::saveOption(int which)
{
    if (which != kVersionOption || !ready)
        return;
    storeIndex(kVersionKey, ui->outputversion->currentIndex());
    qDebug() << "DWG/DXF output release:" << ui->outputversion->currentIndex();
}

void DxfsetWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        setlang(0); // the caption and the notes follow the translation; nothing else changes
    OptionPanel::changeEvent(event);
}

void DxfsetWindow::setlang(int)
{
    ui->retranslateUi(this);
    // The rows that only DXF output offers carry a translated note.
    const QSignalBlocker blocker(ui->outputversion);
    const QStringList versions = options::dwgDxfVersionList();
    for (int row = 0; row < versions.size() && row < ui->outputversion->count(); ++row)
        ui->outputversion->setItemText(row, versions.at(row));
}
