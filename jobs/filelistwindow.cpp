#include "jobs/filelistwindow.h"

#include "jobs/filetypewindow.h"
#include "jobs/folderfiles.h"
#include "jobs/jobcontrolwindow.h"
#include "jobs/pageshow.h"
#include "jobs/progresswindow.h"
#include "runner/commandlines.h"
#include "runner/jobsettings.h"

#include "context/configfile.h"
#include "context/tracker.h"
#include "dialogs/messagewindow.h"
#include "dialogs/settingwindow.h"
#include "dialogs/shadowwindow.h"
#include "dialogs/sharefile.h"
#include "options/convertsettings.h"
#include "options/dwfsetwindow.h"
#include "options/dwgsetwindow.h"
#include "options/dxfsetwindow.h"
#include "options/imgsetwindow.h"
#include "options/optionpanels.h"
#include "options/pdfsetwindow.h"

#include "ui_filelistwindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardPaths>

namespace {

enum Column
{
    NameColumn,
    SizeColumn,
    StatusColumn,
    OpenColumn,
    FolderColumn,
    ShareColumn,
    PreviewColumn,
    DeleteColumn,
    ColumnCount
};

struct KindTraits
{
    int kind;
    const char* converter;
    const char* secondConverter;
    const char* filter;
};

constexpr KindTraits kKinds[] = {
    {1, "/tools/verwright.exe", "", "*.dxf *.dwg"},
    {2, "/tools/sheetpress.exe", "", "*.dxf *.dwg"},
    {3, "/tools/sheetpress.exe", "/mudraw.exe", "*.dxf *.dwg"},
    {4, "/tools/tracewright.exe", "", "*.pdf"},
    {5, "/tools/verwright.exe", "", "*.dxf *.dwg"},
    {8, "/tools/plotweaver.exe", "", "*.dxf *.dwg"},
};

const KindTraits* traitsOf(int kind)
{
    for (const KindTraits& traits : kKinds) {
        if (traits.kind == kind)
            return &traits;
    }
    return nullptr;
}

// Base widths at the default width of 793 and their shares of any extra width.
constexpr int kColumnWidths[ColumnCount] = {305, 80, 175, 40, 60, 40, 40, 40};
constexpr double kColumnShares[ColumnCount] = {0.4, 0.1, 0.22, 0.05, 0.076, 0.05, 0.05, 0.05};
constexpr qint64 kShareLimit = 52428800;
// How long one turn of the event loop may spend starting the converters of a batch.
constexpr qint64 kBatchStartSliceMs = 20;

QString text3(int lang, const char* chinese, const char* english, const char* japanese)
{
    switch (lang) {
    case 1:
        return QString::fromUtf8(chinese);
    case 2:
        return QString::fromUtf8(english);
    case 3:
        return QString::fromUtf8(japanese);
    default:
        return QString();
    }
}

QString sizeLabelText(qint64 size)
{
    if (size >= 1048576)
        return QString::number(double(size) / 1024 / 1024, 'f', 2) + QStringLiteral("MB");
    return QString::number(double(size) / 1024, 'f', 2) + QStringLiteral("KB");
}

QString applicationDir()
{
    return QCoreApplication::applicationDirPath();
}

// The time of a row's creation, a millisecond past the previous row's at least: every row of
// the program gets a state file of its own without waiting for the clock.
QDateTime uniqueMoment()
{
    static QDateTime previous;
    QDateTime now = QDateTime::currentDateTime();
    if (previous.isValid() && now <= previous)
        now = previous.addMSecs(1);
    previous = now;
    return now;
}

const QString kScrollBarStyle = QStringLiteral(
    "QScrollBar{background:transparent; %1}"
    "QScrollBar::handle{background:lightgray; border:2px solid transparent; border-radius:5px;}"
    "QScrollBar::handle:hover{background:gray;}QScrollBar::sub-line{background:transparent;}"
    "QScrollBar::add-line{background:transparent;}");

} // namespace

filelistwindow::filelistwindow(int listKind, QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::filelistwindow>()), kind(listKind)
{
    ui->setupUi(this);
    move(202, 61);
    shadowWindow = new ShadowWindow(parentWidget());
    shadowWindow->hide();

    QTableWidget* table = ui->filelisttb;
    table->setShowGrid(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(40);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setVisible(true);
    for (int column = 0; column < ColumnCount; ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    table->horizontalHeader()->setFixedHeight(35);
    table->horizontalHeader()->setHighlightSections(false);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView{background-color:white;}QHeaderView::section{background-color:white; "
        "color:black; font: 10pt \"微软雅黑\"; border:1px solid white; border-bottom:1px solid "
        "#eeeeee;}"));
    table->horizontalScrollBar()->setStyleSheet(
        kScrollBarStyle.arg(QStringLiteral("height:10px;")));
    table->verticalScrollBar()->setStyleSheet(kScrollBarStyle.arg(QStringLiteral("width: 10px;")));

    settingWindow = new SettingWindow(kind, this);
    settingWindow->hide();

    // The initial output folder; the settings write the desktop back when none is stored.
    ui->pathinput->setText(runner::outputFolder(ConvertSettings()));

    if (const KindTraits* traits = traitsOf(kind)) {
        converterPath = applicationDir() + QLatin1String(traits->converter);
        if (*traits->secondConverter)
            secondConverterPath = applicationDir() + QLatin1String(traits->secondConverter);
    }

    // The table fills what the header, the panel's strip and the batch button leave: the
    // layout then places it where the resize handling below does. With the form's minimum
    // height the layout would push the table under the panel whenever the window is at its
    // smallest, and the last rows could not be scrolled into view.
    table->setMinimumHeight(0);
    ui->setframe->setFixedHeight(40);

    optionPanel = createOptionPanel(kind, this);
    if (optionPanel) {
        optionPanel->move(0, 510);
        optionPanel->show();
        connect(optionPanel, &OptionPanel::updatesetting, this, &filelistwindow::updateSetting);
        table->setGeometry(0, 30, 793, 480);
    } else {
        table->setGeometry(0, 30, 793, 550);
        ui->setframe->hide();
    }

    // Scrolling and a view that grows bring rows into view whose cells are still to make.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &filelistwindow::buildCellsNearView);
    connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &filelistwindow::buildCellsNearView);

    rowStarter.setInterval(0);
    connect(&rowStarter, &QTimer::timeout, this, &filelistwindow::startQueuedRows);

    ui->qw_tips->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->qw_beginconvert->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->outputtips->setVisible(kind == 2);
    ui->imgoutputtips->setVisible(kind == 3);
    ui->openfilef->raise();
    showEmptyOverlay(true);
}

filelistwindow::~filelistwindow()
{
    // The rows end their converters as they go.
    removeAllRows();
}

bool filelistwindow::acceptsPath(int kind, const QString& path)
{
    const QString lower = path.toLower();
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 8:
        return lower.endsWith(QLatin1String(".dwg")) || lower.endsWith(QLatin1String(".dxf"));
    case 4:
        return lower.endsWith(QLatin1String(".pdf"));
    default:
        return false;
    }
}

QString filelistwindow::additionMessage(int lang, bool duplicate, bool invalid, int handedIn)
{
    if (invalid) {
        if (handedIn > 1)
            return text3(lang, "已过滤无效的文件。", "Invalid files have been filtered.",
                         "無効なファイルが濾過済みです。");
        return text3(lang, "当前文件无效。", "The file is invalid.", "目前のファイルが無効です。");
    }
    if (duplicate)
        return text3(lang, "文件已在转换队列中。", "File already exists.",
                     "ファイルが既に変換リストにあります。");
    return QString();
}

QString filelistwindow::fontsNotReadyMessage(int lang)
{
    return text3(lang, "正在下载资源！请稍后！", "Downloading Fonts...",
                 "ダウンロード中, 少々お待ちください！");
}

QString filelistwindow::tooLargeToShareMessage(int lang)
{
    return text3(lang, "文件大小超过最大50MB的限制。", "The file size is over 50MB limited.",
                 "ファイルサイズは最大の50MBを超えました。");
}

bool filelistwindow::outputFolderRefused(const QString& folder)
{
    return folder == QLatin1String("C:/") ||
           folder.left(22) == QLatin1String("C:/Program Files (x86)");
}

bool filelistwindow::containsFile(const QString& path) const
{
    return listedPaths.contains(path.toCaseFolded());
}

int filelistwindow::rowCount() const
{
    return ui->filelisttb->rowCount();
}

ProgressWindow* filelistwindow::progressAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(records.size()))
        return nullptr;
    return records[static_cast<std::size_t>(row)].progress;
}

QWidget* filelistwindow::cellAt(int row, int column)
{
    buildCells(row);
    return ui->filelisttb->cellWidget(row, column);
}

QString filelistwindow::outputPath() const
{
    return ui->pathinput->text();
}

void filelistwindow::addFiles(const QStringList& files)
{
    add(files, Addition::Picked);
}

void filelistwindow::addJobFiles(const QStringList& files)
{
    add(files, Addition::HandedOver);
}

void filelistwindow::add(const QStringList& files, Addition addition)
{
    QStringList accepted;
    QSet<QString> acceptedKeys;
    const auto listed = [&](const QString& path) {
        return containsFile(path) || acceptedKeys.contains(path.toCaseFolded());
    };
    for (const QString& path : files) {
        if (addition == Addition::Picked) {
            const QFileInfo info(path);
            const QString suffix = info.fileName().contains(QLatin1Char('.'))
                                       ? info.fileName().section(QLatin1Char('.'), -1)
                                       : QString();
            const bool drawing =
                QStringList{"dwg", "dxf", "pdf"}.contains(suffix, Qt::CaseInsensitive);
            const int result = drawing && !listed(path) ? 0 : 2;
            reportFile(suffix.toStdString(), float(info.size()), result);
        }
        if (!acceptsPath(kind, path)) {
            if (addition == Addition::Picked && traitsOf(kind))
                invalidSeen = true;
            continue;
        }
        if (listed(path)) {
            duplicateSeen = true;
            continue;
        }
        accepted << path;
        acceptedKeys.insert(path.toCaseFolded());
    }

    // All rows are inserted at once and then filled, in a hidden table: every inserted row
    // makes the table lay out every cell widget it already holds, and every widget shown in a
    // visible window makes Qt look at all its siblings (what it covers, what lies under the
    // mouse). Row by row, a long list would take time that grows with the square of its
    // length. The table shows again before the event loop paints anything.
    QTableWidget* table = ui->filelisttb;
    QWidget* rowArea = table->viewport();
    const bool hideRows = accepted.size() > 1 && !rowArea->isHidden();
    if (hideRows)
        rowArea->hide();
    if (!accepted.isEmpty())
        ConvertSettings().deviceId(); // every row makes sure of core/uuid: once is enough
    const int firstRow = table->rowCount();
    table->setRowCount(firstRow + accepted.size());
    for (int i = 0; i < accepted.size(); ++i)
        addRow(firstRow + i, accepted.at(i), addition);
    buildCellsNearView();
    if (hideRows)
        rowArea->show();
    ui->filelisttb->setColumnWidth(NameColumn, 306);
    ui->filelisttb->setColumnWidth(NameColumn, 305);

    const QString message = additionMessage(lang, duplicateSeen, invalidSeen, files.size());
    invalidSeen = false;
    duplicateSeen = false;
    if (!message.isEmpty())
        showMessage(message, true);
}

void filelistwindow::addRow(int row, const QString& path, Addition addition)
{
    showEmptyOverlay(false);
    listedPaths.insert(path.toCaseFolded());
    // Without a parent until it goes into the table: a new child of a window on show asks to
    // be styled at the next turn of the event loop, and ten thousand rows would all be styled
    // although only a page of them can be seen.
    auto* progress = new ProgressWindow(nullptr);
    progress->setFileList(this);
    RowRecord record;
    record.path = path;
    record.sizeText = sizeLabelText(QFileInfo(path).size());
    record.addition = addition;
    record.progress = progress;
    records.insert(records.begin() + row, std::move(record));

    progress->placeWidgets(175, 10);
    const QString stamp = runner::timeStamp(uniqueMoment());
    const QString appDir = applicationDir();
    const QString stateFile = appDir + QStringLiteral("/state/") + stamp;
    QString outputFile;
    if (kind == 3)
        outputFile = appDir + QStringLiteral("/output") + runner::namePart(path) +
                     QLatin1Char('-') + stamp + QStringLiteral(".pdf");
    progress->setJob(converterPath, stateFile, path, outputFile, kind, secondConverterPath,
                     QString());
    progress->setRowIndex(row);

    // The open and folder buttons follow the results that the row announces, made or not.
    connect(progress, &ProgressWindow::setOutPut, this,
            [this, progress](const QString& file, const QString& folder) {
                const int at = progress->row();
                if (at < 0 || at >= static_cast<int>(records.size()))
                    return;
                RowRecord& announcing = records[static_cast<std::size_t>(at)];
                announcing.resultFile = file;
                announcing.resultFolder = folder;
                announcing.announced = true;
                for (int column : {FolderColumn, OpenColumn}) {
                    if (auto* button =
                            qobject_cast<JobControlWindow*>(ui->filelisttb->cellWidget(at, column)))
                        button->setOutPut(file, folder);
                }
            });
    connect(progress, &ProgressWindow::selectrow, this, &filelistwindow::select_row);
}

void filelistwindow::buildCells(int row)
{
    if (row < 0 || row >= static_cast<int>(records.size()))
        return;
    RowRecord& record = records[static_cast<std::size_t>(row)];
    if (record.built)
        return;
    record.built = true;
    QTableWidget* table = ui->filelisttb;
    const QString& path = record.path;

    auto* name = new FileTypeWindow;
    name->setFile(path);
    table->setCellWidget(row, NameColumn, name);

    auto* size = new QLabel(record.sizeText);
    size->setAlignment(Qt::AlignCenter);
    size->setStyleSheet(record.addition == Addition::Picked
                            ? QStringLiteral("font: 11pt \"黑体\"; color: rgb(102, 102, 102);")
                            : QStringLiteral("font: 14px \"黑体\"; color: rgb(102, 102, 102);"));
    table->setCellWidget(row, SizeColumn, size);
    record.progress->ensureUi();
    table->setCellWidget(row, StatusColumn, record.progress);

    auto* open = new JobControlWindow(JobControlWindow::OpenFile);
    auto* folder = new JobControlWindow(JobControlWindow::OpenFolder);
    for (JobControlWindow* button : {open, folder}) {
        button->setTarget(kind == 3 ? QString() : ui->pathinput->text(), QString());
        button->setKind(kind);
        if (record.announced)
            button->setOutPut(record.resultFile, record.resultFolder);
    }
    table->setCellWidget(row, OpenColumn, open);
    table->setCellWidget(row, FolderColumn, folder);

    auto* share = new JobControlWindow(JobControlWindow::Share);
    share->setTarget(path, QString());
    connect(share, &JobControlWindow::ShareFilew, this, &filelistwindow::ShareFilew);
    table->setCellWidget(row, ShareColumn, share);

    auto* preview = new JobControlWindow(JobControlWindow::Preview);
    preview->setRow(row);
    preview->setTarget(path, QString());
    if (kind == 4)
        preview->setShowEnabled(false);
    connect(preview, &JobControlWindow::ShowFilew, this, &filelistwindow::ShowFilew);
    table->setCellWidget(row, PreviewColumn, preview);

    auto* remove = new JobControlWindow(JobControlWindow::Delete);
    remove->setRow(row);
    connect(remove, &JobControlWindow::DeleteRow, this, &filelistwindow::delete_row);
    table->setCellWidget(row, DeleteColumn, remove);
}

void filelistwindow::buildCellsNearView()
{
    QTableWidget* table = ui->filelisttb;
    // While an addition inserts its rows, the table has rows that have no record yet; the
    // addition builds their cells once they have.
    const int rows = std::min(table->rowCount(), static_cast<int>(records.size()));
    if (rows == 0)
        return;
    const int perPage = std::max(1, table->viewport()->height() / 40 + 1);
    int first = table->rowAt(0);
    if (first < 0)
        first = 0;
    const int from = std::max(0, first - perPage);
    const int to = std::min(rows - 1, first + 2 * perPage);
    for (int row = from; row <= to; ++row)
        buildCells(row);
}

void filelistwindow::showEmptyOverlay(bool empty)
{
    ui->tablelistinfobt->setVisible(empty);
    ui->tips->setVisible(empty);
    ui->openfilef->setVisible(empty);
}

void filelistwindow::showMessage(const QString& text, bool connectLogin)
{
    delete messageWindow;
    messageWindow = new MessageWindow(0, this);
    messageWindow->setButtonMode(true, true);
    messageWindow->setMessage(text);
    if (connectLogin)
        connect(messageWindow, &MessageWindow::showbuyW, this, &filelistwindow::ShowbuyWindow);
    shadowWindow->raise();
    shadowWindow->show();
    messageWindow->exec();
    shadowWindow->close();
}

void filelistwindow::setUserState(bool, bool ready)
{
    fontsReady = ready;
}

void filelistwindow::setlang(int newLang)
{
    if (newLang >= 1 && newLang <= 3) {
        const bool small = newLang == 3;
        const QString font = QStringLiteral("font: %1pt \"微软雅黑\";");
        ui->tips->setStyleSheet(
            font.arg(small ? 7 : 14) +
            QStringLiteral(" color: rgb(28, 135, 246); background: transparent;"));
        ui->outputtips->setStyleSheet(
            font.arg(small ? 7 : 9) +
            QStringLiteral(" color: rgb(8, 147, 54); background: transparent;"));
        const QString buttonStyle =
            font.arg(small ? 8 : 10) +
            QStringLiteral(
                " color: rgb(102, 102, 102); background-color: rgb(238, 238, 238); border: 0px;");
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->clearall), static_cast<QWidget*>(ui->outputlb),
              static_cast<QWidget*>(ui->openpathbt), static_cast<QWidget*>(ui->openfilebt2)})
            widget->setStyleSheet(buttonStyle);
    }
    ui->retranslateUi(this);
    lang = newLang;
    if (optionPanel && kind >= 1 && kind <= 4)
        optionPanel->setlang(newLang);
}

void filelistwindow::setOutputPath(const QString& path)
{
    ui->pathinput->setText(path);
}

void filelistwindow::on_pathinput_textChanged(const QString& text)
{
    emit updateoutputpath(text);
}

void filelistwindow::on_pathinput_editingFinished() {}

void filelistwindow::sharefile() {}

void filelistwindow::on_customContextMenuRequested(const QPoint&) {}

void filelistwindow::reportListClick(const char* name) const
{
    reportClick(currentFunction(), std::string(), name, std::string());
}

QString filelistwindow::startFolder() const
{
    return ConvertSettings().text(ConvertText::OpenFilePath);
}

void filelistwindow::on_openfilebt2_clicked()
{
    reportListClick("添加文件");
    const KindTraits* traits = traitsOf(kind);
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(startFolder());
    if (traits)
        dialog.setNameFilter(QLatin1String(traits->filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList files = dialog.selectedFiles();
    ConvertSettings().setText(ConvertText::OpenFilePath, files.first());
    addFiles(files);
}

void filelistwindow::on_tablelistinfobt_clicked()
{
    reportListClick("添加文件");
    on_openfilebt2_clicked();
}

void filelistwindow::on_openpathbt_clicked()
{
    reportListClick("添加目录");
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(startFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().first();
    if (!QFileInfo(folder).isDir())
        return;
    ConvertSettings().setText(ConvertText::OpenFilePath, folder);
    QStringList files;
    appendFolderFiles(folder, files);
    if (!files.isEmpty())
        addFiles(files);
}

void filelistwindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void filelistwindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    addFiles(collectDroppedFiles(*event->mimeData()));
}

void filelistwindow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (optionPanel) {
        optionPanel->setGeometry(0, h - 120, w, 40);
        ui->filelisttb->setGeometry(0, 30, w, h - 150);
        ui->openfilef->setGeometry(0, 30, w, h - 150);
    } else {
        ui->filelisttb->setGeometry(0, 30, w, h - 110);
        ui->openfilef->setGeometry(0, 30, w, h - 110);
        ui->setframe->hide();
    }
    const int extra = w - 793;
    for (int column = 0; column < ColumnCount; ++column)
        ui->filelisttb->setColumnWidth(
            column, static_cast<int>(kColumnShares[column] * extra + kColumnWidths[column]));
    shadowWindow->setGeometry(0, 0, w + 202, h + 62);
}

void filelistwindow::on_fileviewbt_clicked()
{
    reportListClick("更改目录");
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString folder = dialog.selectedFiles().first();
    if (outputFolderRefused(folder)) {
        MessageWindow refusal(0, this);
        refusal.setButtonMode(true, true);
        refusal.setMessage(QStringLiteral("此目录下文件无法保存！\n请更换输出目录"));
        refusal.exec();
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    ui->pathinput->setText(QDir::toNativeSeparators(folder));
}

QStringList filelistwindow::batchOptions() const
{
    if (auto* pdf = qobject_cast<PdfsetWindow*>(optionPanel); pdf && kind == 2)
        return runner::batchOptionList(runner::ConversionKind::Pdf,
                                       [pdf](const QString& key) { return pdf->getValue(key); });
    if (auto* image = qobject_cast<ImgsetWindow*>(optionPanel); image && kind == 3)
        return runner::batchOptionList(runner::ConversionKind::Image, [image](const QString& key) {
            return image->getValue(key);
        });
    return {};
}

void filelistwindow::on_beginconvert_clicked()
{
    reportListClick("批量转换");
    QTableWidget* table = ui->filelisttb;
    if (table->rowCount() == 0)
        return;
    const QString folder = ui->pathinput->text();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    if ((kind == 2 || kind == 3 || kind == 8) && !fontsReady) {
        showMessage(fontsNotReadyMessage(lang), false);
        return;
    }
    // The rows start a few per turn of the event loop. Each start restyles the row and forks
    // this process, which takes the longer the more rows the list holds: a long list started
    // in one go would freeze the window for as long.
    queuedOptions = batchOptions();
    for (int row = 0; row < table->rowCount(); ++row) {
        ProgressWindow* progress = progressAt(row);
        if (progress && progress->queueBatch())
            queuedRows.emplace_back(progress);
    }
    startQueuedRows();
}

void filelistwindow::startQueuedRows()
{
    QElapsedTimer slice;
    slice.start();
    while (!queuedRows.empty() && slice.elapsed() < kBatchStartSliceMs) {
        const QPointer<ProgressWindow> progress = queuedRows.front();
        queuedRows.pop_front();
        if (progress) // a row removed meanwhile is gone from the queue as well
            progress->startQueuedBatch(queuedOptions);
    }
    if (queuedRows.empty())
        rowStarter.stop();
    else if (!rowStarter.isActive())
        rowStarter.start();
}

void filelistwindow::showFontsNotice()
{
    // A row's own start on the DWF list waits for the fonts as its batch start does, and says
    // so in the same words rather than ignoring the click.
    if (fontsReady || (kind != 2 && kind != 3 && kind != 8))
        return;
    showMessage(fontsNotReadyMessage(lang), false);
}

void filelistwindow::removeRow(int row)
{
    QTableWidget* table = ui->filelisttb;
    const RowRecord& record = records[static_cast<std::size_t>(row)];
    listedPaths.remove(record.path.toCaseFolded());
    if (!record.built)
        delete record.progress; // not in the table yet; it ends its converter with it
    records.erase(records.begin() + row);
    for (int column = 0; column < ColumnCount; ++column) {
        if (QWidget* cell = table->cellWidget(row, column)) {
            table->removeCellWidget(row, column);
            delete cell; // a row's progress cell ends its converter with it
        }
    }
    table->removeRow(row);
}

void filelistwindow::removeAllRows()
{
    // Row by row, each removal moves every later row: a long list would take time that grows
    // with the square of its length. The converters are all told to end before any is waited
    // for, so that closing a long batch takes as long as its slowest converter.
    QTableWidget* table = ui->filelisttb;
    std::vector<QWidget*> cells;
    cells.reserve(static_cast<std::size_t>(table->rowCount()) * ColumnCount);
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        const RowRecord& record = records[static_cast<std::size_t>(row)];
        record.progress->endConverter();
        if (!record.built)
            cells.push_back(record.progress);
        for (int column = 0; column < ColumnCount; ++column) {
            if (QWidget* cell = table->cellWidget(row, column))
                cells.push_back(cell);
        }
    }
    table->viewport()->hide();
    for (QWidget* cell : cells)
        delete cell; // the table forgets a cell widget that is deleted
    table->setRowCount(0);
    table->viewport()->show();
    listedPaths.clear();
    records.clear();
}

void filelistwindow::delete_row(int row)
{
    QTableWidget* table = ui->filelisttb;
    if (row < 0 || row >= table->rowCount())
        return;
    removeRow(row);
    for (int i = 0; i < table->rowCount(); ++i) {
        for (int column : {PreviewColumn, DeleteColumn}) {
            if (auto* button = qobject_cast<JobControlWindow*>(table->cellWidget(i, column)))
                button->setRow(i);
        }
        if (ProgressWindow* progress = progressAt(i))
            progress->setRowIndex(i);
    }
    buildCellsNearView();
    if (table->rowCount() == 0)
        showEmptyOverlay(true);
}

void filelistwindow::select_row(int nRowID)
{
    ui->filelisttb->selectRow(nRowID);
}

void filelistwindow::on_clearall_clicked()
{
    reportListClick("清空文件列表");
    removeAllRows();
    showEmptyOverlay(true);
}

void filelistwindow::ShareFilew(const QString& szFileName)
{
    if (QFileInfo(szFileName).size() > kShareLimit) {
        showMessage(tooLargeToShareMessage(lang), true);
        return;
    }
    ShareFile dialog(szFileName, this);
    dialog.setlang(lang);
    shadowWindow->raise();
    shadowWindow->show();
    dialog.exec();
    shadowWindow->close();
}

void filelistwindow::ShowFilew(const QString& path, int row)
{
    previewWindow.reset();
    previewWindow = std::make_unique<PageShow>(kind, path, row, nullptr);
    if (ProgressWindow* progress = progressAt(row))
        connect(previewWindow.get(), &PageShow::setLayers, progress, &ProgressWindow::setLayers);
    previewWindow->setWindowTitle(ConfigFile().productName());
    previewWindow->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinimizeButtonHint);
    // A frameless window gets no place from the window manager: centre it over the program.
    previewWindow->move(window()->frameGeometry().center() - previewWindow->rect().center());
    previewWindow->show();
}

void filelistwindow::ShowbuyWindow(int value)
{
    emit showbuyW(value);
}

void filelistwindow::updateSetting()
{
    settingWindow->loadSetting();
    settingWindow->exec();
    if (auto* panel = qobject_cast<DwfsetWindow*>(optionPanel))
        panel->loadSetting();
    else if (auto* pdf = qobject_cast<PdfsetWindow*>(optionPanel))
        pdf->loadSetting();
    else if (auto* image = qobject_cast<ImgsetWindow*>(optionPanel))
        image->loadSetting();
    else if (auto* dxf = qobject_cast<DxfsetWindow*>(optionPanel))
        dxf->loadSetting();
}
