// Known folders on Windows, from the shell's folder identifiers.

#include "platform/folders.h"

#include "win.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace platform::folders {
namespace {

namespace fs = std::filesystem;

fs::path knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    fs::path folder;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

fs::path temporaryFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
    if (length == 0 || length > MAX_PATH)
        return {};
    fs::path folder(std::wstring(buffer, length));
    // GetTempPathW ends in a backslash; the platform's folders do not.
    return folder.has_filename() ? folder : folder.parent_path();
}

} // namespace

fs::path known(Known folder)
{
    fs::path path;
    switch (folder) {
    case Known::Home:
        path = knownFolder(FOLDERID_Profile);
        break;
    case Known::Desktop:
        path = knownFolder(FOLDERID_Desktop);
        break;
    case Known::Documents:
        path = knownFolder(FOLDERID_Documents);
        break;
    case Known::LocalAppData:
        path = knownFolder(FOLDERID_LocalAppData);
        break;
    case Known::RoamingAppData:
        path = knownFolder(FOLDERID_RoamingAppData);
        break;
    case Known::ProgramFiles:
        path = knownFolder(FOLDERID_UserProgramFiles);
        if (path.empty())
            path = known(Known::LocalAppData) / "Programs";
        break;
    case Known::Temp:
        path = temporaryFolder();
        break;
    }
    if (path.empty() && folder != Known::Home)
        path = known(Known::Home);
    if (path.empty())
        path = temporaryFolder();
    return path;
}

fs::path executablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

fs::path executableDir()
{
    return executablePath().parent_path();
}

} // namespace platform::folders
