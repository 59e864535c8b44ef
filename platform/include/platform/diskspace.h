#pragma once
// Free space of the volume that holds a path.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform::diskspace {

struct Space
{
    std::uint64_t availableToUser = 0; // what the calling user may still write
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};

// The space of the volume that holds `path`, or of its nearest folder that exists, since a
// folder that is about to be made lies on the volume of its parent. Nothing on failure.
std::optional<Space> query(const std::filesystem::path& path);

} // namespace platform::diskspace
