#pragma once
// The link between a preview window and the page viewer that draws inside it. The viewer
// reports through one window message (its window handle, the page state), the preview
// window commands it through another and reads the viewer window's title text. Windows
// carries these as window messages; on Linux they travel over a local socket that only the
// same user can reach, one per preview window, named after that window's handle.
//
// Protocol, one line per message, UTF-8, each line ending in "\n":
//   viewer to preview window: "notify <message> <wParam> <lParam>"
//                             "title <text, %-encoded>"   (the viewer window's new title)
//                             "done <sequence>"           (a command has been handled)
//   preview window to viewer: "command <sequence> <message> <wParam> <lParam>"
// Numbers are decimal. The viewer connects to `endpointPath(host handle)`; the preview
// window ends the link by closing it, after which the viewer ends too.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::viewerlink {

inline constexpr std::uint32_t kNotifyMessage = 2024;  // WM_USER + 1000
inline constexpr std::uint32_t kCommandMessage = 2124; // WM_USER + 1100

struct Message
{
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

// Where the viewer of the window `hostHandle` connects, in the user's private runtime folder.
std::optional<std::filesystem::path> endpointPath(std::int64_t hostHandle, std::string& error);

// The preview window's end of the link.
class Host
{
public:
    // Starts listening for the viewer of the window `hostHandle`.
    static std::unique_ptr<Host> listen(std::int64_t hostHandle, std::string& error);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Becomes readable whenever `receive` has something to do; watch it from the event loop.
    int descriptor() const;

    // Without blocking: accepts the viewer, reads what it sent, and returns its notifications.
    std::vector<Message> receive();

    // Sends a command to the viewer window `viewerHandle` and waits until the viewer has
    // handled it, at most `timeout`. False when that window is not the connected viewer's,
    // the viewer is gone, or it did not answer in time: a hung viewer holds nobody up.
    bool send(std::uint64_t viewerHandle, std::uint64_t wParam, std::int64_t lParam,
              std::chrono::milliseconds timeout);

    // The viewer window's title text as last reported, UTF-8.
    const std::string& windowText() const;

    // Whether a viewer is connected now.
    bool connected() const;

private:
    Host() = default;
    bool readAvailable(bool block, std::chrono::steady_clock::time_point deadline);
    void handleLine(const std::string& line);
    void dropViewer();

    int listener_ = -1;
    int viewer_ = -1;
    int poller_ = -1;
    std::filesystem::path path_;
    std::string buffer_;
    std::string title_;
    std::vector<Message> pending_;
    std::uint64_t viewerHandle_ = 0;
    std::uint64_t lastDone_ = 0;
    std::uint64_t sequence_ = 0;
    std::shared_ptr<void> system_; // what the system's form of the link keeps besides
};

// Percent-encoding of the title text on the wire: every byte outside [A-Za-z0-9_.~-].
std::string encodeText(const std::string& text);
std::optional<std::string> decodeText(const std::string& encoded);

} // namespace platform::viewerlink
