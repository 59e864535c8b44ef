#include "platform/diskspace.h"

#include "win.h"

#include <system_error>

namespace platform::diskspace {

std::optional<Space> query(const std::filesystem::path& path)
{
    std::filesystem::path existing = path;
    std::error_code error;
    // The system asks for a folder: a file counts by the folder that holds it.
    while (!existing.empty() && !std::filesystem::is_directory(existing, error)) {
        const std::filesystem::path parent = existing.parent_path();
        if (parent == existing)
            break;
        existing = parent;
    }
    if (existing.empty())
        return std::nullopt;
    ULARGE_INTEGER available{}, total{}, free{};
    if (!::GetDiskFreeSpaceExW(existing.c_str(), &available, &total, &free))
        return std::nullopt;
    return Space{available.QuadPart, total.QuadPart, free.QuadPart};
}

} // namespace platform::diskspace
