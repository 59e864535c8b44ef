#include "jobs/framelessdrag.h"

#include <QMouseEvent>
#include <QWidget>

void FramelessDrag::press(const QWidget* window, const QMouseEvent* event)
{
    dragging = true;
    offset = event->globalPos() - window->pos();
}

void FramelessDrag::move(QWidget* window, const QMouseEvent* event)
{
    if (!dragging || event->buttons() == Qt::NoButton)
        return;
    window->move(event->globalPos() - offset);
    offset = event->globalPos() - window->pos();
}
