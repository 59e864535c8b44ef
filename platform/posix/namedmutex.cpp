#include "platform/namedmutex.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The mutex is a lock on a file in the user's runtime folder; the kernel drops the lock when
// the holder ends, so a killed holder leaves nothing behind that blocks the next one.
std::string lockFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const std::string folder = "/tmp/plotwise-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

} // namespace

NamedMutex::NamedMutex(std::string name) : m_name(std::move(name)) {}

NamedMutex::~NamedMutex()
{
    release();
}

bool NamedMutex::tryAcquire()
{
    if (held())
        return true;
    std::string fileName;
    for (char c : m_name)
        fileName += (c == '/' || c == '\\') ? '_' : c;
    const std::string path = lockFolder() + "/" + fileName + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void NamedMutex::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
