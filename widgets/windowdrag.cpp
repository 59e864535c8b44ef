#include "widgets/windowdrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void WindowDrag::press(const QWidget* window, const QPoint& globalCursor)
{
    dragging = true;
    dragOffset = globalCursor - window->pos();
}

void WindowDrag::move(QWidget* window, const QMouseEvent* event)
{
    if (!dragging || event->buttons() == Qt::NoButton)
        return;
    const int distance = useStartDistance ? QApplication::startDragDistance() : -1;
    const std::optional<QPoint> to = target(event->globalPos(), dragOffset, distance);
    if (!to)
        return;
    window->move(*to);
    dragOffset = event->globalPos() - window->pos();
}

std::optional<QPoint> WindowDrag::target(const QPoint& globalCursor, const QPoint& offset,
                                         int startDragDistance)
{
    const QPoint to = globalCursor - offset;
    if (startDragDistance >= 0 && to.manhattanLength() <= startDragDistance)
        return std::nullopt;
    return to;
}
