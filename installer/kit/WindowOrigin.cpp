#include "WindowOrigin.h"

#include <platform/desktop.h>

#include <QGuiApplication>
#include <QWidget>

namespace kit {

QPoint windowOrigin(const QWidget* window)
{
    // Only the native window systems answer; the ids of others (offscreen, say) mean nothing
    // to them.
    static const bool native = QGuiApplication::platformName() == QLatin1String("xcb") ||
                               QGuiApplication::platformName() == QLatin1String("windows");
    if (native && window->internalWinId()) {
        if (const auto origin = platform::desktop::windowOrigin(window->internalWinId())) {
            const qreal ratio = window->devicePixelRatioF();
            return QPoint(qRound(origin->x / ratio), qRound(origin->y / ratio));
        }
    }
    return window->geometry().topLeft();
}

} // namespace kit
