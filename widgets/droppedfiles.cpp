#include "widgets/droppedfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

void appendFolderFiles(const QString& folder, QStringList& files)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        files << QDir::toNativeSeparators(entry.absoluteFilePath());
}

QStringList droppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        if (QFileInfo(path).isDir())
            appendFolderFiles(path, files);
        else
            files << QDir::toNativeSeparators(path);
    }
    return files;
}
