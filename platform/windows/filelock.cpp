#include "platform/filelock.h"

#include "win.h"

namespace platform::filelock {

FileLock::FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait)
{
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    // LockFileEx waits without limit or not at all: for a bounded wait, try in short steps.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                         MAXDWORD, &whole)) {
            m_locked = true;
            return;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION ||
            std::chrono::steady_clock::now() >= deadline)
            return;
        ::Sleep(2);
    }
}

FileLock::~FileLock()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle)); // releases the lock
}

} // namespace platform::filelock
