// The real main window's ways out of the conversion work: the account in the header, the main
// menu and its dialogs, the links of the side bar and the help frame, the font pack, the sibling
// products and the page preview of a row. Each test runs in a program folder of its own, whose
// services.ini says which services exist; pages that would open in a browser are caught by URL
// handlers instead.

#include "account/loginwindow.h"
#include "account/userinfow.h"
#include "account/wechatwnd.h"
#include "context/language.h"
#include "dialogs/aboutusw.h"
#include "dialogs/menuw.h"
#include "dialogs/setlanguage.h"
#include "dialogs/setting.h"
#include "dialogs/shadowwindow.h"
#include "dialogs/updatew.h"
#include "fake_account_service.h"
#include "jobs/filelistwindow.h"
#include "jobs/pageshow.h"
#include "jobs/progresswindow.h"
#include "login_chooser.h"
#include "loopback/server.h"
#include "open_main_window.h"
#include "options/convertsettings.h"
#include "qt_threads_skip.h"
#include "resources/artwork.h"
#include "scratch/scratchfolder.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 10000;

template <typename T = QWidget> T* child(const QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(const QObject* parent, const char* button)
{
    if (auto* found = child<QPushButton>(parent, button))
        found->click();
}

// Pages that the window would open in the user's browser.
class OpenedPages : public QObject
{
    Q_OBJECT

public:
    OpenedPages()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedPages() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // The pages opened since the last call.
    QStringList take()
    {
        QStringList taken;
        taken.swap(pages);
        return taken;
    }

public slots:
    void open(const QUrl& url) { pages << url.toString(); }

private:
    QStringList pages;
};

// Acts on the first modal dialog of type T that runs while the poller lives, once; `act` ends
// the dialog or lets it end by itself.
template <typename T> class WhenModal
{
public:
    explicit WhenModal(std::function<void(T&)> act) : action(std::move(act))
    {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || seen)
                return;
            seen = true;
            action(*dialog);
        });
        poll.start();
    }
    bool happened() const { return seen; }

private:
    std::function<void(T&)> action;
    QTimer poll;
    bool seen = false;
};

template <typename T> void rejectIt(T& dialog)
{
    dialog.reject();
}

bool visible(const QObject* window, const char* name)
{
    const QWidget* widget = child(window, name);
    return widget && widget->isVisible();
}

void hover(QWidget* widget, QEvent::Type type)
{
    QHoverEvent event(type, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(widget, &event);
}

QString servicesWithLinks(const loopback::Server& redirect)
{
    return QStringLiteral("[Hosts]\nwebsite=https://www.plotwise.test\nredirect=") +
           QString::fromStdString(redirect.baseUrl()) +
           QStringLiteral("\n[Links]\nserviceChat=https://chat.plotwise.test/kf\n"
                          "groupJoin=https://group.plotwise.test/join?_wv=1027&k=g7\n"
                          "[Contact]\nserviceQq=800012345\ngroupNumber=612345678\n"
                          "websiteCaption=www.plotwise.test\nhotline=400-000-0000\n");
}

} // namespace

TEST(MainWindowWiring, MenuOpensAndClosesAndItsEntriesRunTheirDialogs)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("services.ini"),
                              "[Hosts]\nwebsite=https://www.plotwise.test\n");
    OpenedPages pages;
    auto window = openWindow();
    QWidget* headright = child(window.get(), "headright");
    QWidget* menuButton = child(window.get(), "menubt");

    click(window.get(), "menubt");
    auto* menu = window->findChild<menuW*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->geometry(), QRect(headright->x() + menuButton->x(), 50, 107, 115));
    click(window.get(), "menubt");
    EXPECT_FALSE(menu->isVisible());

    // Each entry closes the menu, which then opens again at the next click.
    struct Entry
    {
        const char* button;
        std::function<bool()> runsItsDialog;
    };
    const Entry entries[] = {
        {"settingBtn",
         [&] {
             WhenModal<setting> dialog([](setting& shown) {
                 EXPECT_TRUE(shown.windowFlags().testFlag(Qt::FramelessWindowHint));
                 shown.reject();
             });
             click(menu, "settingBtn");
             return dialog.happened();
         }},
        {"checkupdateBtn",
         [&] {
             WhenModal<UpdateW> dialog(rejectIt<UpdateW>);
             click(menu, "checkupdateBtn");
             return dialog.happened();
         }},
        {"aboutBtn",
         [&] {
             WhenModal<AboutUsW> dialog(rejectIt<AboutUsW>);
             click(menu, "aboutBtn");
             return dialog.happened();
         }},
    };
    for (const Entry& entry : entries) {
        click(window.get(), "menubt");
        ASSERT_TRUE(menu->isVisible()) << entry.button;
        EXPECT_TRUE(entry.runsItsDialog()) << entry.button;
        EXPECT_FALSE(menu->isVisible()) << entry.button;
    }
    EXPECT_EQ(window->findChildren<menuW*>().size(), 1);

    // A second about box replaces the first; the same holds for the update dialog.
    click(window.get(), "menubt");
    {
        WhenModal<AboutUsW> dialog(rejectIt<AboutUsW>);
        click(menu, "aboutBtn");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(window->findChildren<AboutUsW*>().size(), 1);
    EXPECT_EQ(window->findChildren<UpdateW*>().size(), 1);
    EXPECT_TRUE(window->findChildren<setting*>().isEmpty());

    click(window.get(), "menubt");
    click(menu, "onlinehelpBtn");
    EXPECT_EQ(pages.take(), QStringList{"https://www.plotwise.test/help-converter.html"});
}

TEST(MainWindowWiring, LinksOpenTheirPagesAndReportTheRedirects)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Server redirect;
    scratch::writeProgramFile(QStringLiteral("services.ini"), servicesWithLinks(redirect).toUtf8());
    scratch::writeProgramFile(QStringLiteral("config.ini"),
                              "[Install]\r\nExeName=Plotwise.exe\r\n");
    OpenedPages pages;
    auto window = openWindow();
    const QString id = ConvertSettings().deviceId();

    struct Link
    {
        const char* button;
        const char* page;
        const char* redirectPath; // empty: no redirect report
    };
    const Link links[] = {
        {"qa", "https://www.plotwise.test/help.html", ""},
        {"pushButton", "https://www.plotwise.test/24212.html", ""},
        {"pushButton_2", "https://www.plotwise.test/9016.html", ""},
        {"pushButton_4", "https://www.plotwise.test/19944.html", ""},
        {"openwebsit", "https://www.plotwise.test/download-converter.html",
         "/redirect/ver1/Plotwise/welcome/2.7.3.36/Plotwise.exe/"},
        {"openonlinehelp", "https://chat.plotwise.test/kf",
         "/redirect/ver1/Plotwise/qq/2.7.3.36/Plotwise.exe/"},
    };
    for (const Link& link : links) {
        EXPECT_TRUE(visible(window.get(), link.button)) << link.button;
        redirect.clearRequests();
        click(window.get(), link.button);
        EXPECT_EQ(pages.take(), QStringList{QString::fromLatin1(link.page)}) << link.button;
        if (*link.redirectPath) {
            ASSERT_TRUE(redirect.waitForRequests(1, 5s)) << link.button;
            EXPECT_EQ(redirect.requests().front().path, link.redirectPath + id.toStdString());
            EXPECT_EQ(redirect.requests().front().method, "GET");
        }
    }

    // The group link opens the join page and copies the group number, and says so.
    QString told;
    for (int time = 0; time < 2; ++time) {
        QGuiApplication::clipboard()->clear();
        WhenModal<QMessageBox> box([&](QMessageBox& shown) {
            told = shown.windowTitle() + shown.text();
            ASSERT_EQ(shown.buttons().size(), 1);
            shown.buttons().front()->click();
        });
        click(window.get(), "openonlinehelp_2");
        EXPECT_TRUE(box.happened());
        EXPECT_EQ(told, QStringLiteral("提示\nQQ交流群号已复制成功\t       \n"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("612345678"));
        EXPECT_EQ(pages.take(), QStringList{"https://group.plotwise.test/join?_wv=1027&k=g7"});
    }
    // In another language the box speaks it.
    ASSERT_TRUE(plotwise::applyLanguage(2));
    WhenModal<QMessageBox> box([&](QMessageBox& shown) {
        told = shown.windowTitle() + shown.text() + shown.buttons().front()->text();
        shown.buttons().front()->click();
    });
    click(window.get(), "openonlinehelp_2");
    plotwise::applyLanguage(1);
    EXPECT_TRUE(box.happened());
    EXPECT_EQ(told, QStringLiteral("Notice\nThe QQ group number has been copied\t       \nOK"));
}

TEST(MainWindowWiring, WithoutServicesLinksAndSiblingsDoNothing)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    OpenedPages pages;
    auto window = openWindow();

    for (const char* row : {"openonlinehelp", "openonlinehelp_2", "openwebsit", "hotlinelb"})
        EXPECT_FALSE(visible(window.get(), row)) << row;

    WhenModal<QMessageBox> box(rejectIt<QMessageBox>);
    for (const char* link : {"qa", "pushButton", "pushButton_2", "pushButton_4", "openwebsit",
                             "openonlinehelp", "openonlinehelp_2"})
        click(window.get(), link);
    click(window.get(), "menubt");
    click(window->findChild<menuW*>(), "onlinehelpBtn");
    QTest::qWait(100);
    EXPECT_TRUE(pages.take().isEmpty());
    EXPECT_FALSE(box.happened());

    // No registered program and no download server: each attempt ends at once and its button
    // comes back.
    for (const char* sibling : {"opencadeditor", "cadviewerbt"}) {
        click(window.get(), sibling);
        EXPECT_TRUE(child(window.get(), sibling)->isEnabled()) << sibling;
    }
    for (const char* label : {"installgif", "installgiflb", "cadviewergif", "cadviewerlb"})
        EXPECT_FALSE(visible(window.get(), label)) << label;
}

TEST(MainWindowWiring, FontPackStateReachesTheListsThatNeedIt)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    {
        // No pack and no download server: the attempt fails and waits for its retry.
        auto window = openWindow();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !visible(window.get(), "installfontslb"); }, kWaitMs));
        for (int kind : {1, 2, 3, 4, 5, 8})
            EXPECT_EQ(window->fileList(kind)->fontsAreReady(), kind == 1 || kind == 4 || kind == 5)
                << kind;
    }
    ASSERT_TRUE(scratch::programFolder().mkpath(QStringLiteral("tools")));
    scratch::writeProgramFile(QStringLiteral("tools/success.ini"), {});
    auto window = openWindow();
    EXPECT_FALSE(visible(window.get(), "installfonts"));
    for (int kind : {1, 2, 3, 4, 5, 8})
        EXPECT_TRUE(window->fileList(kind)->fontsAreReady()) << kind;
}

TEST(MainWindowWiring, LoginInTheHeaderUserCentreOnHoverAndLogout)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    auto window = openWindow();
    EXPECT_TRUE(visible(window.get(), "login"));
    EXPECT_FALSE(visible(window.get(), "userbg"));

    ChooserAnswer chooser("smsButton");
    bool veiled = false;
    WhenModal<LoginWindow> login([&](LoginWindow& dialog) {
        veiled = window->shadowWindow()->isVisible();
        child<QTabWidget>(&dialog, "tablelist")->setCurrentIndex(1);
        child<QLineEdit>(&dialog, "username")->setText(FakeAccountService::kAccount);
        child<QLineEdit>(&dialog, "password")->setText(FakeAccountService::kPassword);
        click(&dialog, "loginbt");
    });
    click(window.get(), "login");
    ASSERT_TRUE(login.happened());
    EXPECT_TRUE(veiled);
    EXPECT_FALSE(window->shadowWindow()->isVisible());
    EXPECT_FALSE(visible(window.get(), "login"));
    EXPECT_TRUE(visible(window.get(), "userbg"));
    EXPECT_EQ(child<QPushButton>(window.get(), "usernamelb")->text(), QStringLiteral("小明"));

    // Hovering the user button drops the user centre down under it.
    auto* centre = window->findChild<UserInfoW*>();
    ASSERT_NE(centre, nullptr);
    hover(child(window.get(), "userbg"), QEvent::HoverEnter);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->geometry(), QRect(child(window.get(), "headright")->x() + 50, 50, 279, 419));
    EXPECT_TRUE(child(window.get(), "userbg")->styleSheet().contains("btn-denglugr-02"));
    hover(child(window.get(), "userbg"), QEvent::HoverLeave);
    EXPECT_TRUE(child(window.get(), "userbg")->styleSheet().contains("btn-denglugr-01"));

    // Logging out from the user centre clears the header and the remembered password.
    hover(child(window.get(), "usernamelb"), QEvent::HoverEnter);
    click(centre, "logoutbt");
    EXPECT_TRUE(visible(window.get(), "login"));
    EXPECT_FALSE(visible(window.get(), "userbg"));
    EXPECT_FALSE(visible(window.get(), "usernamelb"));
    EXPECT_TRUE(ConvertSettings().secret(ConvertSecret::Password).isEmpty());
    // Logged out, hovering opens nothing.
    centre->hide();
    hover(child(window.get(), "usernamelb"), QEvent::HoverEnter);
    EXPECT_FALSE(centre->isVisible());
    EXPECT_EQ(service.badSignatures, 0);
}

TEST(MainWindowWiring, LoginWithoutAnAccountServiceShowsTheFailure)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    ChooserAnswer chooser("smsButton");
    QString failure;
    WhenModal<LoginWindow> login([&](LoginWindow& dialog) {
        child<QTabWidget>(&dialog, "tablelist")->setCurrentIndex(1);
        child<QLineEdit>(&dialog, "username")->setText(FakeAccountService::kAccount);
        child<QLineEdit>(&dialog, "password")->setText(FakeAccountService::kPassword);
        click(&dialog, "loginbt");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !child<QLabel>(&dialog, "errorinfo")->text().isEmpty(); }, kWaitMs));
        failure = child<QLabel>(&dialog, "errorinfo")->text();
        dialog.reject();
    });
    click(window.get(), "login");
    ASSERT_TRUE(login.happened());
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(window->shadowWindow()->isVisible());
    EXPECT_TRUE(visible(window.get(), "login"));
    EXPECT_FALSE(visible(window.get(), "userbg"));

    // The online files ask for a login first; a dialog closed without one opens nothing.
    OpenedPages pages;
    WhenModal<LoginWindow> filesLogin(rejectIt<LoginWindow>);
    click(window.get(), "myfiles");
    EXPECT_TRUE(filesLogin.happened());
    QTest::qWait(100);
    EXPECT_TRUE(pages.take().isEmpty());
    EXPECT_FALSE(window->shadowWindow()->isVisible());
}

TEST(MainWindowWiring, BackToTheChooserOpensAFreshLoginUnderTheSameVeil)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    auto window = openWindow();
    ChooserAnswer chooser("smsButton");
    QList<QPointer<LoginWindow>> dialogs;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<LoginWindow*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialogs.contains(dialog))
            return;
        dialogs << dialog;
        if (dialogs.size() == 1)
            click(dialog, "backbt_head");
        else
            dialog->reject();
    });
    poll.start();

    click(window.get(), "login");
    ASSERT_EQ(dialogs.size(), 1);
    // Between the two dialogs the veil stays up.
    EXPECT_TRUE(window->shadowWindow()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.size() == 2; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->shadowWindow()->isVisible(); }, kWaitMs));
    EXPECT_TRUE(dialogs.front().isNull()); // the first dialog was replaced, not kept
    EXPECT_TRUE(visible(window.get(), "login"));
}

TEST(MainWindowWiring, RowPreviewOpensOneWindowWhoseLayersReachTheRow)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("config.ini"),
                              "[Install]\r\nProductName=Plotwise\r\n");
    scratch::writeProgramFile(QStringLiteral("plan.dwg"), "0\nSECTION\n0\nEOF\n");
    auto window = openWindow();
    click(window.get(), "dwgtopdf");
    window->addJobFilesToCurrentPage({scratch::programFolder().filePath("plan.dwg")});
    filelistwindow* list = window->fileList(2);
    ASSERT_EQ(list->rowCount(), 1);

    const auto previews = [] {
        QList<PageShow*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<PageShow*>(widget))
                shown << preview;
        }
        return shown;
    };
    QPushButton* show = child<QPushButton>(list->cellAt(0, 6), "show");
    ASSERT_NE(show, nullptr);
    show->click();
    ASSERT_EQ(previews().size(), 1);
    PageShow* preview = previews().front();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Plotwise"));
    EXPECT_TRUE(preview->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(preview->row, 0);

    emit preview->setLayers({"0", "墙", "WALL", "ff0000", "1", "1", "门", "DOOR", "00ff00", "0",
                             "2", "窗", "WINDOW", "0000ff", "1", ""});
    EXPECT_EQ(list->progressAt(0)->layerText(), QStringLiteral("WALL,WINDOW"));

    show->click();
    EXPECT_EQ(previews().size(), 1);
}

TEST(MainWindowWiring, LanguageButtonRelabelsTheWindowAndTheLanguageStays)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile(QStringLiteral("config.ini"),
                              "[Install]\r\nProductName=Plotwise CAD\r\n"
                              "ProductNameEN=Plotwise CAD Converter\r\n");
    scratch::writeProgramFile(QStringLiteral("services.ini"), "[Contact]\nserviceQq=800012345\n");
    const auto tutorialCaption = [](const MainWindow& window) {
        return child<QPushButton>(&window, "qa")->text();
    };
    {
        auto window = openWindow();
        EXPECT_EQ(child(window.get(), "setlang")->size(), QSize(30, 30));
        const QString chineseCaption = tutorialCaption(*window);
        click(window.get(), "setlang");
        auto* picker = window->findChild<SetLanguage*>();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisible());
        click(picker, "enbt");
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QLabel>(window.get(), "ProductName")->text(),
                  QStringLiteral("Plotwise CAD Converter"));
        EXPECT_NE(tutorialCaption(*window), chineseCaption);
        EXPECT_EQ(child<QPushButton>(window.get(), "versioninfo")->text(),
                  QStringLiteral("2.7.3.36"));
        EXPECT_EQ(child<QPushButton>(window.get(), "openonlinehelp")->text(),
                  QStringLiteral("800012345"));
        EXPECT_FALSE(visible(window.get(), "openonlinehelp"));
    }

    // The next start shows the stored language; Chinese brings the service row back.
    auto window = openWindow();
    EXPECT_EQ(child<QLabel>(window.get(), "ProductName")->text(),
              QStringLiteral("Plotwise CAD Converter"));
    click(window.get(), "setlang");
    click(window->findChild<SetLanguage*>(), "cnbt");
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>(window.get(), "ProductName")->text(), QStringLiteral("Plotwise CAD"));
    EXPECT_EQ(tutorialCaption(*window), QStringLiteral("使用教程"));
    EXPECT_TRUE(visible(window.get(), "openonlinehelp"));
}

#include "mainwindow_wiring_test.moc"
