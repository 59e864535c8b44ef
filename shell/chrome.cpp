#include "shell/chrome.h"

#include <algorithm>

namespace {

bool within(int value, int from, int to)
{
    return value >= from && value <= to;
}

} // namespace

ResizeZone resizeZoneAt(const QRect& window, const QPoint& point)
{
    const int l = window.left(), t = window.top(), r = window.right(), b = window.bottom();
    const int x = point.x(), y = point.y();
    const bool inLeft = within(x, l, l + kResizeBand);
    const bool inRight = within(x, r - kResizeBand, r);
    const bool inTop = within(y, t, t + kResizeBand);
    const bool inBottom = within(y, b - kResizeBand, b);

    // In a window so narrow that both side bands overlap, the right band decides everything
    // below the top-left corner.
    if (inLeft && (inTop || !inRight)) {
        if (inTop)
            return ResizeZone::TopLeft;
        return inBottom ? ResizeZone::BottomLeft : ResizeZone::Left;
    }
    if (inRight) {
        if (inBottom)
            return ResizeZone::BottomRight;
        return inTop ? ResizeZone::TopRight : ResizeZone::Right;
    }
    if (inTop)
        return ResizeZone::Top;
    return inBottom ? ResizeZone::Bottom : ResizeZone::None;
}

Qt::CursorShape cursorForZone(ResizeZone zone)
{
    switch (zone) {
    case ResizeZone::Top:
    case ResizeZone::Bottom:
        return Qt::SizeVerCursor;
    case ResizeZone::Left:
    case ResizeZone::Right:
        return Qt::SizeHorCursor;
    case ResizeZone::TopLeft:
    case ResizeZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizeZone::BottomLeft:
    case ResizeZone::TopRight:
        return Qt::SizeBDiagCursor;
    case ResizeZone::None:
        break;
    }
    return Qt::ArrowCursor;
}

QRect resizedGeometry(const QRect& window, ResizeZone zone, const QPoint& pointer,
                      const QSize& minimum)
{
    QRect rect = window;
    const int gx = pointer.x(), gy = pointer.y();
    auto moveTop = [&] {
        if (rect.bottom() - gy > minimum.height())
            rect.setTop(gy);
    };
    auto moveLeft = [&] {
        if (rect.right() - gx > minimum.width())
            rect.setLeft(gx);
    };
    auto moveBottom = [&] { rect.setBottom(gy - 1); };
    auto moveRight = [&] { rect.setRight(gx - 1); };

    switch (zone) {
    case ResizeZone::Top:
        moveTop();
        break;
    case ResizeZone::Bottom:
        moveBottom();
        break;
    case ResizeZone::Left:
        moveLeft();
        break;
    case ResizeZone::Right:
        moveRight();
        break;
    case ResizeZone::TopLeft:
        moveLeft();
        moveTop();
        break;
    case ResizeZone::BottomLeft:
        moveLeft();
        moveBottom();
        break;
    case ResizeZone::BottomRight:
        moveRight();
        moveBottom();
        break;
    case ResizeZone::TopRight:
        moveRight();
        moveTop();
        break;
    case ResizeZone::None:
        break;
    }
    return rect;
}

QPoint draggedPosition(const QPoint& pointer, const QPoint& offset)
{
    return {pointer.x() - offset.x(), std::max(0, pointer.y() - offset.y())};
}

QSize initialWindowSize(int availableWidth)
{
    const double width = availableWidth / 1.7;
    return {static_cast<int>(width), static_cast<int>(width / 1.57)};
}

QPoint centredPosition(const QSize& available, const QSize& window)
{
    return {(available.width() - window.width()) / 2, (available.height() - window.height()) / 2};
}
