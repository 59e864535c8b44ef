// The viewer link on Windows: real window messages. The viewer sends its notifications to the
// preview window itself; a subclass of that window, installed by listen() on the window's own
// thread, queues them and wakes the link's thread through a loopback socket pair, whose reading
// end is the descriptor that the event loop watches. Commands go to the viewer window with
// SendMessageTimeoutW, so a hung viewer holds the caller up for the timeout at most, and the
// title is read with GetWindowTextW, which never waits for the viewer.
//
// The subclass may be removed only on the window's thread. A closed link is therefore only
// marked; the subclass takes itself off at the window's next message (a WM_NULL is posted for
// that), or when the window is destroyed.

#include "platform/viewerlink.h"

#include "win.h"

#include <commctrl.h>
#include <winsock2.h>

#include <atomic>
#include <mutex>

namespace platform::viewerlink {
namespace {

constexpr UINT_PTR kSubclassId = 0x50574C4B; // any number unique among the window's subclasses
constexpr int kLongestTitle = 4096;

struct Link
{
    HWND host = nullptr;
    SOCKET wakeRead = INVALID_SOCKET;
    SOCKET wakeWrite = INVALID_SOCKET;
    std::atomic<bool> closed{false};
    std::mutex mutex; // guards what follows, shared between the window's and the link's thread
    std::vector<Message> pending;
    std::uint64_t viewerHandle = 0;

    ~Link()
    {
        if (wakeRead != INVALID_SOCKET)
            ::closesocket(wakeRead);
        if (wakeWrite != INVALID_SOCKET)
            ::closesocket(wakeWrite);
    }
};

bool startSockets()
{
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// A connected pair of loopback sockets. The accepted end is checked to be our own connection,
// since another process may connect to the listener in the meantime.
bool makeSocketPair(SOCKET& reading, SOCKET& writing)
{
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bool made = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                ::listen(listener, 1) == 0;
    writing = made ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    made = writing != INVALID_SOCKET &&
           ::connect(writing, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    sockaddr_in own{}, peer{};
    int ownLength = sizeof own, peerLength = sizeof peer;
    reading =
        made ? ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &peerLength) : INVALID_SOCKET;
    made = reading != INVALID_SOCKET &&
           ::getsockname(writing, reinterpret_cast<sockaddr*>(&own), &ownLength) == 0 &&
           own.sin_port == peer.sin_port && own.sin_addr.s_addr == peer.sin_addr.s_addr;
    ::closesocket(listener);
    u_long nonBlocking = 1;
    made = made && ::ioctlsocket(reading, FIONBIO, &nonBlocking) == 0 &&
           ::ioctlsocket(writing, FIONBIO, &nonBlocking) == 0;
    if (!made) {
        if (reading != INVALID_SOCKET)
            ::closesocket(reading);
        if (writing != INVALID_SOCKET)
            ::closesocket(writing);
        reading = writing = INVALID_SOCKET;
    }
    return made;
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR id, DWORD_PTR data)
{
    auto* holder = reinterpret_cast<std::shared_ptr<Link>*>(data);
    const std::shared_ptr<Link> link = *holder;
    if (message == kNotifyMessage && !link->closed) {
        {
            std::lock_guard<std::mutex> lock(link->mutex);
            // lParam 0 announces the viewer's window, whose handle wParam carries.
            if (lParam == 0)
                link->viewerHandle = static_cast<std::uint64_t>(wParam);
            link->pending.push_back({kNotifyMessage, static_cast<std::uint64_t>(wParam),
                                     static_cast<std::int64_t>(lParam)});
        }
        const char wake = 1;
        ::send(link->wakeWrite, &wake, 1, 0); // a full buffer already wakes the reader
        return 0;
    }
    if (message == WM_NCDESTROY || link->closed) {
        ::RemoveWindowSubclass(window, hostWindowProc, id);
        delete holder;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

std::string windowTitle(std::uint64_t handle)
{
    wchar_t text[kLongestTitle] = {};
    const int length = ::GetWindowTextW(reinterpret_cast<HWND>(handle), text, kLongestTitle);
    return win::narrow(std::wstring_view(text, static_cast<std::size_t>(std::max(length, 0))));
}

} // namespace

std::optional<std::filesystem::path> endpointPath(std::int64_t, std::string& error)
{
    error = "on Windows the viewer reaches the preview window through its window handle";
    return std::nullopt;
}

std::unique_ptr<Host> Host::listen(std::int64_t hostHandle, std::string& error)
{
    HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(hostHandle));
    if (!::IsWindow(window)) {
        error = "there is no window " + std::to_string(hostHandle) + " to link the viewer to";
        return nullptr;
    }
    auto link = std::make_shared<Link>();
    link->host = window;
    if (!startSockets() || !makeSocketPair(link->wakeRead, link->wakeWrite)) {
        error = "cannot open the viewer link: " +
                win::errorText(static_cast<DWORD>(::WSAGetLastError()));
        return nullptr;
    }
    auto* holder = new std::shared_ptr<Link>(link);
    if (!::SetWindowSubclass(window, hostWindowProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(holder))) {
        delete holder;
        error = "cannot watch the preview window's messages (listen on the window's own thread)";
        return nullptr;
    }
    std::unique_ptr<Host> host(new Host());
    host->poller_ = static_cast<int>(link->wakeRead);
    host->system_ = link;
    return host;
}

Host::~Host()
{
    if (auto link = std::static_pointer_cast<Link>(system_)) {
        link->closed = true;
        ::PostMessageW(link->host, WM_NULL, 0, 0); // lets the subclass take itself off
    }
}

int Host::descriptor() const
{
    return poller_;
}

bool Host::connected() const
{
    return viewerHandle_ != 0 && ::IsWindow(reinterpret_cast<HWND>(viewerHandle_));
}

const std::string& Host::windowText() const
{
    return title_;
}

void Host::dropViewer()
{
    viewerHandle_ = 0;
}

std::vector<Message> Host::receive()
{
    const auto link = std::static_pointer_cast<Link>(system_);
    char drained[256];
    while (::recv(link->wakeRead, drained, sizeof drained, 0) > 0) {
    }
    std::vector<Message> messages;
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        messages.swap(link->pending);
        viewerHandle_ = link->viewerHandle;
    }
    if (connected())
        title_ = windowTitle(viewerHandle_);
    return messages;
}

bool Host::send(std::uint64_t viewerHandle, std::uint64_t wParam, std::int64_t lParam,
                std::chrono::milliseconds timeout)
{
    {
        const auto link = std::static_pointer_cast<Link>(system_);
        std::lock_guard<std::mutex> lock(link->mutex);
        viewerHandle_ = link->viewerHandle;
    }
    if (viewerHandle == 0 || viewerHandle != viewerHandle_ || !connected())
        return false;
    HWND viewer = reinterpret_cast<HWND>(viewerHandle);
    ++sequence_;
    if (timeout.count() <= 0) {
        // Nobody waits: the command is queued and the viewer handles it when it can.
        ::PostMessageW(viewer, kCommandMessage, static_cast<WPARAM>(wParam),
                       static_cast<LPARAM>(lParam));
        return false;
    }
    DWORD_PTR result = 0;
    const bool answered =
        ::SendMessageTimeoutW(viewer, kCommandMessage, static_cast<WPARAM>(wParam),
                              static_cast<LPARAM>(lParam),
                              SMTO_NORMAL | SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                              static_cast<UINT>(timeout.count()), &result) != 0;
    title_ = windowTitle(viewerHandle);
    return answered;
}

} // namespace platform::viewerlink
