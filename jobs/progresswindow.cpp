#include "jobs/progresswindow.h"

#include "jobs/filelistwindow.h"
#include "runner/commandlines.h"
#include "runner/jobsettings.h"
#include "runner/jobstatusthread.h"

#include "context/appcontext.h"
#include "context/configfile.h"
#include "context/tracker.h"
#include "options/convertsettings.h"

#include "ui_progresswindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace {

using runner::ConversionKind;

const QString kNormalBarStyle = QStringLiteral(
    "QProgressBar { border: 1px solid #c4c4c4; font: 9pt \"微软雅黑\"; color: rgb(102, 102, 102); }"
    "QProgressBar::chunk { background-color: #e4fccc; }");
const QString kFailedBarStyle = QStringLiteral(
    "QProgressBar { border: 1px solid #c4c4c4; font: 9pt \"微软雅黑\"; color: rgb(102, 102, 102); }"
    "QProgressBar::chunk { background-color: #eeeeee; }");

QString applicationDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QFrame(parent), thread(std::make_unique<JobStatusThread>()),
      fileList(qobject_cast<filelistwindow*>(parent))
{
    // The thread's loop starts with the row's first job: an idle row holds no thread.
    connect(thread.get(), &JobStatusThread::UpdateJobStatus, this, &ProgressWindow::progressstatus);
    // A row made by its list is made without a parent, and the list has seen to core/uuid
    // once for all the rows it adds.
    if (parent) {
        ConvertSettings().deviceId(); // creates core/uuid when it is missing
        ensureUi();
    }
}

void ProgressWindow::ensureUi()
{
    if (ui)
        return;
    ui = std::make_unique<Ui::ProgressWindow>();
    ui->setupUi(this);
    // The form builds the laid-out bar last; the label and buttons lie on top of it.
    ui->progressBar->lower();
    applyLook();
}

void ProgressWindow::applyLook()
{
    ui->statelb->setText(shownText);
    ui->progressBar->setValue(shownValue);
    ui->beginbt->setVisible(shownButton == Button::Begin);
    ui->stopbt->setVisible(shownButton == Button::Stop);
    ui->errorbt->setVisible(shownButton == Button::Error);
    if (shownFailed)
        ui->progressBar->setStyleSheet(*shownFailed ? kFailedBarStyle : kNormalBarStyle);
    if (placement) {
        const int x = (placement->x() - 120) / 2;
        const int y = placement->y();
        ui->progressBar->move(x, y);
        ui->statelb->move(x + 10, y);
        for (QWidget* button :
             {static_cast<QWidget*>(ui->beginbt), static_cast<QWidget*>(ui->stopbt),
              static_cast<QWidget*>(ui->errorbt)})
            button->move(x + 100, y);
    }
}

void ProgressWindow::setStatus(const QString& text)
{
    shownText = text;
    if (ui)
        ui->statelb->setText(text);
}

void ProgressWindow::setBarValue(int value)
{
    shownValue = value;
    if (ui)
        ui->progressBar->setValue(value);
}

ProgressWindow::~ProgressWindow()
{
    // Deleting the thread ends the loop and a converter that still runs.
    thread.reset();
}

void ProgressWindow::setJob(const QString& converter, const QString& state, const QString& input,
                            const QString& output, int jobKind, const QString& secondConverter,
                            const QString& secondary)
{
    converterPath = converter;
    stateFile = state;
    inputFile = input;
    outputFile = output;
    kind = jobKind;
    secondConverterPath = secondConverter;
    secondaryPath = secondary;
}

void ProgressWindow::placeWidgets(int width, int y)
{
    placement = QPoint(width, y);
    if (ui)
        applyLook();
}

void ProgressWindow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!ui)
        return;
    for (QWidget* button : {static_cast<QWidget*>(ui->beginbt), static_cast<QWidget*>(ui->stopbt),
                            static_cast<QWidget*>(ui->errorbt)})
        button->move(width() - 30, 10);
    // The status ("60%/1024.00KB") takes all the room up to the buttons.
    ui->statelb->resize(std::max(ui->statelb->width(), width() - 32 - ui->statelb->x()),
                        ui->statelb->height());
}

QString ProgressWindow::statusText() const
{
    return shownText;
}

int ProgressWindow::progressValue() const
{
    return shownValue;
}

bool ProgressWindow::isRunning() const
{
    return batchQueued || shownButton == Button::Stop;
}

void ProgressWindow::endConverter()
{
    thread->killProcess();
}

bool ProgressWindow::hasFailed() const
{
    return shownButton == Button::Error;
}

void ProgressWindow::showButton(Button button)
{
    shownButton = button;
    if (!ui)
        return;
    ui->beginbt->setVisible(button == Button::Begin);
    ui->stopbt->setVisible(button == Button::Stop);
    ui->errorbt->setVisible(button == Button::Error);
}

void ProgressWindow::setFailedLook(bool failed)
{
    // Setting a style sheet restyles the bar even when it is the same text.
    const QString& style = failed ? kFailedBarStyle : kNormalBarStyle;
    shownFailed = failed;
    if (!ui)
        return;
    if (ui->progressBar->styleSheet() != style)
        ui->progressBar->setStyleSheet(style);
}

void ProgressWindow::reportStartClick() const
{
    reportClick(currentFunction(), std::string(), "单个转换/暂停", std::string());
}

void ProgressWindow::on_beginbt_clicked()
{
    reportStartClick();
    if (fileList && !fileList->fontsAreReady()) {
        fileList->showFontsNotice();
        return;
    }
    emit selectrow(rowIndex);
    batchQueued = false; // a row waiting for its batch start starts now instead
    if (!thread->isActive()) {
        showButton(Button::Stop);
        startFirstStage(runner::StartKind::Single, {});
    }
    AppContext::instance()->sourceVersion =
        runner::probeSourceVersion(static_cast<ConversionKind>(kind), inputFile);
}

void ProgressWindow::startBatch(const QStringList& options)
{
    if (queueBatch())
        startQueuedBatch(options);
}

bool ProgressWindow::queueBatch()
{
    if (batchQueued || thread->isActive())
        return false;
    batchQueued = true;
    return true;
}

void ProgressWindow::startQueuedBatch(const QStringList& options)
{
    if (!batchQueued)
        return; // stopped before its turn came
    batchQueued = false;
    if (thread->isActive())
        return; // started by its own button meanwhile
    setFailedLook(false);
    showButton(Button::Stop);
    startFirstStage(runner::StartKind::Batch, options);
}

void ProgressWindow::startFirstStage(runner::StartKind start, const QStringList& batchOptions)
{
    if (kind == static_cast<int>(ConversionKind::VersionStep))
        kind = static_cast<int>(ConversionKind::PdfToCad);

    const ConvertSettings settings;
    const QString appDir = applicationDir();
    outputFolder = runner::outputFolder(settings);
    if (start == runner::StartKind::Single)
        QDir().mkpath(outputFolder);
    // The converters write their progress and intermediate files here.
    QDir().mkpath(appDir + QStringLiteral("/state"));
    QDir().mkpath(appDir + QStringLiteral("/output"));

    runner::RowJob job;
    job.kind = static_cast<ConversionKind>(kind);
    job.converterPath = converterPath;
    job.secondConverterPath = secondConverterPath;
    job.stateFile = stateFile;
    job.inputFile = inputFile;
    job.intermediatePdf = outputFile;
    job.layers = layers;
    job.pageWidth = pageWidth;
    job.pageHeight = pageHeight;
    job.imageFormat = imageFormat;

    runner::StartInputs inputs;
    inputs.start = start;
    inputs.applicationDir = appDir;
    inputs.outputFolder = outputFolder;
    inputs.stamp = runner::reserveStamp(outputFolder, inputFile,
                                        runner::timeStamp(QDateTime::currentDateTime()));
    inputs.options = runner::readStoredOptions(settings);
    inputs.batchOptions = batchOptions;

    const runner::FirstStage stage = runner::firstStage(job, inputs);
    outputFile = stage.outputFile;
    secondaryPath = stage.secondaryPath;
    if (!stage.targetExt.isEmpty())
        targetExt = stage.targetExt;
    pageWidth = stage.pageWidth;
    pageHeight = stage.pageHeight;
    imageFormat = stage.imageFormat;

    thread->startRun(stage.run, kind);
    emit setOutPut(stage.announcedFile, stage.announcedFolder);
}

void ProgressWindow::on_stopbt_clicked()
{
    reportStartClick();
    batchQueued = false;
    emit selectrow(rowIndex);
    showButton(Button::Begin);
    thread->setActive(0);
    // The first stage of PDF to drawing runs on unwatched; it ends at the next start of the
    // row or with the row.
    if (kind != static_cast<int>(ConversionKind::PdfToCad))
        thread->stopJob();
}

void ProgressWindow::on_errorbt_clicked()
{
    emit selectrow(rowIndex);
    setFailedLook(false);
    showButton(Button::Begin);
    setStatus(QStringLiteral("0%"));
    setBarValue(0);
}

QString ProgressWindow::failureText(int lang)
{
    switch (lang) {
    case 1:
        return QStringLiteral("转换失败");
    case 2:
    case 3:
        return QStringLiteral("error");
    default:
        return QString();
    }
}

void ProgressWindow::progressstatus(int status, const QString& text)
{
    const bool running = isRunning();
    if (status == 5 && running && kind == static_cast<int>(ConversionKind::Image)) {
        QDir().mkdir(secondaryPath);
        runner::RowJob job;
        job.kind = ConversionKind::Image;
        job.secondConverterPath = secondConverterPath;
        job.stateFile = stateFile;
        job.pageWidth = pageWidth;
        job.pageHeight = pageHeight;
        job.imageFormat = imageFormat;
        thread->startRun(runner::imageStage(job, outputFile, secondaryPath), kind);
        setBarValue(80);
        return;
    }
    if (status == 5 && running && kind == static_cast<int>(ConversionKind::PdfToCad)) {
        const ConvertSettings settings;
        const runner::VersionStep step =
            runner::versionStep(applicationDir(), stateFile, secondaryPath, outputFile,
                                runner::readStoredOptions(settings));
        targetExt = step.targetExt;
        kind = static_cast<int>(ConversionKind::VersionStep);
        thread->startRun(step.run, kind);
        emit setOutPut(step.resultFile, runner::outputFolder(settings));
        setBarValue(80);
        return;
    }
    switch (status) {
    case 5:
    case 10:
        showButton(Button::Begin);
        setStatus(text);
        setBarValue(100);
        break;
    case 6: {
        // A fresh installation has no language yet: it speaks Chinese.
        setStatus(failureText(ConfigFile().language(1)));
        showButton(Button::Error);
        setFailedLook(true);
        setBarValue(100);
        break;
    }
    default:
        setStatus(text);
        setBarValue(std::clamp(status * 20, 0, 100));
        break;
    }
}

void ProgressWindow::setLayers(const QStringList& records)
{
    layers.clear();
    if (records.size() > 5) {
        for (int i = 0; i < records.size() - 5; i += 5) {
            if (records.at(i + 4).toInt() == 1)
                layers += records.at(i + 2) + QLatin1Char(',');
        }
    }
    layers.chop(1);
}
