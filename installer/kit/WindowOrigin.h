#pragma once
// The true screen position of a top-level window, for what is placed beside it.

#include <QPoint>

class QWidget;

namespace kit {

// Where the top-left corner of the top-level `window` really lies on the screen. Qt's own
// record (geometry(), frameGeometry()) can be stale under an X11 window manager that frames
// and places the window after it was mapped, and then reads as the screen's corner; the
// window system is asked instead wherever it can be.
QPoint windowOrigin(const QWidget* window);

} // namespace kit
