#pragma once
// Facts about the desktop that windows are shown on.

namespace platform::desktop {

// True when windows with per-pixel transparency are blended with what lies below them (a
// compositing desktop). Without it a translucent window shows black where it is clear.
bool composesTranslucentWindows();

} // namespace platform::desktop
