#include "platform/desktop.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace platform::desktop {
namespace {

// The few X protocol calls needed, looked up at run time so that the platform library does
// not depend on the X libraries.
struct Xcb
{
    void* library = nullptr;
    void* (*connect)(const char*, int*) = nullptr;
    int (*connectionHasError)(void*) = nullptr;
    void (*disconnect)(void*) = nullptr;
    struct Cookie
    {
        unsigned int sequence;
    };
    Cookie (*internAtom)(void*, std::uint8_t, std::uint16_t, const char*) = nullptr;
    void* (*internAtomReply)(void*, Cookie, void**) = nullptr;
    Cookie (*getSelectionOwner)(void*, std::uint32_t) = nullptr;
    void* (*getSelectionOwnerReply)(void*, Cookie, void**) = nullptr;

    bool load()
    {
        library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        connect = reinterpret_cast<decltype(connect)>(::dlsym(library, "xcb_connect"));
        connectionHasError = reinterpret_cast<decltype(connectionHasError)>(
            ::dlsym(library, "xcb_connection_has_error"));
        disconnect = reinterpret_cast<decltype(disconnect)>(::dlsym(library, "xcb_disconnect"));
        internAtom = reinterpret_cast<decltype(internAtom)>(::dlsym(library, "xcb_intern_atom"));
        internAtomReply =
            reinterpret_cast<decltype(internAtomReply)>(::dlsym(library, "xcb_intern_atom_reply"));
        getSelectionOwner = reinterpret_cast<decltype(getSelectionOwner)>(
            ::dlsym(library, "xcb_get_selection_owner"));
        getSelectionOwnerReply = reinterpret_cast<decltype(getSelectionOwnerReply)>(
            ::dlsym(library, "xcb_get_selection_owner_reply"));
        return connect && connectionHasError && disconnect && internAtom && internAtomReply &&
               getSelectionOwner && getSelectionOwnerReply;
    }
    ~Xcb()
    {
        if (library)
            ::dlclose(library);
    }
};

// Reply layouts of the X protocol: type, pad, sequence, length, then the value.
struct AtomReply
{
    std::uint8_t responseType, pad;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint32_t atom;
};
struct OwnerReply
{
    std::uint8_t responseType, pad;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint32_t owner;
};

bool x11HasCompositor()
{
    Xcb xcb;
    if (!xcb.load())
        return false;
    int screen = 0;
    void* connection = xcb.connect(nullptr, &screen);
    if (!connection || xcb.connectionHasError(connection)) {
        if (connection)
            xcb.disconnect(connection);
        return false;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    bool composited = false;
    auto* atom = static_cast<AtomReply*>(xcb.internAtomReply(
        connection,
        xcb.internAtom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (atom) {
        auto* owner = static_cast<OwnerReply*>(xcb.getSelectionOwnerReply(
            connection, xcb.getSelectionOwner(connection, atom->atom), nullptr));
        composited = owner && owner->owner != 0;
        std::free(owner);
        std::free(atom);
    }
    xcb.disconnect(connection);
    return composited;
}

} // namespace

bool composesTranslucentWindows()
{
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        return true;
    if (const char* display = std::getenv("DISPLAY"); display && *display)
        return x11HasCompositor();
    return false;
}

} // namespace platform::desktop
