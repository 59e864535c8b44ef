#pragma once
// Helpers shared by the Windows sources: text conversion between the UTF-8 of the platform
// interface and the UTF-16 of the system, and owners for the system's handles.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The SHA-256 digest of `bytes`, 32 bytes; empty when the system's hash is not available.
std::string sha256(std::string_view bytes);

// The system's text for an error code, without its trailing line break.
std::string errorText(DWORD code);

// Closes a kernel handle when it goes; null and INVALID_HANDLE_VALUE hold nothing.
class Handle
{
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : m_handle(other.release()) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~Handle() { reset(); }

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release()
    {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    void reset(HANDLE handle = nullptr)
    {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle = nullptr;
};

// Kernel handles carry 32 significant bits on 64-bit Windows too (the system guarantees it,
// so that 32- and 64-bit processes can share them), so the interface keeps them in an int.
inline int handleToInt(HANDLE handle)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}
inline HANDLE intToHandle(int value)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

// Calls CoInitializeEx for the calling thread when it has no apartment yet, and balances the
// call when it goes. A thread that already has an apartment of either kind keeps it.
class ComScope
{
public:
    ComScope();
    ~ComScope();
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_initialized = false;
};

} // namespace platform::win
