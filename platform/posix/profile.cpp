// Locking and replacing profile files on POSIX.

#include "profilestore.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::profile::store {
namespace {

namespace fs = std::filesystem;

bool readAll(int fd, std::string& content)
{
    content.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The path that a rewrite replaces: a symbolic link is followed, so that the link stays.
fs::path resolveTarget(const fs::path& file)
{
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        const fs::path target = fs::canonical(file, error);
        if (!error)
            return target;
    }
    return file;
}

// Opens the file and takes an exclusive advisory lock on it. Writers replace the file
// by rename, so a writer that waited for the lock may hold it on a file that is no longer
// the one at `path`; it then starts again on the new file. Every retry means that another
// writer finished, so the loop ends.
bool lockCurrentFile(const fs::path& path, FileDescriptor& locked)
{
    for (;;) {
        FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            return false;
        while (::flock(fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                return false;
        }
        struct stat opened
        {};
        struct stat current
        {};
        if (::fstat(fd.get(), &opened) != 0)
            return false;
        if (::stat(path.c_str(), &current) == 0 && current.st_dev == opened.st_dev &&
            current.st_ino == opened.st_ino) {
            locked.reset(fd.release());
            return true;
        }
    }
}

bool replaceFile(const fs::path& path, int lockedFd, const std::string& content)
{
    struct stat original
    {};
    if (::fstat(lockedFd, &original) != 0)
        return false;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor temp(::mkstemp(pattern.data()));
    if (temp.get() < 0)
        return false;
    const fs::path tempPath = pattern;
    const bool written = ::fchmod(temp.get(), original.st_mode & 07777) == 0 &&
                         writeAll(temp.get(), content) && ::fsync(temp.get()) == 0;
    temp.reset();
    if (!written || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable.
    FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0)
        ::fsync(dirFd.get());
    return true;
}

} // namespace

bool rewrite(const fs::path& file, const std::function<bool(std::string& content)>& edit)
{
    const fs::path target = resolveTarget(file);
    FileDescriptor locked;
    if (!lockCurrentFile(target, locked))
        return false;
    std::string content;
    if (!readAll(locked.get(), content))
        return false;
    const std::string original = content;
    if (!edit(content))
        return true;
    // A value written again as it stands leaves the file alone: replacing it costs a flush to
    // the disk, and programs write their whole record at every start.
    if (content == original)
        return true;
    return replaceFile(target, locked.get(), content);
}

} // namespace platform::profile::store
