#pragma once
// The primary screen of the display the program runs on, for programs that have no window
// system library of their own.

namespace platform::screen {

struct Size
{
    int width = 0;
    int height = 0;
};

// The pixel size of the primary screen's current mode; 0 x 0 when none can be found.
Size primarySize();

} // namespace platform::screen
