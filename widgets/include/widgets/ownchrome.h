#pragma once
// Windows that draw their own title strip and borders.

class QWidget;

// Keeps the window manager's frame off `window`, which keeps its type (dialog, tool window)
// and its other hints. A window mask alone does not do that everywhere: an X11 window
// manager frames the masked window all the same.
void hideNativeFrame(QWidget* window);

// Whether soft shadows can be drawn around windows: only a compositing desktop blends a
// translucent window with what lies below it. Elsewhere its clear pixels show black, so a
// window draws no shadow there. Decided once per process.
bool desktopDrawsShadows();
