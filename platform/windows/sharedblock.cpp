// The block is a file in the user's private runtime folder, mapped by every process that
// opens it; the lock is a byte-range lock on that file, which the system drops when its
// holder ends. Views of a mapping do not heed such locks, so the lock binds only those who
// take it, as it should.

#include "platform/sharedblock.h"

#include "platform/engineslot.h"
#include "platform/guid.h"
#include "win.h"

#include <cstring>

namespace platform {
namespace {

HANDLE asHandle(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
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
    const std::filesystem::path path = *folder / name;
    win::Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   how == Open::Create ? OPEN_ALWAYS : OPEN_EXISTING,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
    if (!file.valid()) {
        const DWORD code = ::GetLastError();
        error = "cannot open " + path.u8string() + ": " + win::errorText(code);
        // A block whose maker is ending is deleted once its last handle closes; until then
        // the system refuses to open it, which is as good as no block at all.
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_ACCESS_DENIED ? Result::Missing
                                                                           : Result::Refused;
    }
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length) || size == 0 ||
        (how == Open::Attach && static_cast<std::size_t>(length.QuadPart) < size)) {
        // Its maker has not sized it yet.
        error = "the block " + path.u8string() + " is not ready";
        return Result::Missing;
    }
    win::Handle mapping(::CreateFileMappingW(file.get(), nullptr, PAGE_READWRITE, 0,
                                             static_cast<DWORD>(size), nullptr));
    if (!mapping.valid()) {
        error = "cannot map " + path.u8string() + ": " + win::errorText(::GetLastError());
        return Result::Refused;
    }
    void* data = ::MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
    if (!data) {
        error = "cannot map " + path.u8string() + ": " + win::errorText(::GetLastError());
        return Result::Refused;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file.release());
    m_mapping = reinterpret_cast<std::intptr_t>(mapping.release());
    m_data = static_cast<char*>(data);
    m_size = size;
    m_created = how == Open::Create;
    m_path = path.u8string();
    if (m_created && lock()) {
        std::memset(m_data, 0, m_size);
        unlock();
    }
    return Result::Opened;
}

void SharedBlock::close()
{
    if (m_data)
        ::UnmapViewOfFile(m_data);
    if (m_mapping != -1)
        ::CloseHandle(asHandle(m_mapping));
    if (m_handle != -1)
        ::CloseHandle(asHandle(m_handle));
    m_data = nullptr;
    m_size = 0;
    m_mapping = -1;
    m_handle = -1;
    m_created = false;
    m_path.clear();
}

bool SharedBlock::lock()
{
    if (m_handle == -1)
        return false;
    OVERLAPPED first{};
    return ::LockFileEx(asHandle(m_handle), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &first) != FALSE;
}

void SharedBlock::unlock()
{
    if (m_handle == -1)
        return;
    OVERLAPPED first{};
    ::UnlockFileEx(asHandle(m_handle), 0, 1, 0, &first);
}

void SharedBlock::removeName()
{
    if (!m_created || m_handle == -1)
        return;
    // A deleted file that others still hold open keeps its name until the last of them
    // closes it, and some systems let a later opener find it there. Renamed first, it is
    // gone from the name at once; the file itself goes with its last handle.
    const std::wstring current = win::widen(m_path);
    const std::wstring gone =
        current + L"." + win::widen(guid::toString(guid::create())) + L".gone";
    if (::MoveFileExW(current.c_str(), gone.c_str(), MOVEFILE_REPLACE_EXISTING))
        ::DeleteFileW(gone.c_str());
    else
        ::DeleteFileW(current.c_str());
}

void SharedBlock::removeStale(const std::string& name)
{
    std::string error;
    if (const auto folder = engineslot::runtimeFolder(error))
        ::DeleteFileW((*folder / name).c_str());
}

} // namespace platform
