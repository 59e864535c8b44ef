#include "shell/chrome.h"

#include <gtest/gtest.h>

namespace {

// A window whose global rectangle runs from (100, 50) to (1095, 699): 996 × 650.
const QRect window(QPoint(100, 50), QSize(996, 650));

struct ZoneCase
{
    QPoint point;
    ResizeZone zone;
};

TEST(ResizeZone, BandsAreFivePixelsWideAndCornersWin)
{
    const ZoneCase cases[] = {
        {{104, 54}, ResizeZone::TopLeft}, // 4 inside both edges
        {{105, 55}, ResizeZone::None},    // 5 inside is no longer the border
        {{100, 300}, ResizeZone::Left},     {{104, 699}, ResizeZone::BottomLeft},
        {{1095, 50}, ResizeZone::TopRight}, {{1091, 695}, ResizeZone::BottomRight},
        {{1095, 300}, ResizeZone::Right},   {{500, 50}, ResizeZone::Top},
        {{500, 695}, ResizeZone::Bottom},   {{500, 694}, ResizeZone::None},
        {{99, 300}, ResizeZone::None}, // outside the window
    };
    for (const ZoneCase& c : cases)
        EXPECT_EQ(resizeZoneAt(window, c.point), c.zone) << c.point.x() << "," << c.point.y();
}

TEST(ResizeZone, OverlappingSideBandsLeaveTheRestToTheRightBand)
{
    const QRect narrow(QPoint(0, 0), QSize(6, 100));
    EXPECT_EQ(resizeZoneAt(narrow, {3, 2}), ResizeZone::TopLeft);
    EXPECT_EQ(resizeZoneAt(narrow, {3, 50}), ResizeZone::Right);
    EXPECT_EQ(resizeZoneAt(narrow, {3, 98}), ResizeZone::BottomRight);
}

TEST(ResizeZone, CursorsFollowTheEdgeDirection)
{
    EXPECT_EQ(cursorForZone(ResizeZone::Top), Qt::SizeVerCursor);
    EXPECT_EQ(cursorForZone(ResizeZone::Left), Qt::SizeHorCursor);
    EXPECT_EQ(cursorForZone(ResizeZone::TopLeft), Qt::SizeFDiagCursor);
    EXPECT_EQ(cursorForZone(ResizeZone::BottomLeft), Qt::SizeBDiagCursor);
    EXPECT_EQ(cursorForZone(ResizeZone::BottomRight), Qt::SizeFDiagCursor);
    EXPECT_EQ(cursorForZone(ResizeZone::TopRight), Qt::SizeBDiagCursor);
    EXPECT_EQ(cursorForZone(ResizeZone::None), Qt::ArrowCursor);
}

TEST(ResizedGeometry, RightAndBottomEdgesLandOnePixelBeforeThePointer)
{
    const QSize minimum(996, 650);
    const QRect grown = resizedGeometry(window, ResizeZone::BottomRight, {1300, 900}, minimum);
    EXPECT_EQ(grown.topLeft(), window.topLeft());
    EXPECT_EQ(grown.right(), 1299);
    EXPECT_EQ(grown.bottom(), 899);
}

TEST(ResizedGeometry, LeftAndTopEdgesStopAtTheMinimumSize)
{
    const QSize minimum(996, 650);
    const QRect bigger(QPoint(100, 50), QSize(1200, 800)); // right 1299, bottom 849
    QRect moved = resizedGeometry(bigger, ResizeZone::TopLeft, {200, 100}, minimum);
    EXPECT_EQ(moved.topLeft(), QPoint(200, 100));
    EXPECT_EQ(moved.bottomRight(), bigger.bottomRight());

    // 1299 - 303 = 996 is not more than the minimum width: the edge stays.
    moved = resizedGeometry(bigger, ResizeZone::Left, {303, 300}, minimum);
    EXPECT_EQ(moved, bigger);
    moved = resizedGeometry(bigger, ResizeZone::Top, {500, 199}, minimum); // 849 - 199 = 650
    EXPECT_EQ(moved, bigger);
}

TEST(DraggedPosition, NeverRisesAboveTheDesktop)
{
    EXPECT_EQ(draggedPosition({500, 400}, {20, 30}), QPoint(480, 370));
    EXPECT_EQ(draggedPosition({500, 10}, {20, 30}), QPoint(480, 0));
}

TEST(InitialWindowSize, IsAFractionOfTheScreen)
{
    EXPECT_EQ(initialWindowSize(1920), QSize(1129, 719));
    EXPECT_EQ(initialWindowSize(1366), QSize(803, 511));
    EXPECT_EQ(centredPosition({1920, 1040}, {1129, 719}), QPoint(395, 160));
}

} // namespace
