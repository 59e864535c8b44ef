// The page preview and its layer dialog, driven through the real window: with the shipped
// viewer on the sample drawing, and with a scripted viewer that answers, hangs or dies.

#include "context/language.h"
#include "jobs/layershow.h"
#include "jobs/pageshow.h"
#include "jobs/progresswindow.h"
#include "jobs/viewerchannel.h"

#include "options/convertsettings.h"

#include "scratch/scratchfolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kViewerPatienceMs = 30000;

// Puts a viewer program into the scratch program folder's tools.
void installViewer(const QString& command)
{
    const QString relative = QStringLiteral("tools/pageglass.exe");
    QDir().mkpath(scratch::programFolder().filePath(QStringLiteral("tools")));
    scratch::writeProgramFile(relative, "#!/bin/sh\nexec " + command.toUtf8() + " \"$@\"\n");
    QFile::setPermissions(scratch::programFolder().filePath(relative),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void installRealViewer()
{
    installViewer(QStringLiteral("'" PLOTWISE_STAGE_DIR "/tools/pageglass.exe'"));
}

QString sample(const char* name)
{
    return QStringLiteral(PLOTWISE_SAMPLES_DIR "/") + QString::fromLatin1(name);
}

// A scripted viewer sending `notifications` ("wParam lParam;..."), in a mode of its script.
void installScriptedViewer(const QByteArray& mode, const QByteArray& notifications,
                           const QByteArray& title = {})
{
    qputenv("SCRIPTED_VIEWER_MODE", mode);
    qputenv("SCRIPTED_VIEWER", notifications);
    qputenv("SCRIPTED_VIEWER_TITLE", title);
    qputenv("SCRIPTED_VIEWER_LOG",
            QFile::encodeName(scratch::programFolder().filePath(QStringLiteral("viewer.log"))));
    installViewer(QStringLiteral("/usr/bin/python3 '" SCRIPTED_VIEWER "'"));
}

// The commands the scripted viewer received, "wParam lParam" each.
QStringList viewerLog()
{
    QFile log(scratch::programFolder().filePath(QStringLiteral("viewer.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Whether a process of that id still runs, as the Linux process table shows it.
bool processRuns(qint64 pid)
{
    return pid != 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

template <typename T> T* child(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

struct PreviewWindow
{
    PreviewWindow(int kind, const QString& file)
        : window(std::make_unique<PageShow>(kind, file, 0)),
          layers(window.get(), &PageShow::setLayers)
    {
        window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint);
        window->show();
    }

    bool waitForViewer()
    {
        return QTest::qWaitFor(
                   [&] { return window->viewerHandle() != 0 || window->failedToOpen(); },
                   kViewerPatienceMs) &&
               window->viewerHandle() != 0;
    }

    QString pageText() const { return child<QLabel>(*window, "lbpagecount")->text(); }
    bool previousEnabled() const { return child<QPushButton>(*window, "prvpage")->isEnabled(); }
    bool nextEnabled() const { return child<QPushButton>(*window, "nextpage")->isEnabled(); }
    void click(const char* button) { child<QPushButton>(*window, button)->click(); }

    std::unique_ptr<PageShow> window;
    QSignalSpy layers;
};

// The box of a layer row in the dialog.
QCheckBox* layerBox(LayerShow& dialog, int row)
{
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("layerlist"));
    auto* cell = qobject_cast<SelectBt*>(table->cellWidget(row, 0));
    return cell ? cell->findChild<QCheckBox*>(QStringLiteral("selectbox")) : nullptr;
}

QString cellText(LayerShow& dialog, int row, int column)
{
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("layerlist"));
    auto* label = qobject_cast<QLabel*>(table->cellWidget(row, column));
    return label ? (column == 1 ? label->styleSheet() : label->text()) : QString();
}

} // namespace

TEST(PreviewArguments, FollowTheKindsColourOptions)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ini = folder.filePath(QStringLiteral("convert.ini"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("dwg2img/colormode"), 2);
        settings.setValue(QStringLiteral("dwg2img/backgroudcolor"), 1);
        settings.setValue(QStringLiteral("dwg2pdf/colormode"), 0);
        settings.setValue(QStringLiteral("dwg2pdf/backgroudcolor"), 0);
    }
    const ConvertSettings settings(ini);
    const std::vector<std::tuple<int, QString, QString>> cases = {
        {3, "16777215", "0"}, // image kind: white background, one ink
        {2, "0", "1"},        // PDF kind: black background, own colours
        {1, "0", "1"},        // other kinds never read the options
        {8, "0", "1"},
    };
    for (const auto& [kind, background, colours] : cases) {
        const QStringList arguments = viewerArguments(kind, "/d/a b.dwg", -42, settings);
        EXPECT_EQ(arguments, QStringList({"/d/a b.dwg", "__corvexpara__", "-42", "60", "50", "600",
                                          "400", background, colours}))
            << "kind " << kind;
    }
    EXPECT_EQ(viewerProgram("/opt/p"), "/opt/p/tools/pageglass.exe");
}

TEST(LayerDialog, ListsCompleteLayersAndSwitchesThem)
{
    LayerShow dialog(QStringLiteral("a,Walls,W1,ff0000,1,b,Doors,D1,00ff00,1,c,Half,H1,"));
    std::vector<std::tuple<quint64, quint64, qint64>> commands;
    dialog.setViewer(77, [&](quint64 handle, quint64 wParam, qint64 lParam) {
        commands.emplace_back(handle, wParam, lParam);
    });
    QSignalSpy updates(&dialog, &LayerShow::updatelayer);

    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("layerlist"));
    ASSERT_EQ(table->rowCount(), 2) << "a group of fewer than five fields is no layer";
    EXPECT_EQ(cellText(dialog, 0, 2), "Walls");
    EXPECT_EQ(cellText(dialog, 1, 2), "Doors");
    EXPECT_TRUE(cellText(dialog, 0, 1).contains("background-color:#ff0000;"));
    EXPECT_TRUE(cellText(dialog, 1, 1).contains("background-color:#00ff00;"));
    ASSERT_TRUE(layerBox(dialog, 1));
    EXPECT_FALSE(layerBox(dialog, 1)->isChecked()) << "every box starts clear";

    ProgressWindow row(nullptr);
    layerBox(dialog, 1)->click(); // ticked: the layer goes off
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], std::make_tuple(quint64(77), quint64(1), qint64(104)));
    ASSERT_EQ(updates.size(), 1);
    QStringList list = updates.last().at(0).toStringList();
    EXPECT_EQ(list.at(9), "0");
    row.setLayers(list);
    EXPECT_EQ(row.layerText(), "W1") << "the row keeps the layers that are on";

    layerBox(dialog, 1)->click();
    EXPECT_EQ(commands.back(), std::make_tuple(quint64(77), quint64(1), qint64(103)));
    list = updates.last().at(0).toStringList();
    EXPECT_EQ(list.at(9), "1");
    row.setLayers(list);
    EXPECT_EQ(row.layerText(), "W1,D1");

    EXPECT_TRUE(layerEntries(QStringList{"only", "four", "fields", "here"}).isEmpty());
}

TEST(LayerDialog, TheColumnOfBoxesSaysThatATickHidesTheLayer)
{
    for (const auto& [language, heading] :
         {std::pair(2, "Hide"), std::pair(3, "非表示"), std::pair(1, "选择")}) {
        ASSERT_TRUE(plotwise::applyLanguage(language));
        LayerShow dialog(QStringLiteral("a,Walls,W1,ff0000,1"));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("layerlist"));
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QString::fromUtf8(heading));
        QSignalSpy updates(&dialog, &LayerShow::updatelayer);
        layerBox(dialog, 0)->click();
        ASSERT_EQ(updates.size(), 1);
        EXPECT_EQ(updates.first().at(0).toStringList().at(4), "0") << "a ticked layer is off";
    }
}

// The shipped viewer on the sample drawing: pages, live layers, and its end with the window.
TEST(PagePreview, ShowsTheSampleDrawingWithPagesAndLiveLayers)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installRealViewer();
    PreviewWindow preview(2, sample("sample.dxf"));
    ASSERT_TRUE(preview.waitForViewer());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return preview.window->pageState().count > 0; }, kViewerPatienceMs));
    EXPECT_EQ(preview.window->pageState().count, 2) << "the model and one sheet";
    EXPECT_EQ(preview.pageText(), QStringLiteral("第 1/2 页"));
    EXPECT_FALSE(preview.previousEnabled());
    EXPECT_TRUE(preview.nextEnabled());

    preview.click("nextpage");
    EXPECT_EQ(preview.pageText(), QStringLiteral("第 2/2 页"));
    EXPECT_TRUE(preview.previousEnabled());
    EXPECT_FALSE(preview.nextEnabled());

    preview.click("showlayers");
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.layers.size() == 1; }, kViewerPatienceMs));
    LayerShow* dialog = preview.window->layerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isWindow());
    // Above the preview, and with its own title strip only.
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    const QStringList fields = preview.layers.last().at(0).toStringList();
    const int walls = fields.indexOf(QStringLiteral("Walls"));
    ASSERT_GE(walls, 1) << fields.join(',').toStdString();
    EXPECT_EQ(fields.at(walls + 3), "1");
    const int wallsRow = (walls - 1) / 5;
    EXPECT_EQ(cellText(*dialog, wallsRow, 2), "Walls");

    layerBox(*dialog, wallsRow)->click();
    ASSERT_EQ(preview.layers.size(), 2);
    EXPECT_EQ(preview.layers.last().at(0).toStringList().at(walls + 3), "0");

    // The viewer itself has the layer off now: the next opening reads it back.
    dialog->close();
    preview.click("showlayers");
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.layers.size() == 3; }, kViewerPatienceMs));
    EXPECT_EQ(preview.window->layerDialog(), dialog) << "the same dialog, shown again";
    EXPECT_TRUE(layerBox(*dialog, wallsRow)->isChecked()) << "boxes stay as they were";
    EXPECT_EQ(preview.layers.last().at(0).toStringList().at(walls + 3), "0");

    const qint64 pid = preview.window->viewerProcessId();
    ASSERT_TRUE(processRuns(pid));
    preview.click("closebt");
    EXPECT_FALSE(preview.window->isVisible());
    EXPECT_EQ(preview.window->layerDialog(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processRuns(pid); }, 10000))
        << "closing the preview ends the viewer";
}

TEST(PagePreview, ADrawingThatDoesNotOpenShowsTheFailure)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installRealViewer();
    QFile::copy(sample("sample.dxf"), scratch::programFolder().filePath("cut.dxf"));
    QFile::resize(scratch::programFolder().filePath("cut.dxf"), 300);
    PreviewWindow preview(3, scratch::programFolder().filePath("cut.dxf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.window->failedToOpen(); }, kViewerPatienceMs));
    EXPECT_TRUE(child<QLabel>(*preview.window, "errorinfo")->isVisible());
    EXPECT_FALSE(child<QLabel>(*preview.window, "lbgif")->isVisible());
    EXPECT_FALSE(preview.previousEnabled());
    EXPECT_FALSE(preview.nextEnabled());
    EXPECT_TRUE(child<QPushButton>(*preview.window, "showlayers")->isEnabled())
        << "the layer button keeps its state";
}

TEST(PagePreview, PageReportsDriveThePageControls)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    struct Case
    {
        QByteArray report;
        QString text;
        bool previous;
        bool next;
    };
    const std::vector<Case> cases = {
        {"203", QStringLiteral("第 3/3 页"), true, false},
        {"5", QStringLiteral("第 1/5 页"), false, true},
        {"1", QStringLiteral("第 1/1 页"), false, false},
    };
    for (const Case& item : cases) {
        installScriptedViewer("answer", "9001 0;" + item.report + " 3");
        PreviewWindow preview(1, sample("sample.dxf"));
        ASSERT_TRUE(preview.waitForViewer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.pageText().isEmpty(); }, 10000));
        EXPECT_EQ(preview.pageText(), item.text);
        EXPECT_EQ(preview.previousEnabled(), item.previous) << item.report.constData();
        EXPECT_EQ(preview.nextEnabled(), item.next) << item.report.constData();
        EXPECT_FALSE(child<QPushButton>(*preview.window, "showlayers")->isEnabled())
            << "only the PDF and image kinds choose layers";
    }

    // On the last page "next" sends nothing; "previous" sends the page before it.
    QFile::remove(scratch::programFolder().filePath(QStringLiteral("viewer.log")));
    installScriptedViewer("answer", "9001 0;203 3");
    PreviewWindow preview(2, sample("sample.dxf"));
    ASSERT_TRUE(preview.waitForViewer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.pageText().isEmpty(); }, 10000));
    preview.window->on_nextpage_clicked();
    EXPECT_EQ(preview.pageText(), QStringLiteral("第 3/3 页"));
    preview.click("prvpage");
    EXPECT_EQ(preview.pageText(), QStringLiteral("第 2/3 页"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !viewerLog().isEmpty(); }, 10000));
    EXPECT_EQ(viewerLog(), QStringList{"1 101"});

    // The page count speaks the language shown.
    ASSERT_TRUE(plotwise::applyLanguage(2));
    preview.click("nextpage");
    EXPECT_EQ(preview.pageText(), QStringLiteral("Page 3/3"));
    ASSERT_TRUE(plotwise::applyLanguage(3));
    preview.click("prvpage");
    EXPECT_EQ(preview.pageText(), QStringLiteral("2/3 ページ"));
    plotwise::applyLanguage(1);
}

// A viewer that takes commands and never answers them, and ignores the link's end.
TEST(PagePreview, AHungViewerHoldsNothingUpAndIsEndedWithTheWindow)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installScriptedViewer("hang", "9001 0;2 3");
    auto preview = std::make_unique<PreviewWindow>(2, sample("sample.dxf"));
    ASSERT_TRUE(preview->waitForViewer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->pageText().isEmpty(); }, 10000));

    QElapsedTimer clock;
    clock.start();
    preview->click("nextpage");
    preview->click("showlayers");
    EXPECT_LT(clock.elapsed(), 500) << "no click waits for the viewer";
    EXPECT_EQ(preview->pageText(), QStringLiteral("第 2/2 页"));

    // The layer list is read once the viewer has had its time: it reported none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->layers.size() == 1; },
                                int(ViewerChannel::kAnswerTimeout.count()) * 3));
    EXPECT_EQ(preview->layers.last().at(0).toStringList(), QStringList{QString()});
    ASSERT_TRUE(preview->window->layerDialog());
    EXPECT_EQ(preview->window->layerDialog()->findChild<QTableWidget*>()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return viewerLog().size() == 2; }, 10000));
    EXPECT_EQ(viewerLog(), QStringList({"1 101", "0 102"}));

    const qint64 pid = preview->window->viewerProcessId();
    ASSERT_TRUE(processRuns(pid));
    clock.restart();
    preview.reset();
    EXPECT_LT(clock.elapsed(), 500) << "the window goes at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processRuns(pid); }, 10000))
        << "the viewer ends with the window";
}

TEST(PagePreview, AViewerThatDiesShowsTheFailure)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installScriptedViewer("dead", "");
    PreviewWindow preview(2, sample("sample.dxf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.window->failedToOpen(); }, 10000));
    EXPECT_TRUE(child<QLabel>(*preview.window, "errorinfo")->isVisible());

    // The layer list of a viewer that never reported is empty: the dialog has no rows.
    preview.click("showlayers");
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.layers.size() == 1; }, 10000));
    EXPECT_EQ(preview.layers.last().at(0).toStringList(), QStringList{QString()});
}

// The preview window of a Plotwise that is about to be killed: see the next test.
TEST(PagePreview, DISABLED_WindowOfAKilledProgram)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    PreviewWindow preview(2, sample("sample.dxf"));
    ASSERT_TRUE(preview.waitForViewer());
    scratch::writeProgramFile(QStringLiteral("viewer.pid"),
                              QByteArray::number(preview.window->viewerProcessId()));
    QTest::qWait(60000);
}

TEST(PagePreview, TheViewerEndsWhenPlotwiseIsKilled)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installRealViewer();
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GTEST_ALSO_RUN_DISABLED_TESTS"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=PagePreview.DISABLED_WindowOfAKilledProgram")});
    QFile pidFile(scratch::programFolder().filePath(QStringLiteral("viewer.pid")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pidFile.exists() && pidFile.size() > 0; }, kViewerPatienceMs));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().toLongLong();
    ASSERT_TRUE(processRuns(pid));

    program.kill();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processRuns(pid); }, 10000))
        << "the viewer does not outlive the program";
}
