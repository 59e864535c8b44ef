#pragma once
// The page preview of one job row. The drawing is drawn by the outside page viewer, which this
// window starts with the drawing, the output's colour options and its own window handle; the
// viewer's view then sits inside the window. The viewer reports its window and the page
// state, the window sends it page, layer and close commands over the viewer link. For the
// PDF and image kinds the layer dialog picks the layers that the row's next run draws.

#include "widgets/windowdrag.h"

#include <QMainWindow>
#include <QMovie>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace Ui {
class PageShow;
}
class ConvertSettings;
class LayerShow;
class QProcess;
class ViewerChannel;

// The page state of a viewer report: current page (from 0) times 100 plus the page count.
struct PageState
{
    int current = 0;
    int count = 0;
};
PageState pageStateFrom(quint64 wParam);

// The viewer's command line after its program path, for a drawing of the kind previewed in
// the window `hostHandle`; the colour options are the kind's from `settings`.
QStringList viewerArguments(int kind, const QString& source, qint64 hostHandle,
                            const ConvertSettings& settings);

// The viewer program of the program folder `programFolder`.
QString viewerProgram(const QString& programFolder);

class PageShow : public QMainWindow
{
    Q_OBJECT

public:
    PageShow(int kind, QString file, int row, QWidget* parent = nullptr);
    ~PageShow() override;

    int row;

    // What the window shows of the viewer, for its owner and its tests.
    quint64 viewerHandle() const { return viewerWindow; }
    PageState pageState() const { return {currentPage, pageCount}; }
    LayerShow* layerDialog() const { return layerShow.get(); }
    // The viewer's process id once started, 0 before.
    qint64 viewerProcessId() const { return viewerPid; }
    bool failedToOpen() const { return openFailed; }

signals:
    void setLayers(const QStringList& layers);

public slots:
    void on_closebt_clicked();
    void showpages();
    void on_prvpage_clicked();
    void on_nextpage_clicked();
    void on_showlayers_clicked();
    void updatelayer(const QStringList& layers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void viewerNotified(quint64 wParam, qint64 lParam);
    void commandDone(quint64 wParam, qint64 lParam, const QString& windowText);
    void showLayerDialog(const QString& text);
    void refreshPageControls();
    void embedView(quint64 handle);
    void sendCommand(quint64 wParam, qint64 lParam);
    void showOpenFailure();
    void endViewer();

    QString layerText;
    std::unique_ptr<Ui::PageShow> ui;
    WindowDrag drag{false};
    QTimer startTimer;
    QString sourcePath;
    quint64 viewerWindow = 0;
    int pageCount = 0;
    int currentPage = 0;
    int kind;
    QMovie loading;
    std::unique_ptr<ViewerChannel> channel;
    // Released to a reaper when the window closes, so that a slow viewer can end in peace.
    std::unique_ptr<QProcess> viewer;
    std::unique_ptr<LayerShow> layerShow;
    qint64 viewerPid = 0;
    bool openFailed = false;
};
