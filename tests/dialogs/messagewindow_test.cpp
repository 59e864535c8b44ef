// The notice box: its buttons, its closing, its drag rule and its texts by language.
#include "dialogs/messagewindow.h"
#include "widgets/windowdrag.h"

#include "scratch/scratchfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPushButton* button(const MessageWindow& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

QLabel* label(const MessageWindow& window, const char* name)
{
    return window.findChild<QLabel*>(QString::fromLatin1(name));
}

} // namespace

TEST(MessageWindow, ButtonModes)
{
    const struct
    {
        bool loggedIn;
        bool noticeOnly;
        bool okShown;
        bool loginShown;
    } cases[] = {
        {true, true, true, false},
        {false, true, true, false},
        {false, false, false, true},
        {true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loggedIn << c.noticeOnly);
        MessageWindow window(0, nullptr);
        window.setButtonMode(c.loggedIn, c.noticeOnly);
        window.show();
        EXPECT_EQ(button(window, "ok")->isVisible(), c.okShown);
        EXPECT_EQ(button(window, "loginbt")->isVisible(), c.loginShown);
        // The caption overlay always stays; it lets clicks through to the button below it.
        QWidget* caption = window.findChild<QWidget*>("qw_login");
        EXPECT_TRUE(caption->isVisible());
        EXPECT_TRUE(caption->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST(MessageWindow, LoginButtonAsksForTheLoginBeforeClosing)
{
    MessageWindow window(0, nullptr);
    window.setButtonMode(false, false);
    bool shownWhenAsked = false;
    QObject::connect(&window, &MessageWindow::showbuyW,
                     [&](int) { shownWhenAsked = window.isVisible(); });
    QSignalSpy asked(&window, &MessageWindow::showbuyW);
    window.show();
    QTest::mouseClick(button(window, "loginbt"), Qt::LeftButton);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(shownWhenAsked);
    EXPECT_FALSE(window.isVisible());
}

TEST(MessageWindow, OkAndCloseEndTheModalRun)
{
    for (const char* name : {"ok", "closebt"}) {
        SCOPED_TRACE(name);
        MessageWindow window(0, nullptr);
        window.setButtonMode(true, true);
        window.setMessage("已在列表中");
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer::singleShot(50, &window, [&] { button(window, name)->click(); });
        window.exec();
        EXPECT_LT(elapsed.elapsed(), MessageWindow::kAutoCloseMs);
        EXPECT_EQ(label(window, "message")->text(), QStringLiteral("已在列表中"));
    }
}

TEST(MessageWindow, ClosesItselfFiveSecondsAfterConstruction)
{
    MessageWindow window(0, nullptr);
    window.setButtonMode(true, true);
    QElapsedTimer elapsed;
    elapsed.start();
    window.exec();
    EXPECT_GE(elapsed.elapsed(), MessageWindow::kAutoCloseMs - 50);
    EXPECT_LT(elapsed.elapsed(), MessageWindow::kAutoCloseMs + 2000);
}

TEST(MessageWindow, IsFramelessAndMaskedToARoundedRectangle)
{
    MessageWindow window(0, nullptr);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRegion mask = window.mask();
    EXPECT_EQ(window.size(), QSize(362, 222));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(361, 221)));
    EXPECT_TRUE(mask.contains(QPoint(8, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, 8)));
    EXPECT_TRUE(mask.contains(QPoint(181, 111)));
}

TEST(MessageWindow, DragRefusesTargetsNearTheScreenOrigin)
{
    const int distance = 10;
    const struct
    {
        QPoint cursor;
        QPoint offset;
        std::optional<QPoint> target;
    } cases[] = {
        {{300, 200}, {20, 10}, QPoint(280, 190)},
        {{25, 15}, {20, 10}, std::nullopt}, // |5| + |5| is within the distance
        {{20, 15}, {15, 10}, std::nullopt}, // exactly the distance
        {{21, 15}, {15, 10}, QPoint(6, 5)},
        {{0, 0}, {20, 10}, QPoint(-20, -10)}, // far beyond the origin on the other side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x() << "," << c.cursor.y());
        EXPECT_EQ(WindowDrag::target(c.cursor, c.offset, distance), c.target);
    }
}

TEST(MessageWindow, DraggingTheBodyMovesTheWindow)
{
    MessageWindow window(0, nullptr);
    window.move(100, 100);
    window.show();
    QWidget* body = window.findChild<QWidget*>("body");
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, body->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(body, &event);
    };
    const QPoint start = window.pos() + QPoint(150, 100);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(60, 30), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(160, 130));
    send(QEvent::MouseButtonRelease, start + QPoint(60, 30), Qt::NoButton);
    // Without a button held the window stays.
    send(QEvent::MouseMove, start + QPoint(200, 200), Qt::NoButton);
    EXPECT_EQ(window.pos(), QPoint(160, 130));
}

TEST(MessageWindow, FollowsTheStoredLanguage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QString productGbk = QStringLiteral("图纸转换器");

    // No file: Chinese captions, the usual font, no title.
    {
        MessageWindow window(0, nullptr);
        EXPECT_EQ(button(window, "ok")->text(), QStringLiteral("确 定"));
        EXPECT_EQ(label(window, "loginlb")->text(), QStringLiteral("注册登录"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("提示信息"));
        EXPECT_TRUE(label(window, "message")->styleSheet().contains("16px"));
        EXPECT_TRUE(label(window, "titleinfo")->text().isEmpty());
    }

    const struct
    {
        const char* lang;
        const char* ok;
        QString login;
        const char* fontSize;
    } cases[] = {
        {"1", "确 定", QStringLiteral("注册登录"), "16px"},
        {"2", "OK", QStringLiteral("Sign in"), "16px"},
        {"3", "OK", QStringLiteral("ログイン"), "8pt"},
        {"7", "确 定", QStringLiteral("注册登录"), "16px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // "图纸转换器" in GBK.
        scratch::writeProgramFile("config.ini", QByteArray("[Install]\r\nProductName=") +
                                                    QByteArray::fromHex("cdbcd6bdd7aabbbbc6f7") +
                                                    "\r\n[core]\r\nlang=" + c.lang + "\r\n");
        MessageWindow window(0, nullptr);
        EXPECT_EQ(button(window, "ok")->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(label(window, "loginlb")->text(), c.login);
        EXPECT_TRUE(label(window, "message")->styleSheet().contains(c.fontSize));
        EXPECT_EQ(label(window, "titleinfo")->text(), productGbk);
    }
}
