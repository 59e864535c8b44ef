#pragma once

#include <QString>
#include <QStringList>

// Appends the files directly inside `folder` (no folders, no symbolic links) to `list`, as
// absolute paths sorted by name without regard to case. A folder that does not exist adds
// nothing.
void appendFolderFiles(const QString& folder, QStringList& list);

// The local paths of dropped URLs in drop order; a dropped folder contributes its files.
// A URL that is no local file gives an empty path.
class QMimeData;
QStringList collectDroppedFiles(const QMimeData& data);
