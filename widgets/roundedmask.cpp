#include "widgets/roundedmask.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>

void applyRoundedMask(QWidget* window, int radius)
{
    applyRoundedMask(window, window->rect(), radius);
}

void applyRoundedMask(QWidget* window, const QRect& area, int radius)
{
    QBitmap mask(window->size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(area, radius, radius, Qt::AbsoluteSize);
    painter.end();
    window->setMask(mask);
}
