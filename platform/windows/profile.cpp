// Locking and replacing profile files on Windows. Byte-range locks are mandatory on Windows:
// a lock on the content would make readers fail while a writer works. Writers therefore lock
// one byte far beyond the end of any profile, which only other writers ask for. Every handle
// that a writer holds shares deletion, so that the replacement can rename over the file.

#include "profilestore.h"

#include "win.h"

#include <random>

namespace platform::profile::store {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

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

bool sameFile(HANDLE opened, const fs::path& path)
{
    win::Handle current(::CreateFileW(path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return current.valid() && ::GetFileInformationByHandle(opened, &a) &&
           ::GetFileInformationByHandle(current.get(), &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Opens the file and takes the writer lock. A writer that waited may hold the lock on a file
// that a rename has replaced meanwhile; it then starts again on the new one.
win::Handle lockCurrentFile(const fs::path& path)
{
    for (;;) {
        win::Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            return {};
        OVERLAPPED at{};
        at.OffsetHigh = kLockOffsetHigh;
        if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at))
            return {};
        if (sameFile(file.get(), path))
            return file;
    }
}

bool readAll(HANDLE file, std::string& content)
{
    content.clear();
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        content.append(buffer, got);
    }
}

bool writeAll(HANDLE file, const std::string& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        DWORD put = 0;
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1 << 20));
        if (!::WriteFile(file, content.data() + written, chunk, &put, nullptr) || put == 0)
            return false;
        written += put;
    }
    return true;
}

bool replaceFile(const fs::path& path, const std::string& content)
{
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(L".");
    std::random_device random;
    fs::path temporary;
    win::Handle file;
    for (int attempt = 0; attempt < 16 && !file.valid(); ++attempt) {
        temporary = dir / (L"." + path.filename().wstring() + L"." + std::to_wstring(random()));
        file.reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!file.valid())
        return false;
    const bool written = writeAll(file.get(), content) && ::FlushFileBuffers(file.get());
    file.reset();
    // A reader that has the file open without sharing deletion holds the rename up briefly.
    bool moved = false;
    for (int attempt = 0; written && !moved && attempt < 50; ++attempt) {
        moved = ::MoveFileExW(temporary.c_str(), path.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
        const DWORD error = ::GetLastError();
        if (!moved && error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            break;
        if (!moved)
            ::Sleep(10);
    }
    if (!moved)
        ::DeleteFileW(temporary.c_str());
    return moved;
}

} // namespace

bool rewrite(const fs::path& file, const std::function<bool(std::string& content)>& edit)
{
    const fs::path target = resolveTarget(file);
    const win::Handle locked = lockCurrentFile(target);
    if (!locked.valid())
        return false;
    std::string content;
    if (!readAll(locked.get(), content))
        return false;
    if (!edit(content))
        return true;
    return replaceFile(target, content);
}

} // namespace platform::profile::store
