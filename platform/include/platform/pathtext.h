#pragma once
// Paths and the UTF-8 texts that this system keeps them in. A std::string turns into a
// std::filesystem::path (and a path into a std::string) in the narrow encoding of the C
// library: UTF-8 on Linux, but the ANSI code page on Windows, where a name in any other
// script comes out as question marks or as the wrong file. A path held as text crosses into
// std::filesystem, the streams or the C library through these two, never by conversion.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::pathtext {

inline std::filesystem::path fromUtf8(std::string_view text)
{
    return std::filesystem::u8path(text.begin(), text.end());
}

inline std::string toUtf8(const std::filesystem::path& path)
{
    return path.u8string();
}

} // namespace platform::pathtext
