#pragma once
// Facts about the desktop that windows are shown on.

#include <cstdint>
#include <optional>

namespace platform::desktop {

struct Point
{
    int x = 0;
    int y = 0;
};

// True when windows with per-pixel transparency are blended with what lies below them (a
// compositing desktop). Without it a translucent window shows black where it is clear.
bool composesTranslucentWindows();

// Where the top-left corner of the native window `window` (an X window id or an HWND) lies
// on the screen now, in device pixels, as the window system itself tells it. A toolkit's own
// record of the position can lag behind a window manager that places or frames the window
// after it was mapped. Nothing when the window system cannot be asked.
std::optional<Point> windowOrigin(std::uintptr_t window);

// True when `message`, a native message of the window system (an xcb event, a Windows MSG),
// tells that the native window `window` was mapped, reparented or moved: the moments after
// which windowOrigin() may answer anew.
bool isPlacementMessage(const void* message, std::uintptr_t window);

} // namespace platform::desktop
