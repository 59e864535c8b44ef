#include "dialogs/aboutusw.h"
#include "dialogs/menuw.h"
#include "dialogs/setting.h"

#include "context/appcontext.h"
#include "context/configfile.h"
#include "scratch/scratchfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MainMenu, AnEntryClosesThePanelBeforeItsSignal)
{
    QWidget window;
    window.resize(400, 300);
    menuW menu(&window);
    window.show();
    const struct
    {
        const char* button;
        void (menuW::*signal)();
    } entries[] = {
        {"onlinehelpBtn", &menuW::onlinehelp},
        {"settingBtn", &menuW::setting},
        {"checkupdateBtn", &menuW::checkupdate},
        {"aboutBtn", &menuW::about},
    };
    for (const auto& entry : entries) {
        menu.show();
        menu.closed = false;
        bool closedAtSignal = false;
        const auto connection = QObject::connect(
            &menu, entry.signal, [&] { closedAtSignal = menu.closed && !menu.isVisible(); });
        QSignalSpy spy(&menu, entry.signal);
        QTest::mouseClick(menu.findChild<QPushButton*>(entry.button), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << entry.button;
        EXPECT_TRUE(closedAtSignal) << entry.button;
        QObject::disconnect(connection);
    }
}

TEST(MainMenu, LeavingThePanelClosesIt)
{
    QWidget window;
    menuW menu(&window);
    window.show();
    menu.show();
    menu.closed = false;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&menu, &leave);
    EXPECT_TRUE(menu.closed);
    EXPECT_FALSE(menu.isVisible());
}

TEST(SettingDialog, StoresTheChoiceAtOnce)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const ConfigFile config;
    {
        setting dialog(nullptr);
        auto* box = dialog.findChild<QCheckBox*>("systemCheckBox");
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(QFile::exists(config.path()));
        EXPECT_FALSE(config.closeToTray());
        box->click();
        EXPECT_TRUE(config.closeToTray());
    }
    setting again(nullptr);
    EXPECT_TRUE(again.findChild<QCheckBox*>("systemCheckBox")->isChecked());
    EXPECT_FALSE(again.findChild<QPushButton*>("minButton")->isVisibleTo(&again));
}

TEST(SettingDialog, OnlyTheLeftButtonDrags)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    setting dialog(nullptr);
    dialog.move(100, 100);
    dialog.show();
    const QPoint start = dialog.pos();
    QTest::mousePress(&dialog, Qt::RightButton, {}, QPoint(200, 150));
    QMouseEvent move(QEvent::MouseMove, QPoint(260, 190), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(&dialog, &move);
    EXPECT_EQ(dialog.pos(), start);
}

TEST(AboutBox, ShowsTheVersionAndHidesLinksThatAreNotConfigured)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    scratch::writeProgramFile("config.ini", "[Install]\r\nProductName=Plotwise\r\n");
    scratch::writeProgramFile("services.ini",
                              "[Links]\nserviceChat=https://chat.example/c\n[Contact]\nhotline="
                              "400-000-0000\n");
    AboutUsW about(nullptr);
    EXPECT_EQ(about.findChild<QLabel*>("version")->text(),
              "v" + AppContext::instance()->appVersion);
    EXPECT_EQ(about.findChild<QLabel*>("productname")->text(), "Plotwise");
    EXPECT_EQ(about.findChild<QLabel*>("softname")->text(), "咨询热线：400-000-0000");
    EXPECT_TRUE(about.findChild<QPushButton*>("online")->isVisibleTo(&about));
    EXPECT_FALSE(about.findChild<QPushButton*>("pdfonline")->isVisibleTo(&about));
    EXPECT_FALSE(about.findChild<QPushButton*>("home")->isVisibleTo(&about));
}

} // namespace
