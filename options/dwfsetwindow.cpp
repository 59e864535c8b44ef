#include "options/dwfsetwindow.h"

#include "options/optiontables.h"
#include "ui_dwfsetwindow.h"

#include "context/appcontext.h"

#include <QScopedValueRollback>

namespace {
constexpr ConvertOption kTypeKey = ConvertOption::VersionFileType;
constexpr ConvertOption kVersionKey = ConvertOption::VersionVersion;

// The version list offers the DXF releases only while DXF is chosen; a type list without a
// choice builds the DWG list.
options::DrawingType typeOfListRow(int typeRow)
{
    return typeRow == 1 ? options::DrawingType::Dxf : options::DrawingType::Dwg;
}
} // namespace

DwfsetWindow::DwfsetWindow(QWidget* parent)
    : OptionPanel(parent), ui(std::make_unique<Ui::DwfsetWindow>())
{
    ui->setupUi(this);
    styleOptionLists(ui->frame, ArrowSet::Narrow);
    fillList(ui->outputtype, {tr("DWG"), tr("DXF")});
    restoreStoredChoices();
}

DwfsetWindow::~DwfsetWindow() = default;

void DwfsetWindow::loadSetting()
{
    restoreStoredChoices();
}

void DwfsetWindow::restoreStoredChoices()
{
    const QScopedValueRollback<bool> selfChange(m_selfChange, true);
    std::optional<int> version = storedIndex(kVersionKey);
    if (!version) {
        version = options::kDefaultVersion;
        storeIndex(kVersionKey, *version);
    }
    const std::optional<int> type = storedIndex(kTypeKey);

    {
        const QSignalBlocker blocker(ui->outputtype);
        ui->outputtype->setCurrentIndex(type.value_or(0));
    }
    fillList(ui->outputversion,
             options::versionConversionList(typeOfListRow(ui->outputtype->currentIndex())));
    {
        const QSignalBlocker blocker(ui->outputversion);
        ui->outputversion->setCurrentIndex(*version);
    }

    // The file ends up holding what the lists show: a stored row that the list lacks is
    // replaced by -1. An absent type stays absent while the list shows DWG.
    if (type && *type != ui->outputtype->currentIndex())
        saveOption(OutputType);
    saveOption(OutputVersion);
}

void DwfsetWindow::on_outputtype_currentIndexChanged(int index)
{
    {
        const QScopedValueRollback<bool> selfChange(m_selfChange, true);
        rebuildVersionList(index);
        saveOption(OutputVersion);
    }
    saveOption(OutputType);
}

void DwfsetWindow::rebuildVersionList(int typeIndex)
{
    const options::DrawingType type = typeOfListRow(typeIndex);
    int version = ui->outputversion->currentIndex();
    if (type == options::DrawingType::Dwg && version >= options::kDwgVersionCount)
        version = 0;
    fillList(ui->outputversion, options::versionConversionList(type));
    const QSignalBlocker blocker(ui->outputversion);
    ui->outputversion->setCurrentIndex(version);
}

void DwfsetWindow::on_outputversion_currentIndexChanged(int)
{
    saveOption(OutputVersion);
}

void DwfsetWindow::saveOption(int which)
{
    QComboBox* list = which == OutputType ? ui->outputtype : ui->outputversion;
    storeIndex(which == OutputType ? kTypeKey : kVersionKey, list->currentIndex());
    if (which == OutputVersion)
        AppContext::instance()->versionTargetFormat = list->currentText();
    if (!m_selfChange && list->currentIndex() >= 0)
        reportChoice(which == OutputType ? QStringLiteral("输出类型") : QStringLiteral("输出版本"),
                     list->currentText());
}

void DwfsetWindow::setlang(int lang)
{
    const QString captionStyle = captionStyleSheet(lang == 3 ? 8 : 10);
    ui->outputsetlb_11->setStyleSheet(captionStyle);
    ui->outputsetlb_12->setStyleSheet(captionStyle);
    ui->outputversion->move(lang == 3 ? 300 : 285, 10);

    const QSignalBlocker typeBlocker(ui->outputtype);
    const QSignalBlocker versionBlocker(ui->outputversion);
    const int type = ui->outputtype->currentIndex();
    const int version = ui->outputversion->currentIndex();
    ui->retranslateUi(this);
    ui->outputtype->setItemText(0, tr("DWG"));
    ui->outputtype->setItemText(1, tr("DXF"));
    ui->outputtype->setCurrentIndex(type);
    ui->outputversion->setCurrentIndex(version);
}
