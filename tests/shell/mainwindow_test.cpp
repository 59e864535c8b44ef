// The real main window, each test in a program folder of its own.

#include "account/userinfow.h"
#include "analytics/tracker.h"
#include "context/appcontext.h"
#include "context/language.h"
#include "context/tracker.h"
#include "dialogs/guidepagedialog.h"
#include "dialogs/shadowwindow.h"
#include "jobs/filelistwindow.h"
#include "open_main_window.h"
#include "resources/artwork.h"
#include "scratch/scratchfolder.h"
#include "shell/handoff.h"
#include "shell/kindpages.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace std::chrono_literals;

namespace {

template <typename T = QWidget> T* child(const QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

int rowCount(const filelistwindow* list)
{
    return list->rowCount();
}

QString convertValue(const QString& key)
{
    return QSettings(scratch::programFolder().filePath(QStringLiteral("convert.ini")),
                     QSettings::IniFormat)
        .value(key)
        .toString();
}

QString touchDrawing(const QString& name)
{
    const QString path = scratch::programFolder().filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("0\nSECTION\n0\nEOF\n");
    return path;
}

// The visible lists, by kind.
QList<int> visibleKinds(const MainWindow& window)
{
    QList<int> kinds;
    for (const KindPage& page : kKindPages) {
        if (window.fileList(page.kind)->isVisible())
            kinds << page.kind;
    }
    return kinds;
}

TEST(MainWindow, StartsOnTheStartPageWithItsIdentity)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("config.ini"),
                              QByteArray("[Install]\r\nProductType=5\r\nProductName=Plotwise CAD") +
                                  QByteArray("\xd7\xaa\xbb\xbb\xc6\xf7") +
                                  "\r\n"); // 转换器 in GB2312
    auto window = openWindow();

    EXPECT_EQ(window->currentKind(), 1);
    EXPECT_TRUE(visibleKinds(*window).isEmpty());
    EXPECT_TRUE(child(window.get(), "pullfilef")->isVisible());
    EXPECT_TRUE(child(window.get(), "maxbutton")->isVisible());
    EXPECT_FALSE(child(window.get(), "backbutton")->isVisible());
    EXPECT_EQ(child(window.get(), "dwgtodwf")->styleSheet(), selectedKindStyle(*kindPage(1)));
    EXPECT_EQ(child<QLabel>(window.get(), "ProductName")->text(),
              QStringLiteral("Plotwise CAD转换器"));
    EXPECT_EQ(child(window.get(), "logo")->styleSheet(),
              QStringLiteral("border-image: url(:/images/05.png);"));
    EXPECT_EQ(child<QPushButton>(window.get(), "versioninfo")->text(), QStringLiteral("2.7.3.36"));
    EXPECT_TRUE(
        child(window.get(), "qw_openfile")->testAttribute(Qt::WA_TransparentForMouseEvents));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(convertValue(QStringLiteral("core/uuid")))
                    .hasMatch());
    EXPECT_EQ(convertValue(QStringLiteral("core/isinstall")), QStringLiteral("1"));
}

TEST(MainWindow, KindButtonsSwitchThePage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    for (const KindPage& page : kKindPages) {
        QTest::mouseClick(child<QPushButton>(window.get(), page.buttonName), Qt::LeftButton);
        EXPECT_EQ(window->currentKind(), page.kind);
        EXPECT_EQ(currentFunction(), page.name);
        EXPECT_EQ(visibleKinds(*window), QList<int>{page.kind});
        EXPECT_EQ(window->fileList(page.kind)->pos(), MainWindow::kListOrigin);
        for (const KindPage& other : kKindPages) {
            const QString style = child(window.get(), other.buttonName)->styleSheet();
            EXPECT_EQ(style,
                      other.kind == page.kind ? selectedKindStyle(other) : normalKindStyle(other))
                << other.buttonName;
        }
    }
    // Clicks on a caption reach the button below it.
    for (const char* caption : {"qw_cadtover", "qw_pdftocad", "qw_openfile", "qw_draftmere"}) {
        QWidget* container = child(window.get(), caption);
        const QPoint centre = container->mapTo(window.get(), container->rect().center());
        EXPECT_TRUE(qobject_cast<QPushButton*>(window->childAt(centre))) << caption;
    }
}

TEST(MainWindow, HandedOverJobsLandOnTheirPage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    const QString drawing = touchDrawing(QStringLiteral("图纸 \"a\" $(x).dwg"));
    const QString pdf = touchDrawing(QStringLiteral("scan.pdf"));

    // The block appears once the hand-off thread runs; deliver() waits for it.
    ASSERT_EQ(handoff::deliver("2," + drawing.toLocal8Bit(), 5s), handoff::Delivery::Delivered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(window->fileList(2)) == 1; }, 5000));
    EXPECT_EQ(visibleKinds(*window), QList<int>{2});
    EXPECT_EQ(window->currentKind(), 2);
    EXPECT_EQ(currentFunction(), "CAD转PDF");

    ASSERT_EQ(handoff::deliver("4," + pdf.toLocal8Bit(), 5s), handoff::Delivery::Delivered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(window->fileList(4)) == 1; }, 5000));
    EXPECT_EQ(visibleKinds(*window), QList<int>{4});
    EXPECT_EQ(currentFunction(), "PDF转CAD");
    EXPECT_EQ(child(window.get(), "pdftodwg")->styleSheet(), selectedKindStyle(*kindPage(4)));

    // A kind without a page changes nothing; the bare request brings the window back.
    window->showMinimized();
    ASSERT_EQ(handoff::deliver("7," + drawing.toLocal8Bit(), 5s), handoff::Delivery::Delivered);
    ASSERT_EQ(handoff::deliver("9", 5s), handoff::Delivery::Delivered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }, 5000));
    EXPECT_EQ(window->currentKind(), 4);
    EXPECT_EQ(visibleKinds(*window), QList<int>{4});
}

TEST(MainWindow, CommandLineJobIsMadeAbsolute)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    touchDrawing(QStringLiteral("plan 5.dxf"));
    QDir::setCurrent(scratch::programFolder().path());
    window->addCommandLineJob(5, "plan 5.dxf");
    EXPECT_EQ(window->currentKind(), 5);
    EXPECT_EQ(visibleKinds(*window), QList<int>{5});
    EXPECT_EQ(rowCount(window->fileList(5)), 1);

    window->addCommandLineJob(0, "plan 5.dxf");
    EXPECT_EQ(window->currentKind(), 5);
}

TEST(MainWindow, AddFileDialogRemembersTheFirstChoice)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    const QString first = touchDrawing(QStringLiteral("x.dwg"));
    QTest::mouseClick(child<QPushButton>(window.get(), "pdftodwg"), Qt::LeftButton);

    // The dialog runs modally; a timer plays the user: cancel first, then choose a file.
    QStringList filters;
    bool choose = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        if (!choose) {
            dialog->reject();
            return;
        }
        // Typed as the user would: the dialog's own selection follows its folder model, which
        // loads on a thread of its own.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(first);
        static_cast<QDialog*>(dialog)->accept();
    });
    user.start(50);

    QTest::mouseClick(child<QPushButton>(window.get(), "openfilebt"), Qt::LeftButton);
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.pdf")});
    EXPECT_EQ(visibleKinds(*window), QList<int>{4});
    EXPECT_EQ(window->fileList(4)->rowCount(), 0);
    EXPECT_TRUE(convertValue(QStringLiteral("core/openfilepath")).isEmpty());

    QTest::mouseClick(child<QPushButton>(window.get(), "dwgtodwf"), Qt::LeftButton);
    choose = true;
    QMetaObject::invokeMethod(window.get(), "on_openfilebt_clicked");
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.dxf *.dwg")});
    EXPECT_EQ(window->fileList(1)->rowCount(), 1);
    EXPECT_EQ(convertValue(QStringLiteral("core/openfilepath")), first);
}

TEST(MainWindow, DropsGoToTheCurrentPage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    QDir folder(scratch::programFolder());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("plans/sub")));
    touchDrawing(QStringLiteral("plans/a.dwg"));
    touchDrawing(QStringLiteral("plans/B.dxf"));
    touchDrawing(QStringLiteral("plans/sub/deep.dwg"));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("plans")))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);

    EXPECT_EQ(visibleKinds(*window), QList<int>{1});
    EXPECT_EQ(rowCount(window->fileList(1)), 2);
}

TEST(MainWindow, OneOutputFolderForAllPages)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    const QString folder =
        QDir::toNativeSeparators(scratch::programFolder().filePath(QStringLiteral("out put")));
    window->fileList(3)->setOutputPath(folder);
    for (const KindPage& page : kKindPages)
        EXPECT_EQ(window->fileList(page.kind)->outputPath(), folder) << page.kind;
    EXPECT_EQ(QDir::toNativeSeparators(convertValue(QStringLiteral("core/outputpath"))), folder);
}

TEST(MainWindow, PagesAndVeilFollowTheWindowSize)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    window->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(1200, 800); }, 2000));
    for (const KindPage& page : kKindPages)
        EXPECT_EQ(window->fileList(page.kind)->geometry(), QRect(202, 61, 997, 738)) << page.kind;
    EXPECT_EQ(window->shadowWindow()->geometry(), QRect(0, 0, 1200, 800));
    // The user centre hangs under the account controls, which moved right with the width.
    const QWidget* headRight = child(window.get(), "headright");
    EXPECT_EQ(headRight->x(), 1200 - 2 - headRight->width());
    const auto* userCentre = window->findChild<UserInfoW*>();
    ASSERT_NE(userCentre, nullptr);
    EXPECT_EQ(userCentre->geometry(), QRect(headRight->x() + 50, 50, 279, 419));

    window->resize(500, 300);
    EXPECT_GE(window->width(), 996);
    EXPECT_GE(window->height(), 650);
}

TEST(MainWindow, MaximiseAndRestoreFollowTheWindowsOwnRecord)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    QTest::mouseClick(child<QPushButton>(window.get(), "maxbutton"), Qt::LeftButton);
    EXPECT_TRUE(window->windowMaximized());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(child(window.get(), "maxbutton")->isVisible());
    EXPECT_TRUE(child(window.get(), "backbutton")->isVisible());

    QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 30));
    EXPECT_FALSE(window->windowMaximized());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_TRUE(child(window.get(), "maxbutton")->isVisible());

    // A maximise by the platform leaves the window's record alone.
    window->showMaximized();
    QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 30));
    EXPECT_TRUE(window->windowMaximized());
}

TEST(MainWindow, DraggingMovesAndTheEdgesResize)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    window->move(300, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(300, 200); }, 2000));
    auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, window->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    };

    // Inside: a drag moves the window, but never above the top of the desktop.
    const QPoint grab = window->mapToGlobal(QPoint(600, 30));
    send(QEvent::MouseMove, grab, Qt::NoButton);
    EXPECT_EQ(window->resizeZone(), ResizeZone::None);
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(50, -400), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(50, -400), Qt::NoButton);
    EXPECT_EQ(window->pos(), QPoint(350, 0));

    // The bottom-right corner: the edges land one pixel before the pointer.
    const QPoint corner = window->mapToGlobal(QPoint(window->width() - 2, window->height() - 2));
    send(QEvent::MouseMove, corner, Qt::NoButton);
    EXPECT_EQ(window->resizeZone(), ResizeZone::BottomRight);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor);
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    const QPoint target = corner + QPoint(100, 80);
    send(QEvent::MouseMove, target, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, target, Qt::NoButton);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    const QRect global(window->mapToGlobal(QPoint(0, 0)), window->size());
    EXPECT_EQ(global.right(), target.x() - 1);
    EXPECT_EQ(global.bottom(), target.y() - 1);
}

TEST(MainWindow, CloseButtonHidesToTheTrayWhenAsked)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("config.ini"),
                              "[Setting]\r\nbCloseToTrayIcon=true\r\n");
    auto window = openWindow();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    QTest::mouseClick(child<QPushButton>(window.get(), "closebutton"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    QSystemTrayIcon* tray = window->trayIcon();
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(lastClosed.count(), 0);

    const QList<QAction*> actions = tray->contextMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("打开主界面"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("退出"));
    // The menu follows a switch of the language, as the window does.
    for (const auto& [language, open, quit] :
         {std::tuple(2, "Open main window", "Exit"), std::tuple(3, "メイン画面を開く", "終了"),
          std::tuple(1, "打开主界面", "退出")}) {
        ASSERT_TRUE(plotwise::applyLanguage(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(actions[0]->text(), QString::fromUtf8(open)) << language;
        EXPECT_EQ(actions[1]->text(), QString::fromUtf8(quit)) << language;
    }
    actions[0]->trigger();
    EXPECT_TRUE(window->isVisible());

    emit tray->activated(QSystemTrayIcon::Context);
    QTest::mouseClick(child<QPushButton>(window.get(), "closebutton"), Qt::LeftButton);
    EXPECT_EQ(window->trayIcon(), tray);
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());

    // Quitting from the tray ends the event loop although the window is hidden.
    window->hide();
    QTimer::singleShot(0, actions[1], &QAction::trigger);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(lastClosed.count(), 1);
}

TEST(MainWindow, CloseButtonEndsTheProgramByDefault)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    AppContext::instance()->initTracker();
    ASSERT_NE(corvex::sensors::SensorsTracker::getInstance(), nullptr);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, child<QPushButton>(window.get(), "closebutton"), &QPushButton::click);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(lastClosed.count(), 1);
    EXPECT_EQ(window->trayIcon(), nullptr);
    EXPECT_EQ(corvex::sensors::SensorsTracker::getInstance(), nullptr);
}

TEST(MainWindow, FirstRunGuidePlaysBehindADarkVeil)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    bool veilShown = false;
    QRect highlightGeometry;
    // The guide runs modally; a timer walks through its pages as a user would.
    QTimer walker;
    QObject::connect(&walker, &QTimer::timeout, [&] {
        auto* guide = window->findChild<GuidePageDialog*>();
        if (!guide)
            return;
        veilShown = veilShown || window->shadowWindow()->isVisible();
        if (auto* highlight = guide->findChild<QWidget*>(QStringLiteral("widgetGuide2"));
            highlight->isVisible())
            highlightGeometry = QRect(highlight->mapTo(window.get(), QPoint()), highlight->size());
        for (const char* name : {"btnGuide2", "btnGuide1", "buttonTiyan"}) {
            auto* button = guide->findChild<QPushButton*>(QLatin1String(name));
            if (button && button->isVisible()) {
                button->click();
                return;
            }
        }
    });
    walker.start(50);
    window->showFirstRunGuide();
    walker.stop();
    EXPECT_TRUE(veilShown);
    // Page 2 frames the area for adding files where the layout has put it.
    const QWidget* fileArea = child<QWidget>(window.get(), "pullfilef");
    EXPECT_EQ(highlightGeometry, QRect(fileArea->mapTo(window.get(), QPoint()), fileArea->size()));
    EXPECT_FALSE(window->shadowWindow()->isVisible());
    EXPECT_EQ(window->findChild<GuidePageDialog*>(), nullptr);
}

} // namespace

TEST(MainWindow, SideBarAnimationsPlayOnlyWhileTheirLabelsShow)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    for (const char* name : {"installgif", "cadviewergif", "installfonts"}) {
        SCOPED_TRACE(name);
        auto* label = child<QLabel>(window.get(), name);
        ASSERT_NE(label->movie(), nullptr);
        EXPECT_EQ(label->movie()->state(), QMovie::Paused);
        label->show();
        EXPECT_EQ(label->movie()->state(), QMovie::Running);
        window->hide();
        EXPECT_EQ(label->movie()->state(), QMovie::Paused);
        window->show();
        EXPECT_EQ(label->movie()->state(), QMovie::Running);
        label->hide();
        EXPECT_EQ(label->movie()->state(), QMovie::Paused);
    }
}
