#include "jobs/pageshow.h"

#include "ui_pageshow.h"

#include "jobs/layershow.h"
#include "jobs/viewerchannel.h"

#include "context/configfile.h"
#include "options/convertsettings.h"
#include "widgets/roundedmask.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QWindow>

namespace {

constexpr qint64 kHandleReport = 0;
constexpr qint64 kPageReport = 3;
constexpr qint64 kShowPageCommand = 101;
constexpr qint64 kReportLayersCommand = 102;
constexpr int kLongestLayerText = 4095; // UTF-16 code units, as a window title holds them
constexpr int kStartDelayMs = 100;
// How long a closed viewer may take to end by itself before it is killed.
constexpr int kViewerGraceMs = 3000;
const QRect kViewArea(60, 50, 600, 400);

enum class Kind
{
    Pdf = 2,
    Image = 3,
};

bool hasLayerChoice(int kind)
{
    return kind == int(Kind::Pdf) || kind == int(Kind::Image);
}

// Each look of a page button is its style sheet with the image as background.
QString buttonLook(const QString& name, const QString& image)
{
    return QStringLiteral("QPushButton#%1{border:0px;background-image: url(:/images/%2.png);}")
        .arg(name, image);
}

QString pageButtonLook(const QString& name, const QString& stem, bool enabled)
{
    if (!enabled)
        return buttonLook(name, stem + QStringLiteral("-04"));
    return buttonLook(name, stem + QStringLiteral("-01")) +
           buttonLook(name + QStringLiteral(":hover"), stem + QStringLiteral("-02")) +
           buttonLook(name + QStringLiteral(":pressed"), stem + QStringLiteral("-03"));
}

// Foreign windows can be taken in only where windows are real; off screen the viewer draws
// off screen too.
bool canEmbedWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Holds a viewer whose window has gone until it has ended by itself, and kills it when it
// takes too long. It belongs to the application, so the program's end ends the viewer too.
class ViewerReaper : public QObject
{
public:
    explicit ViewerReaper(std::unique_ptr<QProcess> viewer)
        : QObject(QCoreApplication::instance()), viewer(std::move(viewer))
    {
        connect(this->viewer.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                &QObject::deleteLater);
        QTimer::singleShot(kViewerGraceMs, this, [this] { this->viewer->kill(); });
    }

    ~ViewerReaper() override
    {
        if (viewer->state() != QProcess::NotRunning) {
            viewer->kill();
            viewer->waitForFinished(1000); // a killed process is gone at once
        }
    }

private:
    std::unique_ptr<QProcess> viewer;
};

void releaseViewer(std::unique_ptr<QProcess> viewer)
{
    if (viewer && viewer->state() != QProcess::NotRunning)
        new ViewerReaper(std::move(viewer));
}

} // namespace

PageState pageStateFrom(quint64 wParam)
{
    return {int(wParam / 100), int(wParam % 100)};
}

QStringList viewerArguments(int kind, const QString& source, qint64 hostHandle,
                            const ConvertSettings& settings)
{
    QString background = QStringLiteral("0");
    QString ownColours = QStringLiteral("1");
    if (hasLayerChoice(kind)) {
        const bool pdf = kind == int(Kind::Pdf);
        const int backgroundIndex =
            settings.index(pdf ? ConvertOption::PdfBackground : ConvertOption::ImageBackground);
        const int colourMode =
            settings.index(pdf ? ConvertOption::PdfColorMode : ConvertOption::ImageColorMode);
        background = backgroundIndex != 0 ? QStringLiteral("16777215") : QStringLiteral("0");
        ownColours = colourMode == 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {source,
            QStringLiteral("__corvexpara__"),
            QString::number(hostHandle),
            QString::number(kViewArea.left()),
            QString::number(kViewArea.top()),
            QString::number(kViewArea.width()),
            QString::number(kViewArea.height()),
            background,
            ownColours};
}

QString viewerProgram(const QString& programFolder)
{
    return programFolder + QStringLiteral("/tools/pageglass.exe");
}

PageShow::PageShow(int kind, QString file, int row, QWidget* parent)
    : QMainWindow(parent), row(row), ui(std::make_unique<Ui::PageShow>()),
      sourcePath(std::move(file)), kind(kind), loading(QStringLiteral(":/images/cadload.gif")),
      channel(std::make_unique<ViewerChannel>()), viewer(std::make_unique<QProcess>())
{
    ui->setupUi(this);
    applyRoundedMask(this, 4);
    // A preview left open does not keep the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    ui->errorinfo->hide();
    ui->prvpage->setEnabled(false);
    ui->nextpage->setEnabled(false);
    ui->lbgif->setMovie(&loading);
    loading.start();

    if (!hasLayerChoice(kind)) {
        ui->showlayers->setEnabled(false);
        ui->showlayers->setStyleSheet(QStringLiteral("QPushButton#showlayers{border:0px;background-"
                                                     "image: url(:/images/btn-dakaitc-04.png);}"));
    }

    connect(channel.get(), &ViewerChannel::notified, this, &PageShow::viewerNotified);
    connect(channel.get(), &ViewerChannel::commandDone, this,
            [this](quint64 wParam, qint64 lParam, bool, const QString& text) {
                commandDone(wParam, lParam, text);
            });

    // The viewer's messages go to standard error; nothing reads its output.
    viewer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer->setStandardOutputFile(QProcess::nullDevice());
    connect(viewer.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && viewerWindow == 0)
            showOpenFailure();
    });
    connect(viewer.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this] {
        if (viewerWindow == 0)
            showOpenFailure();
    });

    startTimer.setSingleShot(true);
    connect(&startTimer, &QTimer::timeout, this, &PageShow::showpages);
    startTimer.start(kStartDelayMs);
}

PageShow::~PageShow()
{
    endViewer();
}

void PageShow::showpages()
{
    startTimer.stop();
    if (viewerPid != 0 || !viewer)
        return;
    // The window's handle names the link, so the window must have its final native window
    // (its flags are set after construction) before the viewer is told of it.
    const qint64 hostHandle = qint64(winId());
    QString error;
    if (!channel->listen(hostHandle, &error)) {
        qWarning("The page viewer cannot be reached: %s", qUtf8Printable(error));
        showOpenFailure();
        return;
    }
    viewer->start(viewerProgram(QCoreApplication::applicationDirPath()),
                  viewerArguments(kind, sourcePath, hostHandle, ConvertSettings()),
                  QIODevice::ReadWrite);
    viewerPid = viewer->processId();
}

void PageShow::viewerNotified(quint64 wParam, qint64 lParam)
{
    if (lParam == kHandleReport) {
        viewerWindow = wParam;
        if (viewerWindow == 0) {
            showOpenFailure();
            return;
        }
        openFailed = false;
        loading.stop();
        ui->lbgif->hide();
        embedView(viewerWindow);
    } else if (lParam == kPageReport) {
        const PageState state = pageStateFrom(wParam);
        currentPage = state.current;
        pageCount = state.count;
        refreshPageControls();
    }
}

void PageShow::showOpenFailure()
{
    openFailed = true;
    loading.stop();
    ui->lbgif->hide();
    ui->errorinfo->show();
    ui->prvpage->setEnabled(false);
    ui->nextpage->setEnabled(false);
}

void PageShow::embedView(quint64 handle)
{
    if (!canEmbedWindows())
        return;
    QWindow* view = QWindow::fromWinId(WId(handle));
    if (!view)
        return;
    QWidget* container = QWidget::createWindowContainer(view, ui->body);
    container->setGeometry(kViewArea);
    container->show();
}

void PageShow::refreshPageControls()
{
    const bool previous = currentPage != 0;
    ui->prvpage->setEnabled(previous);
    ui->prvpage->setStyleSheet(
        pageButtonLook(QStringLiteral("prvpage"), QStringLiteral("btn-yulan-1"), previous));
    const bool next = pageCount != currentPage + 1;
    ui->nextpage->setEnabled(next);
    ui->nextpage->setStyleSheet(
        pageButtonLook(QStringLiteral("nextpage"), QStringLiteral("btn-yulan-2"), next));
    ui->lbpagecount->setText(tr("第 %1/%2 页").arg(currentPage + 1).arg(pageCount));
}

void PageShow::sendCommand(quint64 wParam, qint64 lParam)
{
    channel->send(viewerWindow, wParam, lParam);
}

void PageShow::on_prvpage_clicked()
{
    if (currentPage != 0) {
        --currentPage;
        sendCommand(quint64(currentPage), kShowPageCommand);
    }
    refreshPageControls();
}

void PageShow::on_nextpage_clicked()
{
    if (currentPage < pageCount - 1) {
        ++currentPage;
        sendCommand(quint64(currentPage), kShowPageCommand);
    }
    refreshPageControls();
}

void PageShow::on_showlayers_clicked()
{
    // The viewer puts its layers into its window title; the title is read once it has
    // answered, or given up on.
    if (channel->isOpen())
        sendCommand(0, kReportLayersCommand);
    else
        showLayerDialog(QString());
}

void PageShow::commandDone(quint64, qint64 lParam, const QString& windowText)
{
    if (lParam == kReportLayersCommand)
        showLayerDialog(windowText);
}

void PageShow::showLayerDialog(const QString& text)
{
    layerText = text.left(kLongestLayerText);
    if (!layerShow) {
        layerShow = std::make_unique<LayerShow>(layerText, nullptr);
        layerShow->setWindowTitle(ConfigFile().productName());
        // Kept above the preview; the dialog keeps its type and its own chrome.
        layerShow->setWindowFlags(layerShow->windowFlags() | Qt::WindowStaysOnTopHint);
        connect(layerShow.get(), &LayerShow::updatelayer, this, &PageShow::updatelayer);
        ViewerChannel* link = channel.get();
        layerShow->setViewer(viewerWindow, [link](quint64 handle, quint64 wParam, qint64 lParam) {
            link->send(handle, wParam, lParam);
        });
    }
    layerShow->show();
    emit setLayers(layerText.split(QLatin1Char(',')));
}

void PageShow::updatelayer(const QStringList& layers)
{
    emit setLayers(layers);
}

void PageShow::on_closebt_clicked()
{
    hide();
    endViewer();
}

void PageShow::endViewer()
{
    channel->close(viewerWindow);
    if (viewer) {
        viewer->disconnect(this);
        releaseViewer(std::move(viewer));
    }
    layerShow.reset();
}

void PageShow::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
}

void PageShow::mouseReleaseEvent(QMouseEvent*)
{
    drag.release();
}

void PageShow::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
}
