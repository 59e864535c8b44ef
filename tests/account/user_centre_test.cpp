// The user centre panel: its rows, its layout by login kind, its profile refresh against a
// signing account service, and its closing.

#include "account/userinfow.h"
#include "fake_account_service.h"
#include "qt_threads_skip.h"

#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

TEST(UserCentre, PasswordRowOnlyForPasswordAccounts)
{
    struct Case
    {
        const char* wechatId;
        const char* userKind;
        bool row;
    };
    for (const Case& c : {Case{"", "", true}, Case{"", "1", true}, Case{"", "2", true},
                          Case{"", "3", false}, Case{"g1", "", false}, Case{"g1", "0", false}})
        EXPECT_EQ(usercentre::hasPassword(c.wechatId, c.userKind), c.row)
            << c.wechatId << "/" << c.userKind;

    const QFont font;
    const QString name = QStringLiteral("abcdefgh");
    const int exact = QFontMetrics(font).horizontalAdvance(name);
    EXPECT_EQ(usercentre::displayName("user", "", font, 100), "user");
    EXPECT_EQ(usercentre::displayName("user", name, font, exact + 1), name);
    EXPECT_TRUE(usercentre::displayName("user", name, font, exact / 2).endsWith(QChar(0x2026)));
}

TEST(UserCentre, LayoutFollowsTheStoredLoginAndRowsEmitTheirSignals)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ConvertSettings().setText(ConvertText::WechatId, QStringLiteral("guid-1"));
    QWidget mainWindow;
    mainWindow.resize(800, 600);
    UserInfoW panel(&mainWindow);
    mainWindow.show();
    panel.show();
    panel.setUserInfo("user1", "");
    EXPECT_FALSE(panel.findChild<QFrame*>("feditpwd")->isVisible());
    EXPECT_EQ(panel.findChild<QFrame*>("body")->height(), 379);
    EXPECT_EQ(panel.findChild<QLabel*>("usernamelb")->text(), "user1");

    ConvertSettings().setText(ConvertText::WechatId, QString());
    panel.setUserInfo("user1", QStringLiteral("小明"));
    EXPECT_TRUE(panel.findChild<QFrame*>("feditpwd")->isVisible());
    EXPECT_EQ(panel.findChild<QFrame*>("body")->height(), 419);
    EXPECT_EQ(panel.findChild<QLabel*>("usernamelb")->text(), QStringLiteral("小明"));

    // A click on a row's picture lands on the row's button.
    auto* picture = panel.findChild<QWidget*>("logoutlb");
    const QPoint centre = picture->mapTo(&panel, picture->rect().center());
    EXPECT_EQ(panel.childAt(centre), panel.findChild<QPushButton*>("logoutbt"));

    QSignalSpy loggedOut(&panel, &UserInfoW::logout);
    QSignalSpy files(&panel, &UserInfoW::myfile);
    panel.findChild<QPushButton*>("logoutbt")->click();
    EXPECT_EQ(loggedOut.size(), 1);
    EXPECT_FALSE(panel.isVisible());
    panel.show();
    panel.findChild<QPushButton*>("myfilebt")->click();
    EXPECT_EQ(files.size(), 1);

    // Leaving the panel hides it at once; the running timer hides a panel never entered.
    panel.show();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&panel, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&panel, &leave);
    EXPECT_FALSE(panel.isVisible());
    panel.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }, 5000));
}

// A panel for a stored login is whole before any profile reply: its head is drawn and
// names the user.
TEST(UserCentre, ThePanelIsDrawnFromTheStoredLoginBeforeAnyReply)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const ConvertSettings settings;
    settings.setText(ConvertText::UserName, QStringLiteral("13900000000"));
    settings.setText(ConvertText::NickName, QStringLiteral("小明"));
    UserInfoW panel(nullptr);
    EXPECT_TRUE(panel.findChild<QFrame*>("head")->styleSheet().contains("bj_grzx.png"));
    EXPECT_EQ(panel.findChild<QLabel*>("usernamelb")->text(), QStringLiteral("小明"));
    EXPECT_EQ(panel.findChild<QFrame*>("body")->height(), 419);
}

TEST(UserCentre, ProfileRefreshRedrawsWithTheStoredLogin)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    UserInfoW panel(nullptr);
    panel.requestProfile(); // no stored login: nothing is sent
    QTest::qWait(200);
    EXPECT_TRUE(service.server().requests("/api/v4/memprofile").empty());

    const ConvertSettings settings;
    settings.setText(ConvertText::UserName, FakeAccountService::kAccount);
    settings.setSecret(ConvertSecret::LoginToken, FakeAccountService::kToken);
    panel.setUserInfo("old", QStringLiteral("小明"));
    panel.findChild<QLabel*>("usernamelb")->clear();
    panel.requestProfile();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !panel.findChild<QLabel*>("usernamelb")->text().isEmpty(); }, 10000));
    EXPECT_EQ(panel.findChild<QLabel*>("usernamelb")->text(), QStringLiteral("小明"));
    EXPECT_EQ(service.badSignatures, 0);
}
