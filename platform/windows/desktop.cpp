#include "platform/desktop.h"

#include "win.h"

namespace platform::desktop {

// Layered windows have blended their per-pixel alpha with what lies below them since
// Windows 2000, with or without the desktop window manager.
bool composesTranslucentWindows()
{
    return true;
}

std::optional<Point> windowOrigin(std::uintptr_t window)
{
    POINT origin{0, 0};
    if (!::ClientToScreen(reinterpret_cast<HWND>(window), &origin))
        return std::nullopt;
    return Point{origin.x, origin.y};
}

bool isPlacementMessage(const void* message, std::uintptr_t window)
{
    const auto* msg = static_cast<const MSG*>(message);
    return msg && msg->hwnd == reinterpret_cast<HWND>(window) &&
           (msg->message == WM_MOVE || msg->message == WM_WINDOWPOSCHANGED ||
            msg->message == WM_SHOWWINDOW);
}

} // namespace platform::desktop
