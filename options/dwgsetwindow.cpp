#include "options/dwgsetwindow.h"

#include "options/optiontables.h"
#include "ui_dwgsetwindow.h"

#include "context/appcontext.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {
constexpr ConvertOption kTypeKey = ConvertOption::PdfToCadFileType;
constexpr ConvertOption kVersionKey = ConvertOption::PdfToCadVersion;
} // namespace

DwgsetWindow::DwgsetWindow(QWidget* parent)
    : OptionPanel(parent), ui(std::make_unique<Ui::DwgsetWindow>())
{
    ui->setupUi(this);
    styleOptionLists(ui->frame, ArrowSet::Narrow);
    fillList(ui->outputtype, {tr("DWG"), tr("DXF")});

    // The release list follows the type stored at construction; a later type change takes
    // effect on the list at the next start.
    if (!settingsFileExists())
        storeIndex(kVersionKey, options::kDefaultVersion);
    fillList(ui->outputVersion,
             options::pdfToDrawingVersionList(storedIndex(kTypeKey).value_or(0)));
    restoreStoredChoices();
    ready = true;
}

DwgsetWindow::~DwgsetWindow() = default;

void DwgsetWindow::restoreStoredChoices()
{
    const QScopedValueRollback<bool> restoring(ready, false);
    ui->outputtype->setCurrentIndex(storedIndex(kTypeKey).value_or(0));
    ui->outputVersion->setCurrentIndex(storedIndex(kVersionKey).value_or(0));
    // The task report names the output type even when no restored row changed a list.
    saveOption(OutputVersion);
}

void DwgsetWindow::loadSetting()
{
    restoreStoredChoices();
}

void DwgsetWindow::on_outputtype_currentIndexChanged(int)
{
    saveOption(OutputType);
}

void DwgsetWindow::on_outputVersion_currentIndexChanged(int)
{
    saveOption(OutputVersion);
}

void DwgsetWindow::saveOption(int which)
{
    AppContext* context = AppContext::instance();
    context->targetFormat = ui->outputtype->currentText().toLower();
    context->pdfToCadTargetFormat = context->targetFormat;
    if (!ready)
        return;
    if (which == OutputType) {
        storeIndex(kTypeKey, ui->outputtype->currentIndex());
        if (ui->outputtype->currentIndex() >= 0)
            reportChoice(QStringLiteral("输出类型"), ui->outputtype->currentText());
    } else if (which == OutputVersion) {
        storeIndex(kVersionKey, ui->outputVersion->currentIndex());
    }
}

void DwgsetWindow::setlang(int lang)
{
    ui->outputsetlb_11->setStyleSheet(captionStyleSheet(lang == 3 ? 8 : 10));
    const QSignalBlocker typeBlocker(ui->outputtype);
    ui->retranslateUi(this);
    ui->outputtype->setItemText(0, tr("DWG"));
    ui->outputtype->setItemText(1, tr("DXF"));
}
