#include "runner/jobsettings.h"

#include "options/convertsettings.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>

namespace runner {

StoredOptions readStoredOptions(const ConvertSettings& settings)
{
    StoredOptions stored;
    stored.fileExists = settings.fileExists();
    if (!stored.fileExists)
        return stored;
    auto read = [&](ConvertOption option) { return settings.storedIndex(option); };
    stored.versionFileType = read(ConvertOption::VersionFileType);
    stored.versionIndex = read(ConvertOption::VersionVersion);
    stored.dwgDxfVersion = read(ConvertOption::DwgDxfVersion);
    stored.pdfDpi = read(ConvertOption::PdfDpi);
    stored.pdfPageSize = read(ConvertOption::PdfPageSize);
    stored.pdfColorMode = read(ConvertOption::PdfColorMode);
    stored.pdfBackground = read(ConvertOption::PdfBackground);
    stored.imgDpi = read(ConvertOption::ImageDpi);
    stored.imgPageSize = read(ConvertOption::ImagePageSize);
    stored.imgType = read(ConvertOption::ImageType);
    stored.imgColorMode = read(ConvertOption::ImageColorMode);
    stored.imgBackground = read(ConvertOption::ImageBackground);
    stored.pdfToCadFileType = read(ConvertOption::PdfToCadFileType);
    stored.pdfToCadVersion = read(ConvertOption::PdfToCadVersion);
    return stored;
}

QString outputFolder(const ConvertSettings& settings)
{
    const QString stored = settings.text(ConvertText::OutputPath);
    if (!stored.trimmed().isEmpty())
        return QDir::toNativeSeparators(stored);
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString timeStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz"));
}

QString reserveStamp(const QString& folder, const QString& inputFile, const QString& stamp)
{
    static QSet<QString> named;
    const QString base = outputBase(folder, inputFile, QString());
    // Windows file names compare without regard to case; so do these.
    QString candidate = stamp;
    for (int suffix = 2; named.contains((base + candidate).toCaseFolded()); ++suffix)
        candidate = stamp + QLatin1Char('-') + QString::number(suffix);
    named.insert((base + candidate).toCaseFolded());
    return candidate;
}

} // namespace runner
