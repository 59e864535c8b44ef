#include "account/nolistw.h"

#include "ui_nolistw.h"

#include <QHeaderView>
#include <QRegion>
#include <QScrollBar>

#include <array>

namespace {

const char* const kRegionNames[dialcodes::kRegionCount] = {
    "中国大陆", "中国香港", "中国澳门", "中国台湾", "美国", "日本",   "新加坡",
    "韩国",     "英国",     "法国",     "意大利",   "德国", "俄罗斯", "菲律宾"};
const char* const kDialCodes[dialcodes::kRegionCount] = {"+86", "+852", "+853", "+886", "+1",
                                                         "+81", "+65",  "+82",  "+44",  "+33",
                                                         "+39", "+49",  "+7",   "+63"};

// The rows the list shows, shared by every picker of the process and kept across showings:
// a search without a match leaves them as they were.
struct FilteredRows
{
    std::array<int, dialcodes::kRegionCount> regions{};
    int count = dialcodes::kRegionCount;
    FilteredRows()
    {
        for (int i = 0; i < dialcodes::kRegionCount; ++i)
            regions[static_cast<std::size_t>(i)] = i;
    }
};

FilteredRows& filteredRows()
{
    static FilteredRows rows;
    return rows;
}

const QColor kRowText(153, 153, 153);
const QColor kHoverBackground(242, 242, 242);
const QColor kHoverText(102, 102, 102);

void fillRow(QTableWidget* table, int row, int region)
{
    auto* name = new QTableWidgetItem(dialcodes::regionName(region));
    auto* code = new QTableWidgetItem(dialcodes::dialCode(region));
    code->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QTableWidgetItem* item : {name, code})
        item->setForeground(kRowText);
    table->setItem(row, 0, name);
    table->setItem(row, 1, code);
}

} // namespace

namespace dialcodes {

QString regionName(int index)
{
    return QString::fromUtf8(kRegionNames[index]);
}

QString dialCode(int index)
{
    return QString::fromLatin1(kDialCodes[index]);
}

std::vector<int> search(const QString& text)
{
    const QString needle = text.trimmed();
    std::vector<int> found;
    for (int i = 0; i < kRegionCount; ++i) {
        if (needle.isEmpty() || regionName(i).contains(needle) || dialCode(i).contains(needle))
            found.push_back(i);
    }
    return found;
}

} // namespace dialcodes

SWTableWidget::SWTableWidget(QWidget* parent) : QTableWidget(parent), restingColor(0, 255, 0, 0)
{
    setMouseTracking(true);
    setRowCount(dialcodes::kRegionCount);
    setColumnCount(2);
    for (int i = 0; i < dialcodes::kRegionCount; ++i)
        fillRow(this, i, i);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTableWidget::cellEntered, this, &SWTableWidget::cellEntered);
}

void SWTableWidget::setRowColors(int row, const QColor& background, const QColor& foreground)
{
    for (int column = 0; column < columnCount(); ++column) {
        if (QTableWidgetItem* cell = item(row, column)) {
            cell->setBackground(background);
            cell->setForeground(foreground);
        }
    }
}

void SWTableWidget::cellEntered(int row, int column)
{
    if (item(hoverRow, 0))
        setRowColors(hoverRow, restingColor, kRowText);
    QTableWidgetItem* entered = item(row, column);
    if (entered && !entered->isSelected())
        setRowColors(row, kHoverBackground, kHoverText);
    hoverRow = row;
}

void SWTableWidget::leaveEvent(QEvent* event)
{
    if (item(hoverRow, 0))
        setRowColors(hoverRow, restingColor, kHoverText);
    QTableWidget::leaveEvent(event);
}

void SWTableWidget::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected)
{
    QTableWidget::selectionChanged(selected, deselected);
    if (owner && !owner->refilling())
        owner->chooseCurrentRow();
}

void NoFocusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}

NoListW::NoListW(QWidget* parent) : QWidget(parent), ui(new Ui::NoListW)
{
    ui->setupUi(this);
    // Only the panel is the picker: the rest of the form is see-through and lets the mouse
    // through to what lies below, the button that toggles the picker among it.
    setMask(QRegion(ui->body->geometry()));
    table = new SWTableWidget(this);
    table->owner = this;
    table->setGeometry(13, 40, 156, 141);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(30);
    table->horizontalHeader()->setFixedHeight(0);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setHighlightSections(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setItemDelegate(new NoFocusDelegate(table));
    table->setStyleSheet(QStringLiteral(
        "QTableWidget{background: transparent; selection-background-color: rgb(235, 235, 235); "
        "selection-color: rgb(15, 15, 15); font: 14px \"微软雅黑\";}"));
    // Each bar takes the rule of its own orientation, as the file lists' bars do.
    const QString scrollBar = QStringLiteral(
        "QScrollBar{background:transparent; %1}"
        "QScrollBar::handle{background:lightgray; border:2px solid transparent; border-radius:5px;}"
        "QScrollBar::handle:hover{background:gray;}QScrollBar::sub-line{background:transparent;}"
        "QScrollBar::add-line{background:transparent;}");
    table->verticalScrollBar()->setStyleSheet(scrollBar.arg(QStringLiteral("width: 10px;")));
    table->horizontalScrollBar()->setStyleSheet(scrollBar.arg(QStringLiteral("height:10px;")));
    const FilteredRows& rows = filteredRows();
    table->setRowCount(rows.count);
    for (int row = 0; row < rows.count; ++row)
        fillRow(table, row, rows.regions[static_cast<std::size_t>(row)]);
    installEventFilter(this);
}

NoListW::~NoListW()
{
    delete ui;
}

void NoListW::chooseCurrentRow()
{
    const int row = table->currentRow();
    const FilteredRows& rows = filteredRows();
    if (row >= 0 && row < rows.count)
        emit setno(dialcodes::dialCode(rows.regions[static_cast<std::size_t>(row)]));
}

bool NoListW::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Leave) {
        hide();
        emit hidew();
    }
    return false;
}

void NoListW::on_btsearch_clicked()
{
    const std::vector<int> found = dialcodes::search(ui->countryname->text());
    if (found.empty())
        return;
    FilteredRows& rows = filteredRows();
    rows.count = static_cast<int>(found.size());
    std::copy(found.begin(), found.end(), rows.regions.begin());
    refillingRows = true;
    table->clearSelection();
    table->setRowCount(rows.count);
    for (int row = 0; row < rows.count; ++row)
        fillRow(table, row, found[static_cast<std::size_t>(row)]);
    table->setCurrentItem(nullptr);
    refillingRows = false;
}

void NoListW::on_countryname_textChanged(const QString&)
{
    on_btsearch_clicked();
}
