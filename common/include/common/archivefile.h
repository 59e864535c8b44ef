#pragma once
// Opens an archive file for a libarchive reader by the system's own form of its name: the
// bytes of the name here, UTF-16 on Windows, where a narrow name would go through the ANSI
// code page and lose every character outside it.

#include <archive.h>

#include <cstddef>
#include <filesystem>

namespace archivefile {

inline int openNative(struct archive* reader, const char* path, std::size_t blockSize)
{
    return archive_read_open_filename(reader, path, blockSize);
}

inline int openNative(struct archive* reader, const wchar_t* path, std::size_t blockSize)
{
    return archive_read_open_filename_w(reader, path, blockSize);
}

inline int open(struct archive* reader, const std::filesystem::path& path,
                std::size_t blockSize = 16384)
{
    return openNative(reader, path.c_str(), blockSize);
}

} // namespace archivefile
