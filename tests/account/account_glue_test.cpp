// The main window's account glue: automatic login after a restart, the scan-login restore,
// logout, the profile refresh (and a reply that arrives after logout), and the online files.

#include "account/accountglue.h"
#include "account/wechatwnd.h"
#include "fake_account_service.h"
#include "qt_threads_skip.h"

#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 10000;

class OpenedLinks : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Logs in through the real dialog, as the user does before the program is restarted.
void logInOnce(AccountGlue& glue)
{
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<WechatWnd*>(widget); chooser && chooser->isVisible())
                chooser->findChild<QPushButton*>("smsButton")->click();
            if (auto* dialog = qobject_cast<LoginWindow*>(widget); dialog && dialog->isVisible()) {
                auto* account = dialog->findChild<QLineEdit*>("username");
                if (account->text() == FakeAccountService::kAccount)
                    continue;
                dialog->findChild<QTabWidget*>("tablelist")->setCurrentIndex(1);
                account->setText(FakeAccountService::kAccount);
                dialog->findChild<QLineEdit*>("password")->setText(FakeAccountService::kPassword);
                dialog->findChild<QPushButton*>("loginbt")->click();
            }
        }
    });
    driver.start();
    EXPECT_EQ(glue.runLoginDialog(LoginWindow::Opening::WithChooser),
              AccountGlue::LoginOutcome::Closed);
    EXPECT_TRUE(glue.loggedIn());
}

} // namespace

TEST(AccountGlue, AutomaticLoginAfterARestartAndLogout)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    QWidget mainWindow;
    {
        AccountGlue before(&mainWindow);
        before.autoLogin(); // nothing remembered yet
        QSignalSpy presented(&before, &AccountGlue::presentUser);
        logInOnce(before);
        ASSERT_EQ(presented.size(), 1);
        EXPECT_EQ(presented[0][1].toString(), QStringLiteral("小明"));
        EXPECT_TRUE(service.server().requests("/api/v4/login").size() == 1);
    }

    AccountGlue glue(&mainWindow);
    QSignalSpy presented(&glue, &AccountGlue::presentUser);
    QSignalSpy state(&glue, &AccountGlue::userStateChanged);
    glue.autoLogin();
    ASSERT_TRUE(presented.wait(kWaitMs));
    EXPECT_TRUE(glue.loggedIn());
    EXPECT_EQ(presented[0][0].toString(), FakeAccountService::kAccount);
    EXPECT_EQ(presented[0][1].toString(), QStringLiteral("小明"));
    ASSERT_EQ(state.size(), 1);
    EXPECT_TRUE(state[0][0].toBool());
    EXPECT_EQ(service.server().requests("/api/v4/login").size(), 2u);
    EXPECT_EQ(ConvertSettings().secret(ConvertSecret::LoginToken), FakeAccountService::kToken);
    EXPECT_EQ(service.badSignatures, 0);

    scratch::writeProgramFile("headimg.jpeg", FakeAccountService::headImage());
    QSignalSpy loggedOut(&glue, &AccountGlue::loggedOut);
    glue.logout();
    EXPECT_EQ(loggedOut.size(), 1);
    EXPECT_FALSE(state.last()[0].toBool());
    EXPECT_FALSE(QFile::exists(scratch::programFolder().filePath("headimg.jpeg")));
    const ConvertSettings settings;
    EXPECT_EQ(settings.secret(ConvertSecret::Password), QString());
    EXPECT_EQ(settings.text(ConvertText::UserName), FakeAccountService::kAccount);
    EXPECT_EQ(settings.secret(ConvertSecret::LoginToken), FakeAccountService::kToken);

    // The next start logs in no more.
    AccountGlue after(&mainWindow);
    after.autoLogin();
    QTest::qWait(500);
    EXPECT_FALSE(after.loggedIn());
    EXPECT_EQ(service.server().requests("/api/v4/login").size(), 2u);
}

TEST(AccountGlue, ARememberedScanLoginIsRestoredWithoutARequest)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    const ConvertSettings settings;
    settings.setText(ConvertText::UserName, FakeAccountService::kAccount);
    settings.setSecret(ConvertSecret::Password, FakeAccountService::kPassword);
    settings.setText(ConvertText::WechatId, FakeAccountService::kScanTag);
    settings.setText(ConvertText::NickName, QStringLiteral("扫码用户"));
    QWidget mainWindow;
    AccountGlue glue(&mainWindow);
    QSignalSpy restored(&glue, &AccountGlue::scanLoginRestored);
    QSignalSpy presented(&glue, &AccountGlue::presentUser);
    glue.autoLogin();
    EXPECT_TRUE(glue.loggedIn());
    EXPECT_EQ(restored.size(), 1);
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0][1].toString(), QStringLiteral("扫码用户"));
    QTest::qWait(300);
    EXPECT_TRUE(service.server().requests("/api/v4/login").empty());
}

TEST(AccountGlue, ProfileRefreshPresentsTheUserButAReplyAfterLogoutIsDropped)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    const ConvertSettings settings;
    settings.setText(ConvertText::UserName, FakeAccountService::kAccount);
    settings.setSecret(ConvertSecret::LoginToken, FakeAccountService::kToken);
    settings.setText(ConvertText::WechatId, FakeAccountService::kScanTag);
    QWidget mainWindow;
    AccountGlue glue(&mainWindow);
    glue.autoLogin();
    QSignalSpy presented(&glue, &AccountGlue::presentUser);
    glue.updateuserinfo();
    ASSERT_TRUE(presented.wait(kWaitMs));
    EXPECT_EQ(presented[0][0].toString(), FakeAccountService::kAccount);
    EXPECT_EQ(presented[0][1].toString(), QStringLiteral("小明"));
    const QUrlQuery form(
        QString::fromStdString(service.server().requests("/api/getprofile")[0].body));
    EXPECT_EQ(form.queryItemValue("softversion"), "1.0");

    loopback::Reply slow;
    slow.delay = 600ms;
    slow.body = R"({"code":10000,"mPhone":"13800000000","mNickname":"late"})";
    service.server().setReply("/api/getprofile", slow);
    glue.updateuserinfo();
    QTest::qWait(100);
    glue.logout();
    QTest::qWait(1500);
    EXPECT_EQ(service.server().requests("/api/getprofile").size(), 2u);
    EXPECT_EQ(presented.size(), 1);
    EXPECT_FALSE(glue.loggedIn());
    glue.updateuserinfo(); // logged out: nothing is sent
    QTest::qWait(300);
    EXPECT_EQ(service.server().requests("/api/getprofile").size(), 2u);
}

TEST(AccountGlue, OnlineFilesOpenTheLinkTheServiceSigned)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    OpenedLinks links;
    QDesktopServices::setUrlHandler("http", &links, "open");
    const ConvertSettings settings;
    settings.setText(ConvertText::UserName, FakeAccountService::kAccount);
    settings.setText(ConvertText::WechatId, FakeAccountService::kScanTag);
    QWidget mainWindow;
    AccountGlue glue(&mainWindow);
    glue.requestOnlineFiles(); // logged out: nothing
    glue.autoLogin();
    glue.requestOnlineFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !links.urls.isEmpty(); }, kWaitMs));
    EXPECT_EQ(links.urls[0].toString(),
              QString::fromStdString(service.server().url("/files?token=f00d")));
    const auto requests = service.server().requests("/api/getoauth");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("&state="), std::string::npos);
    QDesktopServices::unsetUrlHandler("http");
}

TEST(AccountGlue, HeaderNameElidesAtEightyPixels)
{
    const QFont font;
    EXPECT_EQ(AccountGlue::headerName("13800000000", "", font).isEmpty(), false);
    EXPECT_EQ(AccountGlue::headerName("user", "nick", font), "nick");
    const QString wide(40, QLatin1Char('W'));
    EXPECT_TRUE(AccountGlue::headerName("user", wide, font).endsWith(QChar(0x2026)));
}

#include "account_glue_test.moc"
