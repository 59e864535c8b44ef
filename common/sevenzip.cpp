#include "common/sevenzip.h"

#include "common/archivefile.h"
#include "platform/entrynamelocale.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sevenzip {

// One file of the archive, unpacked when the archive was opened.
struct SkinArchiveEntry
{
    std::string name;
    int index = 0;
    std::string bytes;
};

struct SkinArchive
{
    std::vector<SkinArchiveEntry> entries; // in archive order, folders left out
};

namespace {

Handle readAll(struct archive* reader)
{
    auto result = std::make_unique<SkinArchive>();
    archive_entry* entry = nullptr;
    int index = 0;
    for (;; ++index) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK) {
            if (index == 0) {
                archive_read_free(reader);
                return nullptr;
            }
            break;
        }
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const char* name = archive_entry_pathname_utf8(entry);
        if (!name)
            name = archive_entry_pathname(entry);
        SkinArchiveEntry item;
        item.name = name ? name : "";
        item.index = index;
        // Damage shows only while the data is read.
        bool intact = true;
        char block[16384];
        la_ssize_t got;
        while ((got = archive_read_data(reader, block, sizeof block)) > 0)
            item.bytes.append(block, static_cast<std::size_t>(got));
        if (got < 0)
            intact = false;
        if (!intact)
            break;
        result->entries.push_back(std::move(item));
    }
    archive_read_free(reader);
    return result.release();
}

struct archive* newReader()
{
    struct archive* reader = archive_read_new();
    if (reader)
        archive_read_support_format_7zip(reader);
    return reader;
}

bool sameName(const std::string& stored, const std::string& wanted)
{
    if (stored.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto a = static_cast<unsigned char>(stored[i]);
        const auto b = static_cast<unsigned char>(wanted[i]);
        if (a != b && (a >= 0x80 || b >= 0x80 || std::tolower(a) != std::tolower(b)))
            return false;
    }
    return true;
}

} // namespace

Handle Open7zMemory(const void* data, std::size_t size)
{
    if (!data)
        return nullptr;
    const platform::EntryNameLocale entryNames;
    struct archive* reader = newReader();
    if (!reader)
        return nullptr;
    if (archive_read_open_memory(reader, data, size) != ARCHIVE_OK) {
        archive_read_free(reader);
        return nullptr;
    }
    return readAll(reader);
}

Handle Open7zFile(const std::filesystem::path& path)
{
    const platform::EntryNameLocale entryNames;
    struct archive* reader = newReader();
    if (!reader)
        return nullptr;
    if (archivefile::open(reader, path) != ARCHIVE_OK) {
        archive_read_free(reader);
        return nullptr;
    }
    return readAll(reader);
}

unsigned Find7zItem(Handle archive, const char* name, int* index, std::uint64_t* size)
{
    if (!archive || !name)
        return kFailed;
    std::string wanted = name;
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    for (const SkinArchiveEntry& entry : archive->entries) {
        if (sameName(entry.name, wanted)) {
            if (index)
                *index = entry.index;
            if (size)
                *size = entry.bytes.size();
            return kOk;
        }
    }
    return kFailed;
}

unsigned Unzip7zItem(Handle archive, int index, void* destination)
{
    if (!archive)
        return kFailed;
    for (const SkinArchiveEntry& entry : archive->entries) {
        if (entry.index == index) {
            if (!entry.bytes.empty())
                std::memcpy(destination, entry.bytes.data(), entry.bytes.size());
            return kOk;
        }
    }
    return kFailed;
}

unsigned Close7z(Handle archive)
{
    if (!archive)
        return kFailed;
    delete archive;
    return kOk;
}

} // namespace sevenzip
