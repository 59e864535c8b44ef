#include "widgets/ownchrome.h"

#include "platform/desktop.h"

#include <QWidget>

void hideNativeFrame(QWidget* window)
{
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
}

bool desktopDrawsShadows()
{
    static const bool composited = platform::desktop::composesTranslucentWindows();
    return composited;
}
