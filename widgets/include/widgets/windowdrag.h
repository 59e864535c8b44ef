#pragma once
// Moving a frameless window by dragging its surface: a press records where the cursor holds
// the window, a move with a button held keeps that grip. Presses on the window's buttons are
// taken by the buttons and start no drag.

#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

class WindowDrag
{
public:
    // With `startDistance`, a move is carried out only when the window's new top-left corner
    // lies farther than the platform's start-drag distance (Manhattan length) from the screen
    // origin.
    explicit WindowDrag(bool startDistance = true) : useStartDistance(startDistance) {}

    void press(const QWidget* window, const QPoint& globalCursor);
    void move(QWidget* window, const QMouseEvent* event);
    void release() { dragging = false; }
    bool active() const { return dragging; }

    // Where the window goes for a cursor position, or nothing when it stays.
    static std::optional<QPoint> target(const QPoint& globalCursor, const QPoint& offset,
                                        int startDragDistance);

private:
    bool useStartDistance;
    bool dragging = false;
    QPoint dragOffset;
};
