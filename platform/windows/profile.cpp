// Locking and replacing profile files on Windows. Windows cannot rename over a file that a
// writer holds open, so writers do not lock the file itself: they take a named mutex derived
// from the file's full path (in the session's namespace), read the file, and rename a new file
// over it. A holder that dies abandons the mutex, and the next writer takes it over.

#include "profilestore.h"

#include "win.h"

#include <random>

namespace platform::profile::store {
namespace {

namespace fs = std::filesystem;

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

// The writers' mutex of one file. Paths compare without regard to case, so the name is made
// from the upper-cased full path; a backslash would name a namespace, and the name is bounded.
class WriterLock
{
public:
    explicit WriterLock(const fs::path& file)
    {
        std::error_code error;
        std::wstring path = fs::absolute(file, error).wstring();
        if (error)
            return;
        ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the UTF-16 units
        for (wchar_t unit : path) {
            hash ^= static_cast<std::uint16_t>(unit);
            hash *= 1099511628211ull;
        }
        const std::wstring name = L"Local\\PlotwiseProfile_" + std::to_wstring(hash);
        m_mutex.reset(::CreateMutexW(nullptr, FALSE, name.c_str()));
        if (!m_mutex.valid())
            return;
        const DWORD waited = ::WaitForSingleObject(m_mutex.get(), INFINITE);
        m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~WriterLock()
    {
        if (m_held)
            ::ReleaseMutex(m_mutex.get());
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool held() const { return m_held; }

private:
    win::Handle m_mutex;
    bool m_held = false;
};

// The file's content; a missing file is empty.
bool readAll(const fs::path& path, std::string& content)
{
    content.clear();
    win::Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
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
    const WriterLock lock(target);
    if (!lock.held())
        return false;
    std::string content;
    if (!readAll(target, content))
        return false;
    if (!edit(content))
        return true;
    return replaceFile(target, content);
}

} // namespace platform::profile::store
