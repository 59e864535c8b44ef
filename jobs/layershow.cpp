#include "jobs/layershow.h"

#include "ui_layershow.h"
#include "ui_selectbt.h"

#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kFieldsPerLayer = 5;
constexpr qint64 kLayerOn = 103;
constexpr qint64 kLayerOff = 104;

const QString kNameStyle =
    QStringLiteral("padding-left:10px;border:0px;font:12px \"微软雅黑\";color:rgb(102, 102, 102);");

} // namespace

QVector<LayerEntry> layerEntries(const QStringList& fields)
{
    QVector<LayerEntry> layers;
    for (int k = 0; k + 4 < fields.size(); k += kFieldsPerLayer)
        layers.append({fields[k + 1], fields[k + 2], fields[k + 3], fields[k + 4].toInt() == 1});
    return layers;
}

SelectBt::SelectBt(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SelectBt>())
{
    ui->setupUi(this);
}

SelectBt::~SelectBt() = default;

void SelectBt::on_selectbox_stateChanged(int state)
{
    emit showlayer(row, state == Qt::Unchecked);
}

LayerShow::LayerShow(QString layers, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::LayerShow>()), layerText(std::move(layers)),
      layerList(layerText.split(QLatin1Char(',')))
{
    ui->setupUi(this);
    hideNativeFrame(this);
    applyRoundedMask(this, 4);
    setAttribute(Qt::WA_QuitOnClose, false);

    QHeaderView* header = ui->layerlist->horizontalHeader();
    header->setFixedHeight(20);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    ui->layerlist->setColumnWidth(0, 60);
    ui->layerlist->setColumnWidth(1, 40);
    ui->layerlist->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->layerlist->verticalHeader()->setDefaultSectionSize(20);

    const QVector<LayerEntry> entries = layerEntries(layerList);
    ui->layerlist->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row)
        addRow(row, entries[row]);
}

LayerShow::~LayerShow() = default;

void LayerShow::addRow(int row, const LayerEntry& layer)
{
    auto* box = new SelectBt();
    box->row = row;
    connect(box, &SelectBt::showlayer, this, &LayerShow::showlayer);
    ui->layerlist->setCellWidget(row, 0, box);

    auto* swatch = new QLabel();
    swatch->setStyleSheet(QStringLiteral("border: 1px solid #dcdcdc;background-color:#") +
                          layer.colour + QLatin1Char(';'));
    ui->layerlist->setCellWidget(row, 1, swatch);

    auto* name = new QLabel(layer.name);
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setStyleSheet(kNameStyle);
    ui->layerlist->setCellWidget(row, 2, name);
}

void LayerShow::setViewer(quint64 handle, ViewerCommand send)
{
    viewerHandle = handle;
    sendCommand = std::move(send);
}

void LayerShow::showlayer(int nRowID, bool bSelect)
{
    if (sendCommand)
        sendCommand(viewerHandle, static_cast<quint64>(nRowID), bSelect ? kLayerOn : kLayerOff);
    const int onField = nRowID * kFieldsPerLayer + 4;
    if (onField >= 0 && onField < layerList.size())
        layerList[onField] = bSelect ? QStringLiteral("1") : QStringLiteral("0");
    emit updatelayer(layerList);
}

void LayerShow::on_closebt_clicked()
{
    hide();
}

void LayerShow::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
}

void LayerShow::mouseReleaseEvent(QMouseEvent*)
{
    drag.release();
}

void LayerShow::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
}
