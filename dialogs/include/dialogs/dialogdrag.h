#pragma once
// Moving a frameless dialog by dragging its surface. Presses on its buttons are taken by the
// buttons and start no drag.

#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

class DialogDrag
{
public:
    void press(const QWidget* window, const QPoint& globalCursor);
    void move(QWidget* window, const QMouseEvent* event);
    void release() { dragging = false; }

    bool isDragging() const { return dragging; }

    // Where a drag step places the window: the cursor less the recorded offset. A target that
    // lies within the start-drag distance of the screen origin (measured as |x| + |y|) is
    // refused, and the window stays where it is.
    static std::optional<QPoint> dragTarget(const QPoint& globalCursor, const QPoint& dragOffset,
                                            int startDragDistance);

private:
    bool dragging = false;
    QPoint dragOffset; // cursor minus window position, recorded at the press and at every step
};
