#pragma once
// Moving a frameless window by dragging its surface: a press records the cursor's offset from
// the window's top-left corner, each move with a button held keeps that offset.

#include <QPoint>

class QMouseEvent;
class QWidget;

class FramelessDrag
{
public:
    void press(const QWidget* window, const QMouseEvent* event);
    void move(QWidget* window, const QMouseEvent* event);
    void release() { dragging = false; }

private:
    bool dragging = false;
    QPoint offset;
};
