#pragma once
// The layer dialog of a page preview: one row per layer that the viewer reported, with a box
// that switches the layer in the viewer at once, its colour and its name. Every switch hands
// the whole layer list on, and the preview window passes it to the job row.

#include "widgets/windowdrag.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class LayerShow;
class SelectBt;
} // namespace Ui

// One layer of the viewer's layer list: five fields per layer, the last one "1" when on.
struct LayerEntry
{
    QString name;   // as shown
    QString value;  // as the converter receives it
    QString colour; // RRGGBB
    bool on = false;
};

// The complete groups of five of a split layer list text; a trailing part is not a layer.
QVector<LayerEntry> layerEntries(const QStringList& fields);

// The box cell of one layer row. A ticked box means the layer is off.
class SelectBt : public QWidget
{
    Q_OBJECT

public:
    explicit SelectBt(QWidget* parent = nullptr);
    ~SelectBt() override;

    int row = 0;

signals:
    void showlayer(int nRowID, bool bSelect);

public slots:
    void on_selectbox_stateChanged(int state);

private:
    std::unique_ptr<Ui::SelectBt> ui;
};

class LayerShow : public QDialog
{
    Q_OBJECT

public:
    // Sends a command to the viewer window: (viewer handle, wParam, lParam).
    using ViewerCommand = std::function<void(quint64, quint64, qint64)>;

    LayerShow(QString layers, QWidget* parent = nullptr);
    ~LayerShow() override;

    // The viewer window that the layer commands go to, and how they are sent.
    void setViewer(quint64 viewerHandle, ViewerCommand send);

signals:
    void updatelayer(const QStringList& layers);

public slots:
    void showlayer(int nRowID, bool bSelect);
    void on_closebt_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void addRow(int row, const LayerEntry& layer);

    quint64 viewerHandle = 0;
    ViewerCommand sendCommand;
    std::unique_ptr<Ui::LayerShow> ui;
    WindowDrag drag{false};
    QString layerText;
    QStringList layerList;
};
