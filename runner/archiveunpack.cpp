#include "runner/archiveunpack.h"

#include "common/archivefile.h"
#include "platform/entrynamelocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace runner {

namespace {

struct ArchiveCloser
{
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// The entry's name relative to the target with "/" separators, or nothing when the name
// would lead outside it.
std::optional<QString> safeRelativeName(const char* utf8Name)
{
    if (!utf8Name || !*utf8Name)
        return std::nullopt;
    QString name = QString::fromUtf8(utf8Name);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return std::nullopt;
    QStringList kept;
    for (const QString& step : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".."))
            return std::nullopt;
        if (step != QLatin1String("."))
            kept << step;
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

bool insideRoot(const QString& root, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() &&
           (canonical == root || canonical.startsWith(root + QLatin1Char('/')));
}

bool writeEntryData(archive* reader, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    char buffer[1 << 16];
    for (;;) {
        const la_ssize_t count = archive_read_data(reader, buffer, sizeof buffer);
        if (count < 0)
            return false; // damage shows only while the data is read
        if (count == 0)
            break;
        if (file.write(buffer, count) != count)
            return false;
    }
    return file.commit();
}

} // namespace

bool isSupportedArchive(const QString& archive)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(6) == QByteArray("7z\xBC\xAF\x27\x1C", 6);
}

bool unpackArchive(const QString& archivePath, const QString& targetDir)
{
    const platform::EntryNameLocale entryNames;
    if (!QDir().mkpath(targetDir))
        return false;
    const QString root = QFileInfo(targetDir).canonicalFilePath();

    std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
    archive_read_support_format_7zip(reader.get());
    if (archivefile::open(reader.get(), std::filesystem::path(archivePath.toStdU16String()),
                          1 << 16) != ARCHIVE_OK)
        return false;

    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            return true;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return false;
        const std::optional<QString> name = safeRelativeName(archive_entry_pathname_utf8(entry));
        if (!name || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return false;
        const QString path = root + QLatin1Char('/') + *name;
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            if (!QDir().mkpath(path) || !insideRoot(root, path))
                return false;
            break;
        case AE_IFREG: {
            const QString folder = QFileInfo(path).absolutePath();
            if (!QDir().mkpath(folder) || !insideRoot(root, folder))
                return false;
            if (QFileInfo(path).isSymLink() || !writeEntryData(reader.get(), path))
                return false;
            break;
        }
        default:
            return false; // links and devices have no place in a pack
        }
    }
}

} // namespace runner
