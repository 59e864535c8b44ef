#pragma once
// Unpacking the 7z packs that the program downloads (the font pack and the update pack).

#include <QString>

namespace runner {

// True when the file exists and carries the 7z signature.
bool isSupportedArchive(const QString& archive);

// Unpacks every entry of the archive below `targetDir`, creating folders as needed.
// Refuses the whole archive at the first entry that would land outside the target (an
// absolute name, a ".." step, a link) and at the first damaged entry. True only when every
// entry was written completely.
bool unpackArchive(const QString& archive, const QString& targetDir);

} // namespace runner
