#include "options/imgsetwindow.h"

#include "options/optiontables.h"
#include "options/rastervalues.h"
#include "ui_imgsetwindow.h"

#include "context/appcontext.h"

#include <QSignalBlocker>

namespace {

QString reportName(int which)
{
    switch (which) {
    case 1:
        return QStringLiteral("页面大小");
    case 3:
        return QStringLiteral("输出色彩");
    case 4:
        return QStringLiteral("背景颜色");
    default:
        return QStringLiteral("全部-输出格式");
    }
}

} // namespace

ImgsetWindow::ImgsetWindow(QWidget* parent)
    : RasterPanel({ConvertOption::ImagePageSize, ConvertOption::ImageColorMode,
                   ConvertOption::ImageBackground},
                  parent),
      ui(std::make_unique<Ui::ImgsetWindow>())
{
    ui->setupUi(this);
    styleOptionLists(ui->body, ArrowSet::Wide);
    setUpSharedLists({ui->colormode, ui->pagesize, ui->backgroudcolor},
                     options::kImagePageSizeCount);
    fillList(ui->outputformat, options::imageTypeList());
    restoreStoredChoices();
}

ImgsetWindow::~ImgsetWindow() = default;

void ImgsetWindow::restoreStoredChoices()
{
    // Each selection that changes a list runs its slot and is stored, as a choice of the
    // user's would be, but not reported.
    restoreWithoutReports([this] {
        if (settingsFileExists()) {
            ui->pagesize->setCurrentIndex(
                storedIndex(keyOf(PageSize)).value_or(options::kDefaultPageSize));
            ui->colormode->setCurrentIndex(storedIndex(keyOf(Colour)).value_or(0));
            ui->backgroudcolor->setCurrentIndex(storedIndex(keyOf(Background)).value_or(0));
            ui->outputformat->setCurrentIndex(storedIndex(ConvertOption::ImageType).value_or(0));
        } else {
            ui->pagesize->setCurrentIndex(options::kDefaultPageSize);
        }
    });
    // The task report names the image type even when no restored row changed a list.
    AppContext::instance()->imageTargetFormat = ui->outputformat->currentText().toLower();
}

void ImgsetWindow::loadSetting()
{
    restoreStoredChoices();
}

QString ImgsetWindow::getValue(const QString& key) const
{
    if (options::isKey(key, "DPI"))
        return QString::fromLatin1(options::kImageDpiValue);
    if (options::isKey(key, "OutFormat"))
        return ui->outputformat->currentText();
    return sharedValue(key).value_or(QString());
}

void ImgsetWindow::on_outputformat_currentIndexChanged(int)
{
    saveOption(ImageType);
}

void ImgsetWindow::saveOption(int which)
{
    AppContext::instance()->imageTargetFormat = ui->outputformat->currentText().toLower();
    QComboBox* list = which == ImageType ? ui->outputformat : listOf(which);
    storeIndex(which == ImageType ? ConvertOption::ImageType : keyOf(which), list->currentIndex());
    if (list->currentIndex() < 0)
        return;
    // Only the page size keeps its first save in this panel out of the reports.
    if (reportsSave(which, which == PageSize))
        reportChoice(reportName(which), reportedText(which, list));
}

void ImgsetWindow::setlang(int lang)
{
    const QString captionStyle = captionStyleSheet(lang == 3 ? 9 : 10);
    for (QLabel* caption :
         {ui->outputsetlb_9, ui->outputsetlb_8, ui->outputsetlb_10, ui->outputsetlb_11})
        caption->setStyleSheet(captionStyle);

    const QSignalBlocker pageSizeBlocker(ui->pagesize);
    const QSignalBlocker formatBlocker(ui->outputformat);
    const QSignalBlocker colourBlocker(ui->colormode);
    const QSignalBlocker backgroundBlocker(ui->backgroudcolor);
    ui->retranslateUi(this);
    retranslateSharedLists();
}
