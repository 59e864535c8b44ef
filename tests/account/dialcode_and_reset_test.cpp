// The dialling-code picker and the stand-alone password-reset dialog.

#include "account/forgetwindow.h"
#include "account/formbody.h"
#include "account/nolistw.h"
#include "qt_threads_skip.h"

#include "loopback/server.h"
#include "scratch/scratchfolder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// The picture-code answer: a one-pixel PNG as a data URL.
loopback::Reply pictureCodeReply()
{
    loopback::Reply picture;
    picture.body = R"({"code":10000,"message":"data:image/png;base64,)" +
                   QByteArray("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8D"
                              "wHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")
                       .toStdString() +
                   "\"}";
    return picture;
}

QStringList namesOf(const std::vector<int>& rows)
{
    QStringList names;
    for (int row : rows)
        names << dialcodes::regionName(row);
    return names;
}

} // namespace

TEST(DialCodePicker, SearchMatchesNamesAndCodesAndAMissKeepsTheList)
{
    EXPECT_EQ(namesOf(dialcodes::search("+8")),
              QStringList({"中国大陆", "中国香港", "中国澳门", "中国台湾", "日本", "韩国"}));
    EXPECT_EQ(namesOf(dialcodes::search("中国")).size(), 4);
    EXPECT_EQ(namesOf(dialcodes::search(" +1 ")), QStringList({"美国"}));
    EXPECT_EQ(dialcodes::search("").size(), 14u);

    QWidget host;
    NoListW picker(&host);
    QSignalSpy chosen(&picker, &NoListW::setno);
    auto* field = picker.findChild<QLineEdit*>("countryname");
    field->setText("+8");
    EXPECT_EQ(picker.list()->rowCount(), 6);
    EXPECT_TRUE(chosen.isEmpty());
    picker.list()->selectRow(4);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "+81");

    field->setText("x");
    EXPECT_EQ(picker.list()->rowCount(), 6);
    picker.list()->selectRow(1);
    EXPECT_EQ(chosen.last()[0].toString(), "+852");
    field->clear();
}

TEST(DialCodePicker, HoverPaintsTheRowAndLeavingHidesThePicker)
{
    QWidget host;
    NoListW picker(&host);
    host.show();
    picker.show();
    SWTableWidget* list = picker.list();
    list->cellEntered(2, 0);
    EXPECT_EQ(list->item(2, 0)->background().color(), QColor(242, 242, 242));
    EXPECT_EQ(list->item(2, 1)->foreground().color(), QColor(102, 102, 102));
    list->cellEntered(3, 0);
    EXPECT_EQ(list->item(2, 0)->background().color().alpha(), 0);
    EXPECT_EQ(list->item(2, 0)->foreground().color(), QColor(153, 153, 153));

    QSignalSpy hidden(&picker, &NoListW::hidew);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&picker, &leave);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(hidden.size(), 1);
}

TEST(PasswordReset, ChecksTheRepeatAndLengthByLanguage)
{
    EXPECT_EQ(forgetpwd::resetProblem("abcdef", "ABCDEF", "zh-cn"), QStringLiteral("密码不一致"));
    EXPECT_EQ(forgetpwd::resetProblem("abcde", "abcde", "EN"),
              QStringLiteral("At least 6 characters mixing digits, letters."));
    EXPECT_EQ(forgetpwd::resetProblem(QString(21, 'a'), QString(21, 'a'), "ja"),
              QStringLiteral("パスワードの長さが6-20桁、字母と数字の組合。"));
    EXPECT_EQ(forgetpwd::resetProblem("abcdef", "abcdef", "zh-cn"), std::nullopt);
    EXPECT_EQ(forgetpwd::resetProblem(QString(20, 'a'), QString(20, 'a'), ""), std::nullopt);
    EXPECT_EQ(formBody({{"account", "a b&c"}, {"language", "中"}}),
              "account=a%20b%26c&language=%E4%B8%AD");
}

TEST(PasswordReset, TalksToTheServiceAndShowsItsMessages)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Server server;
    scratch::writeProgramFile("services.ini",
                              "[Hosts]\naccount=" + QByteArray::fromStdString(server.baseUrl()));
    scratch::writeProgramFile("config.ini", "[core]\nlang=1\n");
    const loopback::Reply picture = pictureCodeReply();
    server.setReply("/api/imageverify", picture);
    loopback::Reply refused;
    refused.body = R"({"code":10061,"message":"InvalidSendSms"})";
    loopback::Reply sent;
    sent.body = R"({"code":10000,"message":"ok"})";
    server.setReplies("/api/v2/checkcode", {refused, sent});
    loopback::Reply reset;
    reset.body = R"({"code":10000,"message":"密码重置成功"})";
    server.setReply("/api/v2/forgetpwd", reset);

    ForgetWindow window(nullptr);
    window.show();
    auto* image = window.findChild<QPushButton*>("numbercheckimage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !image->icon().isNull(); }, 10000));
    // The first picture request goes out before the language is read.
    EXPECT_EQ(QUrlQuery(QString::fromStdString(server.requests("/api/imageverify")[0].body))
                  .queryItemValue("language"),
              "");

    auto* error = window.findChild<QLabel*>("errorinfo");
    auto* send = window.findChild<QPushButton*>("sendsms");
    window.findChild<QPushButton*>("sendsms")->click();
    QTest::qWait(200);
    EXPECT_TRUE(server.requests("/api/v2/checkcode").empty()); // account and code missing
    window.findChild<QLineEdit*>("username")->setText("13800000000");
    window.findChild<QLineEdit*>("numbercheck")->setText("ABCD");
    send->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error->text().isEmpty(); }, 10000));
    EXPECT_EQ(error->text(), QStringLiteral("发送过于频繁，请稍后重新。"));
    EXPECT_TRUE(send->isEnabled());
    send->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !send->isEnabled(); }, 10000));
    EXPECT_EQ(send->text(), QStringLiteral("重新发送（60s）"));
    EXPECT_EQ(error->text(), QStringLiteral("验证码已发送"));

    window.findChild<QLineEdit*>("password")->setText("123456");
    window.findChild<QLineEdit*>("strpassword")->setText("new-pass");
    window.findChild<QLineEdit*>("checkstrpassword")->setText("new-pasS");
    window.findChild<QPushButton*>("loginbt")->click();
    EXPECT_EQ(error->text(), QStringLiteral("密码不一致"));
    window.findChild<QLineEdit*>("checkstrpassword")->setText("new-pass");
    window.findChild<QPushButton*>("loginbt")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->text() == "密码重置成功"; }, 10000));
    const QUrlQuery body(QString::fromStdString(server.requests("/api/v2/forgetpwd")[0].body));
    EXPECT_EQ(body.queryItemValue("account"), "13800000000");
    EXPECT_EQ(body.queryItemValue("checkcode"), "123456");
    EXPECT_EQ(body.queryItemValue("language"), "zh-cn");

    // An error status is dropped without a word.
    loopback::Reply broken;
    broken.status = 500;
    broken.body = R"({"code":1,"message":"should not show"})";
    server.setReply("/api/v2/forgetpwd", broken);
    const std::size_t before = server.requestCount();
    window.findChild<QPushButton*>("loginbt")->click();
    // Qt sends from the event loop, so wait while it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > before; }, 5000));
    QTest::qWait(400);
    EXPECT_EQ(error->text(), QStringLiteral("密码重置成功"));
}

TEST(PasswordReset, ReachesAServiceBehindAPathOfItsOwn)
{
    SKIP_UNDER_THREAD_SANITIZER();
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Server server;
    scratch::writeProgramFile("services.ini",
                              "[Hosts]\naccount=" + QByteArray::fromStdString(server.baseUrl()) +
                                  "/account");
    scratch::writeProgramFile("config.ini", "[core]\nlang=1\n");
    const loopback::Reply picture = pictureCodeReply();
    server.setReply("/account/api/imageverify", picture);
    loopback::Reply sent;
    sent.body = R"({"code":10000,"message":"ok"})";
    server.setReply("/account/api/v2/checkcode", sent);

    ForgetWindow window(nullptr);
    auto* image = window.findChild<QPushButton*>("numbercheckimage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !image->icon().isNull(); }, 10000));
    window.findChild<QLineEdit*>("username")->setText("13800000000");
    window.findChild<QLineEdit*>("numbercheck")->setText("ABCD");
    auto* send = window.findChild<QPushButton*>("sendsms");
    send->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !send->isEnabled(); }, 10000));
    EXPECT_EQ(window.findChild<QLabel*>("errorinfo")->text(), QStringLiteral("验证码已发送"));
}
