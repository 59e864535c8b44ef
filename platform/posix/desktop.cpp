#include "platform/desktop.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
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
    Cookie (*getGeometry)(void*, std::uint32_t) = nullptr;
    void* (*getGeometryReply)(void*, Cookie, void**) = nullptr;
    Cookie (*translateCoordinates)(void*, std::uint32_t, std::uint32_t, std::int16_t,
                                   std::int16_t) = nullptr;
    void* (*translateCoordinatesReply)(void*, Cookie, void**) = nullptr;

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
        getGeometry = reinterpret_cast<decltype(getGeometry)>(::dlsym(library, "xcb_get_geometry"));
        getGeometryReply = reinterpret_cast<decltype(getGeometryReply)>(
            ::dlsym(library, "xcb_get_geometry_reply"));
        translateCoordinates = reinterpret_cast<decltype(translateCoordinates)>(
            ::dlsym(library, "xcb_translate_coordinates"));
        translateCoordinatesReply = reinterpret_cast<decltype(translateCoordinatesReply)>(
            ::dlsym(library, "xcb_translate_coordinates_reply"));
        return connect && connectionHasError && disconnect && internAtom && internAtomReply &&
               getSelectionOwner && getSelectionOwnerReply && getGeometry && getGeometryReply &&
               translateCoordinates && translateCoordinatesReply;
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

struct GeometryReply
{
    std::uint8_t responseType, depth;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint32_t root;
    std::int16_t x, y;
    std::uint16_t width, height, borderWidth;
};
struct TranslateReply
{
    std::uint8_t responseType, sameScreen;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint32_t child;
    std::int16_t x, y;
};

// One connection for the whole run, opened on first use; nothing when there is no X display.
class X11Session
{
public:
    static X11Session& instance()
    {
        static X11Session session;
        return session;
    }
    Xcb& xcb() { return m_xcb; }
    void* connection() const { return m_connection; }

private:
    X11Session()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || !m_xcb.load())
            return;
        m_connection = m_xcb.connect(nullptr, nullptr);
        if (m_connection && m_xcb.connectionHasError(m_connection)) {
            m_xcb.disconnect(m_connection);
            m_connection = nullptr;
        }
    }
    ~X11Session()
    {
        if (m_connection)
            m_xcb.disconnect(m_connection);
    }

    Xcb m_xcb;
    void* m_connection = nullptr;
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

std::optional<Point> windowOrigin(std::uintptr_t window)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    X11Session& session = X11Session::instance();
    void* connection = session.connection();
    if (!connection || window == 0 || window > UINT32_MAX)
        return std::nullopt;
    Xcb& xcb = session.xcb();
    const auto id = static_cast<std::uint32_t>(window);
    // The window's own root, then its corner translated into it: this is the position after
    // any reparenting and moving by the window manager.
    // Errors come back here, not as events that nobody would read.
    void* error = nullptr;
    auto* geometry = static_cast<GeometryReply*>(
        xcb.getGeometryReply(connection, xcb.getGeometry(connection, id), &error));
    std::free(error);
    if (!geometry)
        return std::nullopt;
    const std::uint32_t root = geometry->root;
    std::free(geometry);
    error = nullptr;
    auto* translated = static_cast<TranslateReply*>(xcb.translateCoordinatesReply(
        connection, xcb.translateCoordinates(connection, id, root, 0, 0), &error));
    std::free(error);
    if (!translated)
        return std::nullopt;
    const Point origin{translated->x, translated->y};
    std::free(translated);
    return origin;
}

bool isPlacementMessage(const void* message, std::uintptr_t window)
{
    // The X events MapNotify (19), ReparentNotify (21) and ConfigureNotify (22), sent or
    // synthetic (the high bit), all name their window in the 32 bits at offset 8.
    if (!message)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(message);
    const int type = bytes[0] & 0x7F;
    if (type != 19 && type != 21 && type != 22)
        return false;
    std::uint32_t subject = 0;
    std::memcpy(&subject, bytes + 8, sizeof subject);
    return subject == window;
}

bool composesTranslucentWindows()
{
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        return true;
    if (const char* display = std::getenv("DISPLAY"); display && *display)
        return x11HasCompositor();
    return false;
}

} // namespace platform::desktop
