#include "platform/diskspace.h"

#include <sys/statvfs.h>
#include <system_error>

namespace platform::diskspace {

std::optional<Space> query(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path existing = std::filesystem::absolute(path, error);
    if (error)
        return std::nullopt;
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path())
        existing = existing.parent_path();
    struct statvfs info
    {};
    if (::statvfs(existing.c_str(), &info) != 0)
        return std::nullopt;
    Space space;
    space.availableToUser = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    space.total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    space.free = static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize;
    return space;
}

} // namespace platform::diskspace
