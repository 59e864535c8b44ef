// Rows and lists through their real windows: how a row shows each end of its converter, stop
// and restart, deleting and clearing, additions and their messages.
#include "jobs_fixture.h"

#include "jobs/adbutton.h"
#include "jobs/filelistwindow.h"
#include "jobs/filetypewindow.h"
#include "jobs/jobcontrolwindow.h"
#include "jobs/progresswindow.h"

#include "context/configfile.h"
#include "options/convertsettings.h"
#include "options/optionpanel.h"
#include "scratch/scratchfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using fixture::program;

namespace {

enum Column
{
    Name,
    Size,
    Status,
    Open,
    Folder,
    Share,
    Preview,
    Delete
};

// A row's buttons, as a user sees them once the row is in view.
QPushButton* buttonOf(ProgressWindow* row, const char* button)
{
    row->ensureUi();
    return row->findChild<QPushButton*>(button);
}

void click(ProgressWindow* row, const char* button)
{
    buttonOf(row, button)->click();
}

bool buttonShown(ProgressWindow* row, const char* button)
{
    return !buttonOf(row, button)->isHidden();
}

} // namespace

TEST(Rows, EachWayAConverterEndsShowsInTheRow)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    const QString source = fixture::writeSource("in/plan.dwg");
    struct Case
    {
        const char* name;
        const char* converter;
        const char* script; // empty: no converter at all
        int kind;
    } cases[] = {
        {"error exit", "tools/plotweaver.exe", "output $2 9;exit 1", 8},
        {"unlisted exit", "tools/plotweaver.exe", "output $2 9;exit 10", 8},
        {"crash", "tools/plotweaver.exe", "output $2 9;crash", 8},
        {"success without a result", "tools/plotweaver.exe", "output $2 0;exit 0", 8},
        {"cannot start", "tools/plotweaver.exe", nullptr, 8},
        {"waits for a key", "tools/verwright.exe",
         "write $5 step=1;print failed\\r\\nPress ENTER to exit...\\r\\n;hang", 1},
        {"step exit 3", "tools/verwright.exe", "output $2 9;exit 3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script)
            fixture::installConverter(c.converter, c.script);
        else
            QFile::remove(program(c.converter));
        QWidget window;
        filelistwindow list(c.kind, &window);
        list.addFiles({source});
        ProgressWindow* row = fixture::row(list, 0);
        click(row, "beginbt");
        ASSERT_TRUE(fixture::waitUntilIdle(list));
        EXPECT_TRUE(row->hasFailed());
        EXPECT_EQ(row->statusText(), "转换失败"); // no language stored: Chinese
        EXPECT_EQ(row->progressValue(), 100);
        EXPECT_FALSE(buttonShown(row, "beginbt"));

        click(row, "errorbt");
        EXPECT_EQ(row->statusText(), "0%");
        EXPECT_EQ(row->progressValue(), 0);
        EXPECT_TRUE(buttonShown(row, "beginbt"));
    }
    EXPECT_EQ(ProgressWindow::failureText(2), "error");
    EXPECT_EQ(ProgressWindow::failureText(3), "error");
    EXPECT_EQ(ProgressWindow::failureText(4), "");
}

TEST(Rows, FailureTextFollowsTheStoredLanguage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConfigFile().setLanguage(3);
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    fixture::installConverter("tools/plotweaver.exe", "exit 1");
    QWidget window;
    filelistwindow list(8, &window);
    list.addFiles({fixture::writeSource("in/plan.dxf")});
    click(fixture::row(list, 0), "beginbt");
    ASSERT_TRUE(fixture::waitUntilIdle(list));
    EXPECT_EQ(fixture::row(list, 0)->statusText(), "error");
}

TEST(Rows, StopKeepsTheProgressEndsTheConverterAndAllowsARestart)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    fixture::installConverter("tools/verwright.exe", "write $5 step=2;waitfile " + program("go") +
                                                         ";output " + program("late") +
                                                         " 1;exit 2");
    QWidget window;
    filelistwindow list(1, &window);
    list.addFiles({fixture::writeSource("in/plan.dwg")});
    ProgressWindow* row = fixture::row(list, 0);
    click(row, "beginbt");
    click(row, "beginbt"); // hidden behind the stop button: nothing more starts
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->statusText() == "40%"; }));
    EXPECT_EQ(row->progressValue(), 40);
    click(row, "stopbt");
    EXPECT_TRUE(buttonShown(row, "beginbt"));
    scratch::writeProgramFile("go", "");
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(program("late")));
    EXPECT_EQ(row->statusText(), "40%");

    fixture::installConverter("tools/verwright.exe", "output $2 5;exit 2");
    click(row, "beginbt");
    ASSERT_TRUE(fixture::waitUntilIdle(list));
    EXPECT_EQ(row->statusText(), "100%");
}

TEST(Rows, DeletingClearingAndClosingLeaveNoConverterRunning)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    // Each converter leaves a mark once it is let go; an ended one never does.
    fixture::installConverter("tools/plotweaver.exe",
                              "waitfile " + program("go") + ";output $2.late 1;exit 0");
    auto window = std::make_unique<QWidget>();
    auto* list = new filelistwindow(8, window.get());
    QStringList sources;
    for (int i = 0; i < 6; ++i)
        sources << fixture::writeSource(QString("in/plan%1.dwg").arg(i));
    list->addFiles(sources);
    list->on_beginconvert_clicked();
    QTest::qWait(100);

    list->delete_row(1);
    ASSERT_EQ(list->rowCount(), 5);
    for (int i = 0; i < list->rowCount(); ++i) {
        EXPECT_EQ(qobject_cast<JobControlWindow*>(list->cellAt(i, Delete))->rowIndex(), i);
        EXPECT_EQ(qobject_cast<JobControlWindow*>(list->cellAt(i, Preview))->rowIndex(), i);
        EXPECT_EQ(list->progressAt(i)->row(), i);
    }
    list->delete_row(0);
    window.reset(); // the list goes with its window
    scratch::writeProgramFile("go", "");
    QTest::qWait(400);
    QDirIterator marks(program("out"), {"*.late"}, QDir::Files);
    EXPECT_FALSE(marks.hasNext());
}

TEST(Rows, ClearingShowsTheEmptyListAgain)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    fixture::installConverter("tools/plotweaver.exe", "hang");
    QWidget window;
    filelistwindow list(8, &window);
    list.addFiles({fixture::writeSource("in/a.dwg"), fixture::writeSource("in/b.dwg")});
    list.on_beginconvert_clicked();
    EXPECT_TRUE(list.findChild<QFrame*>("openfilef")->isHidden());
    list.on_clearall_clicked();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.findChild<QFrame*>("openfilef")->isHidden());
}

TEST(Rows, AdditionsAndTheirMessages)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QString drawing = fixture::writeSource("in/A.DWG", QByteArray(1048575, 'a'));
    const QString big = fixture::writeSource("in/big.dxf", QByteArray(1048576, 'b'));
    const QString document = fixture::writeSource("in/doc.pdf");
    QWidget window;
    filelistwindow list(2, &window);
    fixture::ModalCloser closer;

    list.addFiles({drawing, big});
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(closer.messages.isEmpty());
    QStringList sizes;
    for (int i = 0; i < list.rowCount(); ++i)
        sizes << qobject_cast<QLabel*>(list.cellAt(i, Size))->text();
    EXPECT_EQ(sizes, (QStringList{"1024.00KB", "1.00MB"}));

    struct Case
    {
        const char* name;
        QStringList files;
        QString message;
    } cases[] = {
        {"one wrong type", {document}, "当前文件无效。"},
        {"same file in other letter case", {drawing.toLower()}, "文件已在转换队列中。"},
        {"wrong type wins over duplicate",
         {document, drawing, fixture::writeSource("in/new.dwg")},
         "已过滤无效的文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closer.messages.clear();
        list.addFiles(c.files);
        EXPECT_EQ(closer.messages, QStringList{c.message});
    }
    EXPECT_EQ(list.rowCount(), 3);

    // A handed-over job skips a wrong type silently and reports a duplicate.
    closer.messages.clear();
    list.addJobFiles({document});
    EXPECT_TRUE(closer.messages.isEmpty());
    list.addJobFiles({big});
    EXPECT_EQ(closer.messages, QStringList{"文件已在转换队列中。"});
}

TEST(Rows, DropsAddFilesAndTheFilesOfFolders)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QString first = fixture::writeSource("drop/z.dwg");
    const QString second = fixture::writeSource("drop/y.dxf");
    fixture::writeSource("drop/folder/B.dwg");
    fixture::writeSource("drop/folder/a.dxf");
    fixture::writeSource("drop/folder/c.txt");
    fixture::writeSource("drop/folder/.hidden.dwg"); // hidden files stay out, as in a listing
    fixture::writeSource("drop/folder/sub/deep.dwg");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second),
                  QUrl::fromLocalFile(program("drop/folder")),
                  QUrl("https://example.invalid/x.dwg")});

    struct DropButton : adbutton
    {
        using adbutton::dropEvent;
    } button;
    QSignalSpy sent(&button, &adbutton::sendfilelist);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    button.dropEvent(&drop);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toStringList(),
              (QStringList{first, second, program("drop/folder/a.dxf"),
                           program("drop/folder/B.dwg"), program("drop/folder/c.txt"), QString()}));

    QMimeData text;
    text.setText("no urls");
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    button.dropEvent(&textDrop);
    EXPECT_EQ(sent.count(), 1);

    QWidget window;
    filelistwindow list(1, &window);
    fixture::ModalCloser closer;
    list.dropEvent(&drop);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(closer.messages, QStringList{"已过滤无效的文件。"});
}

TEST(Rows, EqualNamesStartedTogetherGetTheirOwnOutputs)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    fixture::installConverter("tools/plotweaver.exe", "output $2 7;exit 0");
    QWidget window;
    filelistwindow list(8, &window);
    QStringList sources;
    for (const char* folder : {"a", "b", "c", "d"})
        sources << fixture::writeSource(QString("in/%1/plan.dwg").arg(folder));
    list.addFiles(sources);
    list.on_beginconvert_clicked();
    ASSERT_TRUE(fixture::waitUntilIdle(list));
    EXPECT_EQ(QDir(program("out")).entryList({"plan.dwg-*.dwf"}, QDir::Files).size(), 4);
    for (int i = 0; i < list.rowCount(); ++i)
        EXPECT_EQ(list.progressAt(i)->statusText(), "100%");
}

TEST(Rows, AnEmptyOutputFolderMeansTheDesktop)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    fixture::installConverter("tools/plotweaver.exe", "output $2 7;exit 0");
    QWidget window;
    filelistwindow list(8, &window);
    ConvertSettings().setText(ConvertText::OutputPath, QString());
    list.addFiles({fixture::writeSource("in/plan.dwg")});
    click(fixture::row(list, 0), "beginbt");
    ASSERT_TRUE(fixture::waitUntilIdle(list));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    EXPECT_EQ(QDir(desktop).entryList({"plan.dwg-*.dwf"}, QDir::Files).size(), 1);
}

TEST(Rows, OpenButtonOpensTheFileTheJobWrote)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const ConvertSettings settings;
    settings.setText(ConvertText::OutputPath, program("out"));
    settings.setIndex(ConvertOption::VersionFileType, 1);
    fixture::installConverter("tools/verwright.exe", "output $2 5;exit 2");
    QWidget window;
    filelistwindow list(1, &window);
    list.addFiles({fixture::writeSource("in/plan.dwg")});
    click(fixture::row(list, 0), "beginbt");
    ASSERT_TRUE(fixture::waitUntilIdle(list));
    settings.setIndex(ConvertOption::VersionFileType, 0); // the user picks DWG afterwards
    const QString opened = qobject_cast<JobControlWindow*>(list.cellAt(0, Open))->fileToOpen();
    EXPECT_TRUE(opened.endsWith(".dxf")) << opened.toStdString();
    EXPECT_TRUE(QFileInfo(opened).isFile());

    // A path that ends in "." takes the stored type.
    EXPECT_EQ(JobControlWindow::resultToOpen("/out/Plan-1.", 1), "/out/Plan-1.dwg");
    settings.setIndex(ConvertOption::VersionFileType, 1);
    EXPECT_EQ(JobControlWindow::resultToOpen("/out/Plan-1.", 1), "/out/Plan-1.dxf");
    EXPECT_EQ(JobControlWindow::resultToOpen("/out/Plan-1.", 2), "/out/Plan-1.");
}

TEST(Rows, FontsNotReadyStopsTheBatch)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::OutputPath, program("out/new"));
    fixture::installConverter("tools/sheetpress.exe", "output $2 5;exit 0");
    fixture::installConverter("tools/plotweaver.exe", "output $2 5;exit 0");
    for (int kind : {2, 8}) {
        SCOPED_TRACE(kind);
        QWidget window;
        filelistwindow list(kind, &window);
        list.addFiles({fixture::writeSource("in/plan.dwg")});
        list.setUserState(true, false);
        fixture::ModalCloser closer;
        list.on_beginconvert_clicked();
        EXPECT_EQ(closer.messages, QStringList{"正在下载资源！请稍后！"});
        EXPECT_TRUE(QFileInfo(program("out/new")).isDir());
        EXPECT_FALSE(fixture::row(list, 0)->isRunning());

        closer.messages.clear();
        click(fixture::row(list, 0), "beginbt");
        EXPECT_EQ(closer.messages, QStringList{"正在下载资源！请稍后！"});
        EXPECT_FALSE(fixture::row(list, 0)->isRunning());
    }
}

TEST(Rows, SharingChecksTheSizeFirst)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QString small = fixture::writeSource("in/small.dwg", QByteArray(52428800, 's'));
    const QString large = fixture::writeSource("in/large.dwg", QByteArray(52428801, 'l'));
    QWidget window;
    filelistwindow list(1, &window);
    list.addFiles({small, large});
    fixture::ModalCloser closer;
    list.cellAt(1, Share)->findChild<QPushButton*>("sharefile")->click();
    EXPECT_EQ(closer.messages, QStringList{"文件大小超过最大50MB的限制。"});
    EXPECT_EQ(closer.dialogs, QStringList{"MessageWindow"});
    closer.dialogs.clear();
    list.cellAt(0, Share)->findChild<QPushButton*>("sharefile")->click();
    EXPECT_EQ(closer.dialogs, QStringList{"ShareFile"});
}

TEST(Rows, LayerRecordsBecomeTheLayerText)
{
    QWidget parent;
    ProgressWindow row(&parent);
    struct Case
    {
        QStringList records;
        QString layers;
    } cases[] = {
        {{"x", "x", "A", "x", "1", "x", "x", "B", "x", "1", ""}, "A,B"},
        {{"x", "x", "A", "x", "1", "x", "x", "B", "x", "1"}, "A"},
        {{"x", "x", "A", "x", "1"}, ""},
        {{"x", "x", "A", "x", "1", ""}, "A"},
        {{"x", "x", "A", "x", "0", "x", "x", "B", "x", "1", ""}, "B"},
    };
    for (const Case& c : cases) {
        row.setLayers(c.records);
        EXPECT_EQ(row.layerText(), c.layers);
    }
}

TEST(Rows, ALongBatchStartsRowByRowAndEachRowOnce)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::OutputPath, program("out"));
    fixture::installConverter("tools/plotweaver.exe",
                              "waitfile " + program("go") + ";output $2 3;exit 0");
    fixture::resetArgumentRecords();
    QWidget window;
    filelistwindow list(8, &window);
    QStringList sources;
    for (int i = 0; i < 200; ++i)
        sources << fixture::writeSource(QString("in/p%1.dwg").arg(i));
    list.addFiles(sources);

    list.on_beginconvert_clicked();
    // Rows that wait for their turn count as running; the last ones are still waiting.
    for (int i = 0; i < list.rowCount(); ++i)
        ASSERT_TRUE(list.progressAt(i)->isRunning()) << i;
    list.delete_row(199);
    ProgressWindow* waiting = list.progressAt(198);
    if (buttonShown(waiting, "beginbt"))
        click(waiting, "beginbt"); // started by hand before its turn: it must not start twice

    scratch::writeProgramFile("go", "");
    ASSERT_TRUE(fixture::waitUntilIdle(list, 120000));
    ASSERT_EQ(list.rowCount(), 199);
    for (int i = 0; i < list.rowCount(); ++i)
        EXPECT_EQ(list.progressAt(i)->statusText(), "100%") << i;
    EXPECT_EQ(fixture::recordedArguments("plotweaver.exe").size(), 199u);
}

TEST(Rows, TheLastRowScrollsIntoViewAtTheSmallestWindow)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // The list's size in a main window of its minimum size, 996 x 650, with and without a panel.
    for (const int kind : {2, 8}) {
        SCOPED_TRACE(kind);
        QWidget window;
        window.resize(996, 650);
        filelistwindow list(kind, &window);
        list.setGeometry(202, 61, 996 - 203, 650 - 62);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList sources;
        for (int i = 0; i < 20; ++i)
            sources << fixture::writeSource(QStringLiteral("in/k%1-%2.dwg").arg(kind).arg(i));
        list.addFiles(sources);
        QCoreApplication::processEvents(); // the layout runs as in the event loop

        auto* table = list.findChild<QTableWidget*>(QStringLiteral("filelisttb"));
        table->scrollToBottom();
        QCoreApplication::processEvents();
        const QRect last = table->visualRect(table->model()->index(19, 0));
        // The whole last row lies in the table's view, and the view ends above what lies
        // below the table: the option panel's strip or the batch button.
        EXPECT_GE(last.top(), 0);
        EXPECT_LE(last.bottom(), table->viewport()->height());
        const int viewBottom =
            table->viewport()->mapTo(&list, QPoint(0, table->viewport()->height())).y();
        const QWidget* below = kind == 8 ? list.findChild<QWidget*>(QStringLiteral("frame_5"))
                                         : list.findChild<OptionPanel*>();
        ASSERT_TRUE(below);
        EXPECT_LE(viewBottom, below->y());
    }
}

TEST(Rows, RowsHandedOverOneByOneGetTheirCellsAsTheyComeIntoView)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // As second instances hand files over: one row at a time into a list on show, whose
    // scroll bar appears on the way.
    QWidget window;
    window.resize(996, 650);
    filelistwindow list(8, &window);
    list.setGeometry(202, 61, 996 - 203, 650 - 62);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList sources;
    for (int i = 0; i < 60; ++i) {
        sources << fixture::writeSource(QStringLiteral("in/one %1.dwg").arg(i));
        list.addJobFiles({sources.back()});
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(list.rowCount(), 60);
    auto* table = list.findChild<QTableWidget*>(QStringLiteral("filelisttb"));
    table->scrollToBottom();
    QCoreApplication::processEvents();
    // The rows in view have their cells without being asked for, each its own file's.
    for (int row = table->rowAt(0); row >= 0 && row < 60; ++row) {
        if (table->visualRect(table->model()->index(row, 0)).top() > table->viewport()->height())
            break;
        auto* name = qobject_cast<FileTypeWindow*>(table->cellWidget(row, Name));
        ASSERT_TRUE(name) << row;
        EXPECT_EQ(name->file(), sources.at(row));
    }
    for (int row = 0; row < 60; ++row)
        EXPECT_EQ(qobject_cast<FileTypeWindow*>(list.cellAt(row, Name))->file(), sources.at(row));
}
