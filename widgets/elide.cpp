#include "widgets/elide.h"

#include <QFontMetrics>

QString elideToWidth(const QFont& font, const QString& text, int maxWidth)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) < maxWidth)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, maxWidth);
}
