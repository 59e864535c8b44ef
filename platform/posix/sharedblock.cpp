// The block is a file in the user's private runtime folder (a memory file system on most
// systems), mapped shared by every process that opens it; the lock is flock() on that file.

#include "platform/sharedblock.h"

#include "platform/engineslot.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string reason(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

SharedBlock::~SharedBlock()
{
    close();
}

SharedBlock::Result SharedBlock::open(const std::string& name, std::size_t size, Open how,
                                      std::string& error)
{
    close();
    const auto folder = engineslot::runtimeFolder(error);
    if (!folder)
        return Result::Refused;
    const std::string path = (*folder / name).string();
    // Never through a link, and never a file that someone else made.
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (how == Open::Create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        const bool missing = errno == ENOENT;
        error = reason("cannot open", path);
        return missing ? Result::Missing : Result::Refused;
    }
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
        error = "the block " + path + " is not this user's own";
        ::close(fd);
        return Result::Refused;
    }
    if (how == Open::Create) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error = reason("cannot size", path);
            ::close(fd);
            return Result::Refused;
        }
    } else if (info.st_size < static_cast<off_t>(size) || size == 0) {
        // Its maker has not sized it yet.
        error = "the block " + path + " is not ready";
        ::close(fd);
        return Result::Missing;
    }
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        error = reason("cannot map", path);
        ::close(fd);
        return Result::Refused;
    }
    m_handle = fd;
    m_data = static_cast<char*>(data);
    m_size = size;
    m_created = how == Open::Create;
    m_path = path;
    if (m_created && lock()) {
        std::memset(m_data, 0, m_size);
        unlock();
    }
    return Result::Opened;
}

void SharedBlock::close()
{
    if (m_data)
        ::munmap(m_data, m_size);
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
    m_data = nullptr;
    m_size = 0;
    m_handle = -1;
    m_created = false;
    m_path.clear();
}

bool SharedBlock::lock()
{
    if (m_handle < 0)
        return false;
    while (::flock(static_cast<int>(m_handle), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void SharedBlock::unlock()
{
    if (m_handle >= 0)
        ::flock(static_cast<int>(m_handle), LOCK_UN);
}

void SharedBlock::removeName()
{
    if (!m_created || m_handle < 0)
        return;
    struct stat ours
    {
    }, named{};
    if (::fstat(static_cast<int>(m_handle), &ours) == 0 && ::lstat(m_path.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino)
        ::unlink(m_path.c_str());
}

void SharedBlock::removeStale(const std::string& name)
{
    std::string error;
    if (const auto folder = engineslot::runtimeFolder(error))
        ::unlink((*folder / name).c_str());
}

} // namespace platform
