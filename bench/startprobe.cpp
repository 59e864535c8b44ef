// bench_startprobe: how long a program takes from its start to a usable main window on an
// X display, for scripts/bench.
//
//   bench_startprobe <timeout s> <program> [<argument>...]
//
// Starts the program and watches the display's top-level windows. The main window is the
// first window of the program's process that is not a splash screen. Once it is mapped, the
// probe asks it to close, as a window manager passes on the user's close button: the window
// goes away once the program's event loop has taken up the events that wait for it, so that
// is when it has become usable. (Qt does not answer _NET_WM_PING.) Prints the times from the
// start to the program's first window (its splash screen), to the main window's mapping and
// to its answer, then ends the program.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t property, xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startprobe <timeout s> <program> [<argument>...]\n");
        return 2;
    }
    const auto timeout = std::chrono::seconds(std::atoi(argv[1]));
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench_startprobe: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = internAtom(connection, "_NET_WM_PID");
    const xcb_atom_t typeAtom = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t splashAtom = internAtom(connection, "_NET_WM_WINDOW_TYPE_SPLASH");
    const xcb_atom_t protocolsAtom = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteAtom = internAtom(connection, "WM_DELETE_WINDOW");
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        std::perror("bench_startprobe: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("bench_startprobe: fork");
        return 2;
    }

    std::optional<double> firstWindowMs, mappedMs, answeredMs;
    xcb_window_t mainWindow = XCB_WINDOW_NONE;
    const int fd = xcb_get_file_descriptor(connection);
    while (!answeredMs && Clock::now() - start < timeout) {
        xcb_generic_event_t* raw = xcb_poll_for_event(connection);
        if (!raw) {
            if (xcb_connection_has_error(connection))
                break;
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 50);
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "bench_startprobe: the program ended early\n");
                return 1;
            }
            continue;
        }
        Reply<xcb_generic_event_t> event(raw);
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && mainWindow == XCB_WINDOW_NONE) {
            const xcb_window_t window =
                reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window;
            const auto pid = cardinals(connection, window, pidAtom, XCB_ATOM_CARDINAL);
            if (pid.empty() || pid.front() != static_cast<uint32_t>(child))
                continue;
            if (!firstWindowMs)
                firstWindowMs = millisecondsSince(start);
            const auto kinds = cardinals(connection, window, typeAtom, XCB_ATOM_ATOM);
            if (std::find(kinds.begin(), kinds.end(), splashAtom) != kinds.end())
                continue;
            mappedMs = millisecondsSince(start);
            mainWindow = window;
            xcb_client_message_event_t request{};
            request.response_type = XCB_CLIENT_MESSAGE;
            request.format = 32;
            request.window = window;
            request.type = protocolsAtom;
            request.data.data32[0] = deleteAtom;
            request.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&request));
            xcb_flush(connection);
        } else if (type == XCB_UNMAP_NOTIFY && mainWindow != XCB_WINDOW_NONE &&
                   reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window == mainWindow) {
            answeredMs = millisecondsSince(start);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(connection);
    if (!answeredMs) {
        std::fprintf(stderr, "bench_startprobe: no usable window within the timeout\n");
        return 1;
    }
    std::printf("first_window_ms=%.0f mapped_ms=%.0f usable_ms=%.0f\n", *firstWindowMs, *mappedMs,
                *answeredMs);
    return 0;
}
