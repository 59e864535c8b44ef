#pragma once
// Writes small 7z archives for the unpacking tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <utility>
#include <vector>

struct ArchiveItem
{
    QByteArray name; // UTF-8
    QByteArray data;
    bool symlink = false;
};

inline bool write7z(const QString& path, const std::vector<ArchiveItem>& items)
{
    archive* writer = archive_write_new();
    archive_write_set_format_7zip(writer);
    if (archive_write_open_filename(writer, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(writer);
        return false;
    }
    for (const ArchiveItem& item : items) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, item.name.constData());
        if (item.symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.data.constData());
            archive_entry_set_perm(entry, 0777);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, item.data.size());
        }
        archive_write_header(writer, entry);
        if (!item.symlink)
            archive_write_data(writer, item.data.constData(), item.data.size());
        archive_entry_free(entry);
    }
    const bool closed = archive_write_close(writer) == ARCHIVE_OK;
    archive_write_free(writer);
    return closed;
}
