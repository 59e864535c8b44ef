#pragma once
// An exclusive lock on a file that several processes share (advisory: it binds only those
// who take it too). The lock ends with the object or with the process.

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace platform::filelock {

class FileLock
{
public:
    // Creates the file when it is missing and waits at most `wait` for the lock.
    FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_locked; }

private:
    std::intptr_t m_handle = -1;
    bool m_locked = false;
};

} // namespace platform::filelock
