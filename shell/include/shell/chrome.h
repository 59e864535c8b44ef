#pragma once
// Geometry rules of the frameless main window: where the pointer grabs an edge, how a drag
// on an edge changes the window, and where the window first appears.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// The part of the window's border under the pointer. Each band reaches 4 pixels into the
// window from its edge, inclusive.
enum class ResizeZone
{
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    BottomLeft,
    BottomRight,
    TopRight,
    None
};

inline constexpr int kResizeBand = 4;

// The zone of `point` for a window whose global rectangle is `window` (right and bottom are
// the last pixels inside, as QRect gives them).
ResizeZone resizeZoneAt(const QRect& window, const QPoint& point);

Qt::CursorShape cursorForZone(ResizeZone zone);

// The window rectangle after dragging the grabbed zone to `pointer`. A top or left edge stops
// where the window would become smaller than `minimum`; a right or bottom edge lands one pixel
// before the pointer.
QRect resizedGeometry(const QRect& window, ResizeZone zone, const QPoint& pointer,
                      const QSize& minimum);

// The top-left corner when dragging the window by a point `offset` inside it: it follows the
// pointer but never rises above the top of the desktop.
QPoint draggedPosition(const QPoint& pointer, const QPoint& offset);

// The first size of the main window for a screen whose available area is `availableWidth`
// wide: a 1.7th of it, with the window's own aspect of 1.57.
QSize initialWindowSize(int availableWidth);

// The position that centres `window` in an available area of `available`, measured from the
// desktop's origin.
QPoint centredPosition(const QSize& available, const QSize& window);
