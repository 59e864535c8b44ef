#include "platform/desktop.h"

namespace platform::desktop {

// Layered windows have blended their per-pixel alpha with what lies below them since
// Windows 2000, with or without the desktop window manager.
bool composesTranslucentWindows()
{
    return true;
}

} // namespace platform::desktop
