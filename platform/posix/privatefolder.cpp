#include "platform/privatefolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::privatefolder {
namespace {

namespace fs = std::filesystem;

// A folder itself (lstat: a link is none), owned by this user, closed to group and others.
bool isPrivateFolder(const fs::path& path, std::string* why)
{
    struct stat info
    {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (why)
            *why = "cannot look at " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const char* fault = !S_ISDIR(info.st_mode)       ? "is no folder"
                        : info.st_uid != ::geteuid() ? "belongs to another user"
                        : (info.st_mode & 077) != 0  ? "is open to other users"
                                                     : nullptr;
    if (fault && why)
        *why = path.string() + " " + fault;
    return !fault;
}

fs::path folderFor(const std::string& name)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && fs::path(runtime).is_absolute() && isPrivateFolder(runtime, nullptr))
        return fs::path(runtime) / name;
    const char* temporary = std::getenv("TMPDIR");
    const fs::path base =
        temporary && fs::path(temporary).is_absolute() ? fs::path(temporary) : fs::path("/tmp");
    return base / (name + "-" + std::to_string(::geteuid()));
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyContent(int from, int to)
{
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, block, got))
            return false;
    }
}

} // namespace

std::optional<fs::path> make(const std::string& name, std::string& error)
{
    const fs::path folder = folderFor(name);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!isPrivateFolder(folder, &error))
        return std::nullopt;
    return folder;
}

bool copyFresh(const fs::path& source, const fs::path& target)
{
    // An earlier copy goes first, so that a failure never leaves it to be taken for this one.
    // Removing a link removes the link, not what it points to.
    if (::unlink(target.c_str()) != 0 && errno != ENOENT)
        return false;
    Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        return false;
    Descriptor to(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (to.get() < 0)
        return false;
    if (!copyContent(from.get(), to.get()) || !to.close()) {
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

} // namespace platform::privatefolder
