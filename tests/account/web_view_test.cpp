// The web view's translation of Qt's input into the engine's message numbers and flags.

#include "account/qwkebrowser.h"

#include <gtest/gtest.h>

TEST(WebView, MouseMessagesByButtonAndKind)
{
    struct Case
    {
        QEvent::Type type;
        Qt::MouseButton button;
        unsigned message;
    };
    const Case cases[] = {
        {QEvent::MouseMove, Qt::NoButton, 0x200},
        {QEvent::MouseButtonPress, Qt::LeftButton, 0x201},
        {QEvent::MouseButtonRelease, Qt::LeftButton, 0x202},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, 0x203},
        {QEvent::MouseButtonPress, Qt::RightButton, 0x204},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, 0x208},
        {QEvent::MouseButtonPress, Qt::BackButton, 0x20B},
        {QEvent::MouseButtonDblClick, Qt::ForwardButton, 0x20D},
        {QEvent::MouseButtonPress, Qt::ExtraButton4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QWKEBrowser::mouseMessage(c.type, c.button), c.message) << c.message;
}

TEST(WebView, MouseAndKeyFlags)
{
    EXPECT_EQ(QWKEBrowser::mouseFlags(Qt::LeftButton | Qt::MiddleButton, Qt::ShiftModifier),
              0x01u | 0x10u | 0x04u);
    EXPECT_EQ(QWKEBrowser::mouseFlags(Qt::RightButton, Qt::ControlModifier), 0x02u | 0x08u);
    EXPECT_EQ(QWKEBrowser::keyFlags(Qt::Key_A, 1, Qt::NoModifier), 0u);
    EXPECT_EQ(QWKEBrowser::keyFlags(Qt::Key_A, 2, Qt::NoModifier), 0x4000u);
    EXPECT_EQ(QWKEBrowser::keyFlags(Qt::Key_Left, 1, Qt::NoModifier), 0x100u);
    EXPECT_EQ(QWKEBrowser::keyFlags(Qt::Key_A, 1, Qt::ControlModifier), 0x100u);
}

TEST(WebView, WithoutTheEngineLibraryThereIsNoView)
{
    QWKEBrowser first;
    QWKEBrowser second;
    EXPECT_FALSE(second.hasView());
    EXPECT_FALSE(first.hasView());
    EXPECT_EQ(QWKEBrowser::fromWebView(&second), nullptr);
    first.setFps(0);
    EXPECT_EQ(first.fps(), 1);
    first.setFps(25);
    EXPECT_EQ(first.fps(), 25);
    first.loadURL("http://127.0.0.1:1/"); // nothing to load into; must not crash
}
