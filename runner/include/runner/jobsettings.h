#pragma once
// What a start of a row reads besides its own job: the stored options, the output folder and
// a stamp that no other output of this run carries.

#include "runner/commandlines.h"

#include <QDateTime>
#include <QString>

class ConvertSettings;

namespace runner {

// The option indexes of every kind, as stored.
StoredOptions readStoredOptions(const ConvertSettings& settings);

// The stored output folder; an empty or absent one is this user's desktop.
QString outputFolder(const ConvertSettings& settings);

// "yyyy-MM-dd-hh-mm-ss-zzz"
QString timeStamp(const QDateTime& moment);

// A stamp for the output of `inputFile` in `folder`: `stamp` itself unless this process has
// already named an output of the same name part in the same folder with it, else `stamp`
// followed by "-2", "-3" and so on. Two rows thus never share an output path, even when
// sources of the same name start within one millisecond. GUI thread only.
QString reserveStamp(const QString& folder, const QString& inputFile, const QString& stamp);

} // namespace runner
