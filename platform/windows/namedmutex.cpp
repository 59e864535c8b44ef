// A named kernel mutex in the session's namespace. The object exists while a handle to it is
// open, so a holder that ends in any way leaves nothing behind; existence is ownership.

#include "platform/namedmutex.h"

#include "win.h"

namespace platform {

NamedMutex::NamedMutex(std::string name) : m_name(std::move(name)) {}

NamedMutex::~NamedMutex()
{
    release();
}

bool NamedMutex::tryAcquire()
{
    if (held())
        return true;
    std::string objectName;
    for (char c : m_name)
        objectName += c == '\\' ? '_' : c; // a backslash would name a namespace
    HANDLE handle = ::CreateMutexW(nullptr, TRUE, win::widen(objectName).c_str());
    if (!handle)
        return false;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(handle);
        return false;
    }
    m_fd = win::handleToInt(handle);
    return true;
}

void NamedMutex::release()
{
    if (m_fd < 0)
        return;
    HANDLE handle = win::intToHandle(m_fd);
    ::ReleaseMutex(handle); // fails harmlessly when another thread took it
    ::CloseHandle(handle);
    m_fd = -1;
}

} // namespace platform
