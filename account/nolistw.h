#pragma once
// The dialling-code picker of the login window: a search field over a two-column list of
// regions and their dialling codes. Choosing a row hands its code on through setno; the
// picker hides itself when the mouse leaves it. GUI thread only.

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWidget>

#include <vector>

namespace Ui {
class NoListW;
}
class NoListW;

namespace dialcodes {

constexpr int kRegionCount = 14;
QString regionName(int index);
QString dialCode(int index);

// The table rows whose name or code contains the trimmed text (all rows for an empty one),
// in table order.
std::vector<int> search(const QString& text);

} // namespace dialcodes

class SWTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit SWTableWidget(QWidget* parent);

    void setRowColors(int row, const QColor& background, const QColor& foreground);

    NoListW* owner = nullptr;

public slots:
    void cellEntered(int row, int column);

protected:
    void leaveEvent(QEvent* event) override;

protected slots:
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    QColor restingColor;
    int hoverRow = -1;
};

class NoFocusDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class NoListW : public QWidget
{
    Q_OBJECT

public:
    explicit NoListW(QWidget* parent);
    ~NoListW() override;

    // Emits setno with the code of the list's current row, if it has one.
    void chooseCurrentRow();

    SWTableWidget* list() const { return table; }
    // True while a search refills the list; the selection changes it makes choose nothing.
    bool refilling() const { return refillingRows; }

signals:
    void setno(QString code);
    void hidew();

public slots:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void on_btsearch_clicked();
    void on_countryname_textChanged(const QString& text);

private:
    Ui::NoListW* ui;
    SWTableWidget* table;
    bool refillingRows = false;
};
