#include "platform/viewerlink.h"

#include "platform/engineslot.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::viewerlink {
namespace {

constexpr std::size_t kLongestLine = 64 * 1024; // a title of 4095 UTF-16 units fits many times

std::string describe(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Only a process of the same user may speak for the viewer.
bool peerIsSameUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

bool writeAll(int descriptor, const std::string& data)
{
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t count =
            ::send(descriptor, data.data() + written, data.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

std::optional<std::filesystem::path> endpointPath(std::int64_t hostHandle, std::string& error)
{
    const auto folder = engineslot::runtimeFolder(error);
    if (!folder) {
        return std::nullopt;
    }
    return *folder / ("viewer-" + std::to_string(hostHandle) + ".sock");
}

std::unique_ptr<Host> Host::listen(std::int64_t hostHandle, std::string& error)
{
    const auto path = endpointPath(hostHandle, error);
    if (!path) {
        return nullptr;
    }
    sockaddr_un address{};
    if (!fillAddress(*path, address)) {
        error = "the viewer link path is too long: " + path->string();
        return nullptr;
    }
    std::unique_ptr<Host> host(new Host());
    host->listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    host->poller_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (host->listener_ < 0 || host->poller_ < 0) {
        error = describe("cannot open the viewer link");
        return nullptr;
    }
    // A window handle is unique while its window lives; a file left by an earlier one is stale.
    ::unlink(path->c_str());
    if (::bind(host->listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
            0 ||
        ::listen(host->listener_, 1) != 0) {
        error = describe("cannot listen for the viewer");
        return nullptr;
    }
    host->path_ = *path;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = host->listener_;
    if (::epoll_ctl(host->poller_, EPOLL_CTL_ADD, host->listener_, &event) != 0) {
        error = describe("cannot watch the viewer link");
        return nullptr;
    }
    return host;
}

Host::~Host()
{
    dropViewer();
    if (listener_ >= 0) {
        ::close(listener_);
    }
    if (poller_ >= 0) {
        ::close(poller_);
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

int Host::descriptor() const
{
    return poller_;
}

bool Host::connected() const
{
    return viewer_ >= 0;
}

const std::string& Host::windowText() const
{
    return title_;
}

void Host::dropViewer()
{
    if (viewer_ >= 0) {
        ::epoll_ctl(poller_, EPOLL_CTL_DEL, viewer_, nullptr);
        ::close(viewer_);
        viewer_ = -1;
    }
    buffer_.clear();
    viewerHandle_ = 0;
}

std::vector<Message> Host::receive()
{
    const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted >= 0) {
        if (!peerIsSameUser(accepted)) {
            ::close(accepted);
        } else {
            // A viewer started anew for this window replaces the one before it.
            dropViewer();
            viewer_ = accepted;
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP;
            event.data.fd = viewer_;
            ::epoll_ctl(poller_, EPOLL_CTL_ADD, viewer_, &event);
        }
    }
    if (viewer_ >= 0) {
        readAvailable(false, std::chrono::steady_clock::now());
    }
    std::vector<Message> messages;
    messages.swap(pending_);
    return messages;
}

bool Host::readAvailable(bool block, std::chrono::steady_clock::time_point deadline)
{
    char chunk[4096];
    for (;;) {
        if (block) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd waiting{viewer_, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return false;
            }
        }
        const ssize_t count = ::recv(viewer_, chunk, sizeof(chunk), 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        if (count <= 0) {
            dropViewer();
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(count));
        std::size_t end;
        while ((end = buffer_.find('\n')) != std::string::npos) {
            const std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            handleLine(line);
            if (viewer_ < 0) {
                return false;
            }
        }
        if (buffer_.size() > kLongestLine) {
            dropViewer(); // not a viewer speaking this protocol
            return false;
        }
        if (block) {
            return true; // the caller checks whether what it waits for has come
        }
    }
}

void Host::handleLine(const std::string& line)
{
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "notify") {
        Message message;
        if (words >> message.message >> message.wParam >> message.lParam &&
            message.message == kNotifyMessage) {
            if (message.lParam == 0) {
                viewerHandle_ = message.wParam;
            }
            pending_.push_back(message);
        }
    } else if (kind == "title") {
        std::string encoded;
        words >> encoded;
        if (auto text = decodeText(encoded)) {
            title_ = std::move(*text);
        }
    } else if (kind == "done") {
        std::uint64_t sequence = 0;
        if (words >> sequence) {
            lastDone_ = sequence;
        }
    }
}

bool Host::send(std::uint64_t viewerHandle, std::uint64_t wParam, std::int64_t lParam,
                std::chrono::milliseconds timeout)
{
    if (viewer_ < 0 || viewerHandle == 0 || viewerHandle != viewerHandle_) {
        return false;
    }
    const std::uint64_t sequence = ++sequence_;
    const std::string line = "command " + std::to_string(sequence) + " " +
                             std::to_string(kCommandMessage) + " " + std::to_string(wParam) + " " +
                             std::to_string(lParam) + "\n";
    if (!writeAll(viewer_, line)) {
        dropViewer();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (lastDone_ < sequence) {
        if (!readAvailable(true, deadline)) {
            return false;
        }
    }
    return true;
}

} // namespace platform::viewerlink
