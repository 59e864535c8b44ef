#include <platform/screen.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::screen {

// Without a window system library the kernel's display connectors tell the current mode:
// the first line of "modes" of a connected output is the preferred one.
Size primarySize()
{
    std::error_code error;
    std::filesystem::directory_iterator outputs("/sys/class/drm", error);
    if (error)
        return {};
    for (const auto& output : outputs) {
        std::ifstream status(output.path() / "status");
        std::string state;
        if (!(status >> state) || state != "connected")
            continue;
        std::ifstream modes(output.path() / "modes");
        std::string mode;
        if (!std::getline(modes, mode))
            continue;
        Size size;
        if (std::sscanf(mode.c_str(), "%dx%d", &size.width, &size.height) == 2)
            return size;
    }
    return {};
}

} // namespace platform::screen
