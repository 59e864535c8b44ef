#pragma once
// Turning what the user drops or picks into a list of drawings to add.

#include <QString>
#include <QStringList>

class QMimeData;

// Appends the plain files of `folder` (no subfolders, no symbolic links, no hidden files),
// by name without regard to case, as absolute paths. A missing folder adds nothing.
void appendFolderFiles(const QString& folder, QStringList& files);

// The local paths of a drop, each folder replaced by its plain files. Empty when the drop
// carries no URLs.
QStringList droppedFiles(const QMimeData* mime);
