// QQ and WeChat scan logins through the real login window: the chooser, the tag request,
// the web-login dialog painting the service's page in the web view, the scan-state polls,
// the time-out, and closing the dialog. The web engine library is copied into the test's
// program folder, as it lies beside the program.

#include "account/loginwindow.h"
#include "account/qwkebrowser.h"
#include "account/webloginw.h"
#include "account/wechatwnd.h"
#include "fake_account_service.h"
#include "login_chooser.h"
#include "qt_threads_skip.h"

#include "common/replylimit.h"
#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kWaitMs = 20000;

void installWebEngine()
{
    const QString library = QStringLiteral(PLOTWISE_STAGE_DIR "/libplotwise_webengine.so");
    ASSERT_TRUE(QFile::copy(
        library, scratch::programFolder().filePath(QStringLiteral("libplotwise_webengine.so"))));
}

// The web view shows the service's green page.
bool showsScanPage(WebLoginW* dialog)
{
    auto* view = dialog->findChild<QWKEBrowser*>(QStringLiteral("wkeBrower"));
    if (!view || !view->hasView())
        return false;
    const QImage picture = view->grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2) ==
           QColor(0x1a, 0xad, 0x19);
}

QString textOf(const LoginWindow& window, const char* label)
{
    return window.findChild<QLabel*>(QString::fromLatin1(label))->text();
}

// The QQ page's host. Its address carries the redirect address unencoded in its query, as
// the QQ service takes it, which the loopback server's parser refuses; this one only keeps
// the request line and answers with a page.
class QqPageHost : public QTcpServer
{
public:
    QqPageHost()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            // A request may arrive in pieces: answer once its head is complete.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                if (!request.contains("\r\n\r\n"))
                    return;
                requestLines << request.left(request.indexOf("\r\n"));
                const QByteArray page = "<html><body style='background:#1aad19'>QQ</body></html>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" +
                              page);
                socket->disconnectFromHost();
            });
        });
    }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(serverPort()); }
    QList<QByteArray> requestLines;
};

} // namespace

TEST(ScanLogin, WechatScanPaintsThePageAndLogsInAfterTheConfirmation)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installWebEngine();
    FakeAccountService service;
    service.install();
    service.pendingPolls = 1;

    auto window = openChoosing("wechatlogin");
    EXPECT_EQ(window->size(), QSize(0, 0));
    WebLoginW* dialog = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (dialog = window->findChild<WebLoginW*>()); }, kWaitMs));
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("登录超时时间为5分钟"));
    EXPECT_EQ(ConvertSettings().text(ConvertText::UserKind), "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsScanPage(dialog); }, kWaitMs));
    EXPECT_FALSE(dialog->showsNetworkError());
    EXPECT_EQ(
        service.server().requests(std::string("/scanlogin/") + FakeAccountService::kScanTag).size(),
        1u);

    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loggedIn && !window->isVisible(); }, kWaitMs));
    EXPECT_EQ(service.server().requests("/api/v4/wechatstate").size(), 2u);
    EXPECT_EQ(window->userName, FakeAccountService::kAccount);
    EXPECT_EQ(window->findChild<WebLoginW*>(), nullptr);
    const ConvertSettings settings;
    EXPECT_EQ(settings.text(ConvertText::WechatId), FakeAccountService::kScanTag);
    EXPECT_EQ(settings.secret(ConvertSecret::LoginToken), FakeAccountService::kToken);
    EXPECT_EQ(service.badSignatures, 0);
    // The head image named by the reply is the program folder's picture now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(window->headImagePath()); }, kWaitMs));
    QFile picture(window->headImagePath());
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), FakeAccountService::headImage());
}

TEST(ScanLogin, AFailedHeadImageDownloadLeavesNoPicture)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    service.headImageStatus = 404;
    scratch::writeProgramFile("headimg.jpeg", FakeAccountService::headImage());
    auto window = openChoosing("wechatlogin");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loggedIn && !window->isVisible(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.server().requests("/head/me.jpeg").empty(); },
                                kWaitMs));
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(window->headImagePath()));
    EXPECT_FALSE(QFile::exists(window->headImagePath() + ".part"));
}

// The reply names the picture's address: what comes from there is bounded like any reply.
TEST(ScanLogin, AHeadImagePastItsBoundLeavesNoPicture)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    service.headImageRepeat =
        plotwise::replies::kPictureBytes / FakeAccountService::headImage().size() + 2;
    scratch::writeProgramFile("headimg.jpeg", FakeAccountService::headImage());
    auto window = openChoosing("wechatlogin");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loggedIn && !window->isVisible(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.server().requests("/head/me.jpeg").empty(); },
                                kWaitMs));
    QTest::qWait(500);
    EXPECT_FALSE(QFile::exists(window->headImagePath()));
    EXPECT_FALSE(QFile::exists(window->headImagePath() + ".part"));
}

TEST(ScanLogin, ClosingTheQqPageReturnsToTheChooser)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installWebEngine();
    FakeAccountService service;
    QqPageHost qq;
    scratch::writeProgramFile("services.ini", service.servicesIni(qq.base()));
    service.pendingPolls = -1;

    auto window = openChoosing("qqButton");
    WebLoginW* dialog = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (dialog = window->findChild<WebLoginW*>()); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsScanPage(dialog); }, kWaitMs));
    // The page itself; the engine may ask for the site's icon too.
    QList<QByteArray> pages;
    for (const QByteArray& line : qq.requestLines) {
        if (line.startsWith("GET /oauth2.0/show?"))
            pages << line;
    }
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].startsWith("GET /oauth2.0/show?which=Login&display=pc&client_id=101010&"));
    EXPECT_TRUE(
        pages[0].contains("&redirect_uri=" + QByteArray::fromStdString(service.server().baseUrl()) +
                          "/scanlogin/qqlogin?state=" + FakeAccountService::kScanTag));
    EXPECT_FALSE(window->findChild<QPushButton*>("qqloginbt")->isEnabled());

    // No key closes the dialog, wherever the focus is; its close button ends the login window.
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog, key);
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
    EXPECT_TRUE(window->isVisible());
    dialog->findChild<QPushButton*>("closebutton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs));
    EXPECT_TRUE(window->backToChooser);
    EXPECT_FALSE(window->loggedIn);
}

TEST(ScanLogin, TheHundredAndFirstFailedPollEndsTheScan)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    installWebEngine();
    FakeAccountService service;
    service.install();
    service.pendingPolls = -1;
    auto window = openChoosing("smsButton");
    window->findChild<QPushButton*>("qqloginbt_sms")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->findChild<WebLoginW*>() != nullptr; }, kWaitMs));
    for (int poll = 1; poll <= 100; ++poll)
        emit window->httpdata(42, QStringLiteral(R"({"code":10070})"));
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("登录超时时间为5分钟"));
    EXPECT_FALSE(window->findChild<QPushButton*>("qqloginbt")->isEnabled());
    emit window->httpdata(42, QStringLiteral(R"({"code":10070})"));
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("超时"));
    EXPECT_EQ(textOf(*window, "errorinfo_phone"), QStringLiteral("超时"));
    EXPECT_TRUE(window->findChild<QPushButton*>("qqloginbt")->isEnabled());
    // The poll timer has stopped: no request follows.
    const std::size_t polls = service.server().requests("/api/v4/wechatstate").size();
    QTest::qWait(3500);
    EXPECT_EQ(service.server().requests("/api/v4/wechatstate").size(), polls);
}

TEST(ScanLogin, NoTagOrNoEngineShowsTheNetworkErrorLabel)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    FakeAccountService service;
    service.install();
    // No engine library in this program folder: a page cannot be shown.
    auto window = openChoosing("wechatlogin");
    WebLoginW* dialog = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (dialog = window->findChild<WebLoginW*>()); }, kWaitMs));
    EXPECT_TRUE(dialog->showsNetworkError());

    // The service gives no tag.
    loopback::Reply refused;
    refused.body = R"({"code":10060})";
    service.server().setReply("/api/v4/wechatguid", refused);
    window->findChild<QPushButton*>("wechatlogin_2")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return textOf(*window, "errorinfo") == "网络异常"; }, kWaitMs));
    EXPECT_EQ(textOf(*window, "errorinfo_reg"), QStringLiteral("网络异常"));
    dialog = window->findChild<WebLoginW*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->showsNetworkError());
}
