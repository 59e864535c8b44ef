// The first-run guide's three states and the veil that lies behind it.
#include "dialogs/guidepagedialog.h"
#include "dialogs/shadowwindow.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const char* const kCard[] = {"widget1", "buttonTiyan", "btnClose"};
const char* const kFirstPage[] = {"widgetGuide1", "btnGuide1", "widget12"};
const char* const kSecondPage[] = {"widgetGuide2", "btnGuide2", "widget22"};

template <std::size_t N>
void expectShown(const QWidget& guide, const char* const (&names)[N], bool shown)
{
    for (const char* name : names) {
        const QWidget* widget = guide.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->isVisibleTo(&guide), shown) << name;
    }
}

void click(const QWidget& guide, const char* name)
{
    guide.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

} // namespace

TEST(GuidePageDialog, StepsFromTheCardThroughBothPages)
{
    for (const char* cardButton : {"buttonTiyan", "btnClose"}) {
        SCOPED_TRACE(cardButton);
        GuidePageDialog guide(nullptr);
        guide.show();
        expectShown(guide, kCard, true);
        expectShown(guide, kFirstPage, false);
        expectShown(guide, kSecondPage, false);
        EXPECT_FALSE(guide.findChild<QWidget*>("buttonBox")->isVisibleTo(&guide));

        click(guide, cardButton);
        EXPECT_TRUE(guide.isVisible());
        expectShown(guide, kCard, false);
        expectShown(guide, kFirstPage, true);
        expectShown(guide, kSecondPage, false);

        click(guide, "btnGuide1");
        EXPECT_TRUE(guide.isVisible());
        expectShown(guide, kFirstPage, false);
        expectShown(guide, kSecondPage, true);

        click(guide, "btnGuide2");
        EXPECT_FALSE(guide.isVisible());
    }
}

TEST(GuidePageDialog, CardIsCentredOverTheWindow)
{
    EXPECT_EQ(GuidePageDialog::cardPosition(902, 361), QPoint(284, 138));
    EXPECT_EQ(GuidePageDialog::cardButtonPosition(902, 140), QPoint(395, 451));
    // Narrower than the card: the offset turns negative, rounded toward zero, before the nudge.
    EXPECT_EQ(GuidePageDialog::cardPosition(300, 361), QPoint(-16, 138));
}

TEST(GuidePageDialog, PlaysOverTheWindowBehindADarkVeil)
{
    QWidget window;
    window.resize(902, 642);
    ShadowWindow veil(&window);
    veil.hide();
    window.show();
    EXPECT_FALSE(veil.isVisible());

    QString veilStyleDuringGuide;
    QTimer::singleShot(0, &window, [&] {
        auto* guide = window.findChild<GuidePageDialog*>();
        ASSERT_NE(guide, nullptr);
        veilStyleDuringGuide = veil.styleSheet();
        EXPECT_TRUE(veil.isVisible());
        EXPECT_FALSE(guide->isWindow());
        EXPECT_EQ(guide->size(), window.size());
        EXPECT_EQ(guide->findChild<QWidget*>("widget1")->pos(), QPoint(284, 138));
        click(*guide, "buttonTiyan");
        click(*guide, "btnGuide1");
        click(*guide, "btnGuide2");
    });
    GuidePageDialog::playOver(&window, &veil);

    EXPECT_EQ(veilStyleDuringGuide, ShadowWindow::guideStyleSheet());
    EXPECT_EQ(veil.styleSheet(), ShadowWindow::gradientStyleSheet());
    EXPECT_FALSE(veil.isVisible());
    EXPECT_EQ(window.findChild<GuidePageDialog*>(), nullptr);
}

TEST(ShadowWindow, KeepsItsSizeAndLookForTheNextDialog)
{
    QWidget owner;
    owner.resize(400, 300);
    ShadowWindow veil(&owner);
    EXPECT_EQ(veil.objectName(), "ShadowWindow");
    EXPECT_EQ(veil.minimumSize(), QSize(902, 642));
    veil.resize(100, 100);
    EXPECT_EQ(veil.size(), QSize(902, 642));
    EXPECT_FALSE(veil.isWindow());
    owner.show();
    veil.raise();
    veil.show();
    veil.close();
    EXPECT_FALSE(veil.isVisible());
    EXPECT_EQ(veil.size(), QSize(902, 642));
    EXPECT_EQ(veil.styleSheet(), ShadowWindow::gradientStyleSheet());
}
