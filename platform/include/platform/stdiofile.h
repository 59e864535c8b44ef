#pragma once
// The C library's files, opened by path: Windows takes a narrow name in the ANSI code page,
// so a name of any other script opens only through the system's UTF-16 form of it.

#include <cstdio>
#include <filesystem>

namespace platform::stdiofile {

// std::fopen and std::freopen by path; the mode is the one of those ("rb", "ab+" ...).
std::FILE* open(const std::filesystem::path& path, const char* mode);
std::FILE* reopen(const std::filesystem::path& path, const char* mode, std::FILE* stream);

} // namespace platform::stdiofile
