#include "options/pdfsetwindow.h"

#include "options/optiontables.h"
#include "options/rastervalues.h"
#include "ui_pdfsetwindow.h"

#include <QSignalBlocker>

namespace {

QString reportName(int which)
{
    switch (which) {
    case 1:
        return QStringLiteral("页面大小");
    case 2:
        return QStringLiteral("全部-输出质量");
    case 3:
        return QStringLiteral("输出色彩");
    default:
        return QStringLiteral("背景颜色");
    }
}

} // namespace

PdfsetWindow::PdfsetWindow(QWidget* parent)
    : RasterPanel(
          {ConvertOption::PdfPageSize, ConvertOption::PdfColorMode, ConvertOption::PdfBackground},
          parent),
      ui(std::make_unique<Ui::PdfsetWindow>())
{
    ui->setupUi(this);
    styleOptionLists(ui->frame, ArrowSet::Wide);
    setUpSharedLists({ui->colormode, ui->pagesize, ui->backgroudcolor}, options::kPdfPageSizeCount);
    fillList(ui->outputdpi, options::dpiList());
    restoreStoredChoices();
}

PdfsetWindow::~PdfsetWindow() = default;

void PdfsetWindow::restoreStoredChoices()
{
    // Each selection that changes a list runs its slot and is stored, as a choice of the
    // user's would be, but not reported.
    restoreWithoutReports([this] {
        if (settingsFileExists()) {
            ui->pagesize->setCurrentIndex(
                storedIndex(keyOf(PageSize)).value_or(options::kDefaultPageSize));
            ui->outputdpi->setCurrentIndex(
                storedIndex(ConvertOption::PdfDpi).value_or(options::kDefaultDpi));
            ui->colormode->setCurrentIndex(storedIndex(keyOf(Colour)).value_or(0));
            ui->backgroudcolor->setCurrentIndex(storedIndex(keyOf(Background)).value_or(0));
        } else {
            ui->outputdpi->setCurrentIndex(options::kDefaultDpi);
            ui->pagesize->setCurrentIndex(options::kDefaultPageSize);
        }
    });
}

void PdfsetWindow::loadSetting()
{
    restoreStoredChoices();
}

QString PdfsetWindow::getValue(const QString& key) const
{
    if (options::isKey(key, "DPI"))
        return options::dpiValue(ui->outputdpi->currentIndex());
    return sharedValue(key).value_or(QString());
}

void PdfsetWindow::on_outputdpi_currentIndexChanged(int)
{
    saveOption(Resolution);
}

void PdfsetWindow::saveOption(int which)
{
    QComboBox* list = which == Resolution ? ui->outputdpi : listOf(which);
    storeIndex(which == Resolution ? ConvertOption::PdfDpi : keyOf(which), list->currentIndex());
    if (list->currentIndex() < 0)
        return;
    // The first save of each option in this panel (usually its stored row) is not reported.
    if (reportsSave(which, true))
        reportChoice(reportName(which), reportedText(which, list));
}

void PdfsetWindow::setlang(int lang)
{
    const QString captionStyle = captionStyleSheet(lang == 3 ? 9 : 10);
    for (QLabel* caption :
         {ui->outputsetlb_9, ui->outputsetlb_8, ui->outputsetlb_10, ui->outputsetlb_2})
        caption->setStyleSheet(captionStyle);

    const QSignalBlocker pageSizeBlocker(ui->pagesize);
    const QSignalBlocker dpiBlocker(ui->outputdpi);
    const QSignalBlocker colourBlocker(ui->colormode);
    const QSignalBlocker backgroundBlocker(ui->backgroudcolor);
    ui->retranslateUi(this);
    retranslateSharedLists();
}
