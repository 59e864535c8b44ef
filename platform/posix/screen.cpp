#include <platform/screen.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>

namespace platform::screen {
namespace {

// The X display that the program runs on, asked through the X library when the system has
// one. It is loaded at run time, so that programs without a window need no X library to
// start, and it answers for whatever DISPLAY names, local or forwarded.
Size x11DisplaySize()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return {};
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {};
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultScreen = int (*)(void*);
    using ScreenExtent = int (*)(void*, int);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
    const auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(library, "XDefaultScreen"));
    const auto width = reinterpret_cast<ScreenExtent>(dlsym(library, "XDisplayWidth"));
    const auto height = reinterpret_cast<ScreenExtent>(dlsym(library, "XDisplayHeight"));
    Size size;
    if (open && close && defaultScreen && width && height) {
        if (void* connection = open(nullptr)) {
            const int screen = defaultScreen(connection);
            size = {width(connection, screen), height(connection, screen)};
            close(connection);
        }
    }
    dlclose(library);
    return size;
}

// Without a window system the kernel's display connectors tell the current mode: the first
// line of "modes" of a connected output is the preferred one.
Size connectorSize()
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

} // namespace

Size primarySize()
{
    const Size display = x11DisplaySize();
    if (display.width > 0 && display.height > 0)
        return display;
    return connectorSize();
}

} // namespace platform::screen
