// The login window driven through its widgets against a loopback account service that
// checks every request's signature. Each test runs in a program folder of its own, whose
// services.ini points the window at the service and whose convert.ini it then inspects.

#include "account/loginlogic.h"
#include "account/loginwindow.h"
#include "account/nolistw.h"
#include "account/webloginw.h"
#include "account/wechatwnd.h"
#include "fake_account_service.h"
#include "login_chooser.h"
#include "qt_threads_skip.h"

#include "common/tls.h"
#include "context/language.h"
#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 10000;

template <typename T> T* child(const LoginWindow& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QLineEdit* edit(const LoginWindow& window, const char* name)
{
    return child<QLineEdit>(window, name);
}

QString textOf(const LoginWindow& window, const char* label)
{
    return child<QLabel>(window, label)->text();
}

void click(const LoginWindow& window, const char* button)
{
    child<QPushButton>(window, button)->click();
}

bool closed(const LoginWindow& window)
{
    return QTest::qWaitFor([&] { return !window.isVisible(); }, kWaitMs);
}

QByteArray convertIni()
{
    QFile file(ConvertSettings::defaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LoginWindowTest : public ::testing::Test
{
protected:
    void start(loopback::Tls tls = loopback::Tls::Off)
    {
        service = std::make_unique<FakeAccountService>(tls);
        service->install();
    }
    void TearDown() override
    {
        if (service) {
            EXPECT_EQ(service->badSignatures, 0);
        }
    }
    std::unique_ptr<FakeAccountService> service;
};

} // namespace

TEST_F(LoginWindowTest, PasswordLoginStoresTheAccountProtectedAndClosesAfterTheProfile)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("smsButton");
    ASSERT_TRUE(window->isVisible());
    // The chooser's phone choice opens the SMS tab, which asks for a picture at once.
    EXPECT_EQ(child<QTabWidget>(*window, "tablelist")->currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !child<QPushButton>(*window, "numbercheckimage_phone")->icon().isNull(); },
        kWaitMs));

    child<QTabWidget>(*window, "tablelist")->setCurrentIndex(1);
    edit(*window, "username")->setText(FakeAccountService::kAccount);
    edit(*window, "password")->setText(FakeAccountService::kPassword);
    click(*window, "loginbt");

    ASSERT_TRUE(closed(*window));
    EXPECT_TRUE(window->loggedIn);
    EXPECT_EQ(window->userName, FakeAccountService::kAccount);
    EXPECT_EQ(window->nickName, QStringLiteral("小明"));
    EXPECT_EQ(service->server().requests("/api/v4/memprofile").size(), 1u);

    const ConvertSettings settings;
    EXPECT_EQ(settings.text(ConvertText::UserName), FakeAccountService::kAccount);
    EXPECT_EQ(settings.secret(ConvertSecret::Password), FakeAccountService::kPassword);
    EXPECT_EQ(settings.secret(ConvertSecret::RememberedPassword), FakeAccountService::kPassword);
    EXPECT_EQ(settings.secret(ConvertSecret::LoginToken), FakeAccountService::kToken);
    const QByteArray stored = convertIni();
    EXPECT_FALSE(stored.contains(FakeAccountService::kPassword));
    EXPECT_FALSE(stored.contains(QByteArray(FakeAccountService::kPassword).toBase64()));
    EXPECT_FALSE(stored.contains(FakeAccountService::kToken));

    // The next window fills in the remembered account and password.
    auto next = openChoosing("smsButton");
    EXPECT_EQ(edit(*next, "username")->text(), FakeAccountService::kAccount);
    EXPECT_EQ(edit(*next, "password")->text(), FakeAccountService::kPassword);
    EXPECT_EQ(edit(*next, "password")->echoMode(), QLineEdit::Password);
}

TEST_F(LoginWindowTest, FailedPasswordLoginsShowTheTextAndForgetTheAccount)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    ConvertSettings().setText(ConvertText::UserName, QStringLiteral("13911111111"));
    auto window = openChoosing("smsButton");
    child<QTabWidget>(*window, "tablelist")->setCurrentIndex(1);
    edit(*window, "username")->setText(FakeAccountService::kAccount);
    edit(*window, "password")->setText(QStringLiteral("wrong-pass"));
    click(*window, "loginbt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textOf(*window, "errorinfo").isEmpty(); }, kWaitMs));
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("帐号密码不一致"));
    EXPECT_EQ(ConvertSettings().text(ConvertText::UserName), QString());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->loggedIn);

    // A reply that is not JSON changes nothing.
    ConvertSettings().setText(ConvertText::UserName, QStringLiteral("13911111111"));
    child<QLabel>(*window, "errorinfo")->clear();
    loopback::Reply page;
    page.status = 502;
    page.body = "<html>Bad Gateway</html>";
    service->server().setReply("/api/v4/login", page);
    const std::size_t before = service->server().requestCount();
    click(*window, "loginbt");
    ASSERT_TRUE(service->server().waitForRequests(before + 1, 5s));
    QTest::qWait(500);
    EXPECT_EQ(textOf(*window, "errorinfo"), QString());
    EXPECT_EQ(ConvertSettings().text(ConvertText::UserName), QStringLiteral("13911111111"));
}

TEST_F(LoginWindowTest, SmsLoginWithoutAndThenWithPictureCode)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("smsButton");
    EXPECT_FALSE(edit(*window, "numbercheck_phone")->isVisible());
    edit(*window, "username_phone")->setText(FakeAccountService::kAccount);
    click(*window, "sendsms_phone");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !child<QPushButton>(*window, "sendsms_phone")->isEnabled(); }, kWaitMs));
    EXPECT_EQ(child<QPushButton>(*window, "sendsms_reg")->text(),
              QStringLiteral("重新发送（60s）"));
    EXPECT_EQ(textOf(*window, "errorinfo_phone"), QStringLiteral("验证码已发送"));

    edit(*window, "password_phone")->setText(QStringLiteral("000000"));
    click(*window, "phoneloginbt");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textOf(*window, "errorinfo_phone") == "无效的验证码"; }, kWaitMs));

    edit(*window, "password_phone")->setText(FakeAccountService::kSmsCode);
    click(*window, "phoneloginbt");
    ASSERT_TRUE(closed(*window));
    EXPECT_TRUE(window->loggedIn);
    EXPECT_EQ(service->server().requests("/api/v4/safloginquick").size(), 2u);

    // The service now wants a picture code first.
    service->smsNeedsPicture = true;
    auto second = openChoosing("smsButton");
    edit(*second, "username_phone")->setText(FakeAccountService::kAccount);
    click(*second, "sendsms_phone");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return edit(*second, "numbercheck_phone")->isVisible(); }, kWaitMs));
    EXPECT_EQ(textOf(*second, "errorinfo_phone"), QStringLiteral("需要图形码"));
    EXPECT_EQ(child<QPushButton>(*second, "phoneloginbt")->geometry(), QRect(0, 204, 296, 40));
    // The code is checked before anything is sent.
    click(*second, "phoneloginbt");
    EXPECT_EQ(textOf(*second, "errorinfo_phone"), QStringLiteral("请填写正确的图片验证码"));

    edit(*second, "numbercheck_phone")->setText(FakeAccountService::kPictureCode);
    click(*second, "sendsms_phone");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return service->server().requests("/api/v4/smsverify").size() == 1; }, kWaitMs));
    edit(*second, "password_phone")->setText(FakeAccountService::kSmsCode);
    click(*second, "phoneloginbt");
    ASSERT_TRUE(closed(*second));
    EXPECT_TRUE(second->loggedIn);
    EXPECT_EQ(service->server().requests("/api/v4/loginquick").size(), 1u);
}

TEST_F(LoginWindowTest, RegistrationResetAndChangeOfThePassword)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("smsButton");
    QSignalSpy registered(window.get(), &LoginWindow::regsuccess);
    click(*window, "gotoreg");
    edit(*window, "username_reg")->setText(FakeAccountService::kAccount);
    edit(*window, "strpassword")->setText(QStringLiteral("newsecret"));
    edit(*window, "numbercheck")->setText(FakeAccountService::kPictureCode);
    edit(*window, "password_reg")->setText(QStringLiteral("999999"));
    click(*window, "loginbt_reg");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textOf(*window, "errorinfo_reg") == QStringLiteral("无效的验证码"); },
        kWaitMs));
    edit(*window, "password_reg")->setText(FakeAccountService::kSmsCode);
    click(*window, "loginbt_reg");
    ASSERT_TRUE(closed(*window));
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered[0][0].toString(), FakeAccountService::kAccount);
    EXPECT_EQ(ConvertSettings().secret(ConvertSecret::LoginToken), FakeAccountService::kToken);
    EXPECT_FALSE(window->loggedIn);

    auto reset = openChoosing("smsButton");
    click(*reset, "forgetpwbt");
    edit(*reset, "username_pwd")->setText(FakeAccountService::kAccount);
    edit(*reset, "numbercheck_pwd")->setText(FakeAccountService::kPictureCode);
    edit(*reset, "password_pwd")->setText(FakeAccountService::kSmsCode);
    edit(*reset, "strpassword_pwd")->setText(QStringLiteral("short"));
    click(*reset, "ok_pwd");
    EXPECT_EQ(textOf(*reset, "errorinfo_pwd"), login::kPasswordPrompt);
    edit(*reset, "strpassword_pwd")->setText(QStringLiteral("long-enough"));
    click(*reset, "ok_pwd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QTabWidget>(*reset, "tablelist")->isVisible(); },
                                kWaitMs));
    EXPECT_EQ(textOf(*reset, "errorinfo_pwd"), QStringLiteral("密码已修改"));
    EXPECT_EQ(child<QTabWidget>(*reset, "tablelist")->currentIndex(), 1);

    // The change page opens without the chooser and uses the stored account and token.
    LoginWindow change(nullptr, LoginWindow::Opening::ChangePassword);
    QSignalSpy loggedOut(&change, &LoginWindow::loginout);
    change.showPasswordPage();
    change.show();
    edit(change, "strpassword_set")->setText(FakeAccountService::kPassword);
    edit(change, "newpassword_set")->setText(QStringLiteral("another-pass"));
    edit(change, "checkpassword_set")->setText(QStringLiteral("another-pass"));
    click(change, "ok_set");
    ASSERT_TRUE(loggedOut.wait(kWaitMs));
    EXPECT_EQ(textOf(change, "errorinfo_set"), QStringLiteral("密码已修改"));
    const auto changeRequests = service->server().requests("/api/v4/changepwd");
    ASSERT_EQ(changeRequests.size(), 1u);
    EXPECT_NE(changeRequests[0].body.find(FakeAccountService::kToken), std::string::npos);
}

TEST_F(LoginWindowTest, ReturnSubmitsTheVisiblePageAndEscapeKeepsTheWindow)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("smsButton");
    click(*window, "gotoreg");
    QTest::keyClick(edit(*window, "username_reg"), Qt::Key_Return);
    EXPECT_EQ(textOf(*window, "errorinfo_reg"), QStringLiteral("请输入正确的手机号码"));
    EXPECT_EQ(textOf(*window, "errorinfo_phone"), QString());

    click(*window, "backbt");
    child<QTabWidget>(*window, "tablelist")->setCurrentIndex(1);
    QTest::keyClick(edit(*window, "password"), Qt::Key_Return);
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("请输入正确的手机号码"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(service->server().requests("/api/v4/login").empty());
}

TEST_F(LoginWindowTest, StalledServiceAndUntrustedCertificateNeverFreezeTheWindow)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start(loopback::Tls::SelfSigned);
    auto window = openChoosing("smsButton");
    child<QTabWidget>(*window, "tablelist")->setCurrentIndex(1);
    edit(*window, "username")->setText(FakeAccountService::kAccount);
    edit(*window, "password")->setText(FakeAccountService::kPassword);
    click(*window, "loginbt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textOf(*window, "errorinfo").isEmpty(); }, kWaitMs));
    EXPECT_EQ(textOf(*window, "errorinfo"), login::errorText(32, 0));
    EXPECT_FALSE(window->loggedIn);
    EXPECT_TRUE(service->server().requests("/api/v4/login").empty());

    // Trusted now, but the service stalls: the window keeps working and goes away at once.
    plotwise::tls::setCaFile(service->server().caFile());
    loopback::Reply stalled;
    stalled.delay = 20s;
    stalled.body = R"({"code":10000})";
    service->server().setReply("/api/v4/login", stalled);
    click(*window, "loginbt");
    ASSERT_TRUE(service->server().waitForRequests(1, 5s));
    QTest::qWait(300);
    click(*window, "forgetpwbt");
    EXPECT_TRUE(child<QWidget>(*window, "editpwdframe")->isVisible());
    QElapsedTimer clock;
    clock.start();
    window.reset();
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(LoginWindowTest, ClosingTheChooserClosesTheWindowWithoutRequests)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("closeButton");
    EXPECT_EQ(window->size(), QSize(0, 0));
    window->show();
    ASSERT_TRUE(closed(*window));
    EXPECT_FALSE(window->loggedIn);
    EXPECT_FALSE(window->backToChooser);
}

TEST_F(LoginWindowTest, PromptsLeaveOnFocusAndReturnWhenNothingWasTyped)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("smsButton");
    QLineEdit* password = edit(*window, "password");
    ASSERT_EQ(password->text(), login::kPasswordPrompt);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(password, &in);
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(password, &out);
    EXPECT_EQ(password->text(), login::kPasswordPrompt);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(password->styleSheet().contains("153, 153, 153"));

    // The prompt typed as text stays and keeps the typed look.
    QLineEdit* smsCode = edit(*window, "password_phone");
    QCoreApplication::sendEvent(smsCode, &in);
    smsCode->setText(login::kSmsPrompt);
    QCoreApplication::sendEvent(smsCode, &out);
    EXPECT_EQ(smsCode->text(), login::kSmsPrompt);
    EXPECT_TRUE(smsCode->styleSheet().contains("15, 15, 15"));
}

TEST_F(LoginWindowTest, PromptsInAnotherLanguageCountAsEmpty)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    scratch::writeProgramFile("config.ini", "[core]\nlang=2\n");
    ASSERT_TRUE(plotwise::applyLanguage(static_cast<int>(plotwise::Language::English)));
    auto window = openChoosing("smsButton");
    child<QTabWidget>(*window, "tablelist")->setCurrentIndex(1);
    QLineEdit* account = edit(*window, "username");
    QLineEdit* password = edit(*window, "password");
    EXPECT_EQ(account->text(), login::accountPrompt("en"));
    const QString passwordPrompt = password->text();
    EXPECT_NE(passwordPrompt, login::kPasswordPrompt); // the form shows it translated

    click(*window, "loginbt");
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("请输入正确的手机号码"));
    account->setText(FakeAccountService::kAccount);
    click(*window, "loginbt");
    EXPECT_EQ(textOf(*window, "errorinfo"), QStringLiteral("请输入密码"));
    click(*window, "phoneloginbt");
    EXPECT_EQ(textOf(*window, "errorinfo_phone"), QStringLiteral("请输入正确的手机号码"));
    QTest::qWait(200);
    EXPECT_TRUE(service->server().requests("/api/v4/login").empty());

    // Focus takes the translated prompt away and brings it back.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(password, &in);
    EXPECT_EQ(password->text(), QString());
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(password, &out);
    EXPECT_EQ(password->text(), passwordPrompt);
    window.reset();
    plotwise::applyLanguage(static_cast<int>(plotwise::Language::Chinese));
}

// The picker opens below the code button and leaves it free: a second click on it closes
// the picker that the first opened, on every page.
TEST_F(LoginWindowTest, TheDialCodeButtonClosesThePickerItOpened)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    const std::pair<const char*, const char*> pages[] = {{nullptr, "countrycodebt"},
                                                         {"gotoreg", "countrycodebt_2"},
                                                         {"forgetpwbt", "countrycodebt_3"}};
    for (const auto& [page, name] : pages) {
        auto window = openChoosing("smsButton");
        if (page)
            click(*window, page);
        auto* button = child<QPushButton>(*window, name);
        auto* picker = window->findChild<NoListW*>();
        ASSERT_NE(picker, nullptr);
        const QPoint centre = button->mapTo(window.get(), button->rect().center());
        const auto clickThere = [&] {
            QWidget* target = window->childAt(centre);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), centre));
        };
        clickThere();
        ASSERT_TRUE(picker->isVisible()) << name;
        EXPECT_EQ(window->childAt(centre), button) << name;
        clickThere();
        EXPECT_FALSE(picker->isVisible()) << name;
    }
}

// Untouched fields show their prompts; in any language a prompt is no value to send.
TEST_F(LoginWindowTest, UntouchedFieldsSendNoPromptAsAValue)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    for (const plotwise::Language language :
         {plotwise::Language::Chinese, plotwise::Language::English, plotwise::Language::Japanese}) {
        const int index = static_cast<int>(language);
        scratch::writeProgramFile("config.ini", "[core]\nlang=" + QByteArray::number(index) + "\n");
        ASSERT_TRUE(plotwise::applyLanguage(index));
        service->server().clearRequests();
        auto window = openChoosing("smsButton");
        click(*window, "gotoreg");
        ASSERT_FALSE(edit(*window, "username_reg")->text().isEmpty()) << "no prompt shown";
        click(*window, "sendsms_reg");
        click(*window, "backbt");
        click(*window, "forgetpwbt");
        click(*window, "sendsms_pwd");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !service->server().requests("/api/v4/smsverify").empty(); }, kWaitMs));
        QTest::qWait(200);
        const auto sent = service->server().requests("/api/v4/smsverify");
        ASSERT_EQ(sent.size(), 1u) << "language " << index;
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body)).object();
        EXPECT_EQ(body.value("account").toString(), QString()) << "language " << index;
        EXPECT_EQ(body.value("imgcode").toString(), QString()) << "language " << index;
    }
    plotwise::applyLanguage(static_cast<int>(plotwise::Language::Chinese));
}

// Sending moves the focus off the send button, which is then disabled; the notice stays.
TEST_F(LoginWindowTest, TheCodeSentNoticeStaysOnTheRegistrationAndResetPages)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    const struct
    {
        const char* page;
        const char* account;
        const char* pictureCode;
        const char* send;
        const char* notice;
    } pages[] = {
        {"gotoreg", "username_reg", "numbercheck", "sendsms_reg", "errorinfo_reg"},
        {"forgetpwbt", "username_pwd", "numbercheck_pwd", "sendsms_pwd", "errorinfo_pwd"},
    };
    for (const auto& page : pages) {
        auto window = openChoosing("smsButton");
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(*window, page.page);
        edit(*window, page.account)->setText(FakeAccountService::kAccount);
        edit(*window, page.pictureCode)->setText(FakeAccountService::kPictureCode);
        auto* send = child<QPushButton>(*window, page.send);
        send->setFocus();
        ASSERT_TRUE(send->hasFocus()) << page.send;
        QTest::keyClick(send, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !send->isEnabled(); }, kWaitMs)) << page.send;
        QTest::qWait(50);
        EXPECT_EQ(textOf(*window, page.notice), QStringLiteral("验证码已发送")) << page.send;
    }
}

TEST_F(LoginWindowTest, TheCountdownLocksAllThreeSendButtonsForSixtySeconds)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    start();
    auto window = openChoosing("smsButton");
    emit window->httpdata(57, QStringLiteral(R"({"code":10000})"));
    QTest::qWait(50);
    const char* const buttons[] = {"sendsms_phone", "sendsms_reg", "sendsms_pwd"};
    for (const char* name : buttons)
        EXPECT_FALSE(child<QPushButton>(*window, name)->isEnabled()) << name;
    for (int second = 1; second < 60; ++second)
        QMetaObject::invokeMethod(window.get(), "updatesendsms");
    EXPECT_EQ(child<QPushButton>(*window, "sendsms_pwd")->text(), QStringLiteral("重新发送（1s）"));
    EXPECT_FALSE(child<QPushButton>(*window, "sendsms_pwd")->isEnabled());
    QMetaObject::invokeMethod(window.get(), "updatesendsms");
    for (const char* name : buttons) {
        EXPECT_TRUE(child<QPushButton>(*window, name)->isEnabled()) << name;
        EXPECT_EQ(child<QPushButton>(*window, name)->text(), QStringLiteral("获取验证码"));
    }
    EXPECT_EQ(textOf(*window, "errorinfo_phone"), QString());
}
