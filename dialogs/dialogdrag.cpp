#include "dialogs/dialogdrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void DialogDrag::press(const QWidget* window, const QPoint& globalCursor)
{
    dragging = true;
    dragOffset = globalCursor - window->pos();
}

void DialogDrag::move(QWidget* window, const QMouseEvent* event)
{
    if (!dragging || event->buttons() == Qt::NoButton)
        return;
    const std::optional<QPoint> target =
        dragTarget(event->globalPos(), dragOffset, QApplication::startDragDistance());
    if (!target)
        return;
    window->move(*target);
    dragOffset = event->globalPos() - window->pos();
}

std::optional<QPoint> DialogDrag::dragTarget(const QPoint& globalCursor, const QPoint& dragOffset,
                                             int startDragDistance)
{
    const QPoint target = globalCursor - dragOffset;
    if (target.manhattanLength() <= startDragDistance)
        return std::nullopt;
    return target;
}
