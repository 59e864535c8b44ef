#pragma once
// Reading a 7z archive held in memory or in a file. Every file of the archive is unpacked
// when it is opened; finding and reading an item afterwards are lookups and copies.
// Names are UTF-8; folders are stored with "/" separators.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace sevenzip {

struct SkinArchive;
using Handle = SkinArchive*;

constexpr unsigned kOk = 0;
constexpr unsigned kFailed = 0x10000;

// A new handle, or null when the archive cannot be read. A file whose data is damaged ends
// the unpacking: it and every later file are missing, the files before it remain.
Handle Open7zMemory(const void* data, std::size_t size);
Handle Open7zFile(const std::filesystem::path& path);

// The archive index and unpacked size of the file `name`. Backslashes in the name count as
// "/", letter case is ignored; folders are never found.
unsigned Find7zItem(Handle archive, const char* name, int* index, std::uint64_t* size);

// Copies the whole content of the file with `index` into `destination`, which holds the
// size that Find7zItem reported.
unsigned Unzip7zItem(Handle archive, int index, void* destination);

unsigned Close7z(Handle archive);

} // namespace sevenzip
