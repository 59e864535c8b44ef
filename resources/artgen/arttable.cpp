#include "arttable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace artwork {

namespace {

const QStringList kColumns = {"name",    "size",    "kind",       "glyph",
                              "caption", "options", "caption_en", "caption_ja"};
QString cell(const QStringList& cells, int index)
{
    if (index >= cells.size())
        return {};
    const QString value = cells.at(index).trimmed();
    return value == QLatin1String("-") ? QString() : value;
}

constexpr int kRequiredColumns = 3;
constexpr int kFirstTranslatedCaption = 6;

QString captionCell(const QStringList& cells, int index)
{
    return cell(cells, index).replace(QLatin1String("\\n"), QLatin1String("\n"));
}

} // namespace

const QStringList& captionLanguages()
{
    static const QStringList languages = {QStringLiteral("en"), QStringLiteral("ja")};
    return languages;
}

Image translated(const Image& image, const QString& language)
{
    Image result = image;
    result.caption = image.translatedCaptions.value(language, image.caption);
    return result;
}

bool hasHighDpiVariant(const Image& image)
{
    return image.destination == Destination::ProgramResources && image.frameCount == 1 &&
           image.name.endsWith(QLatin1String(".png")) && image.size.width() <= 300 &&
           image.size.height() <= 64;
}

QString highDpiName(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QLatin1String("@2x") + name.mid(dot);
}

QVector<NameExpansion> expandName(const QString& pattern, QString* error)
{
    const int open = pattern.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {{pattern, QStringLiteral("normal"), 0, 1}};
    const int close = pattern.indexOf(QLatin1Char('}'), open);
    if (close < 0 || pattern.indexOf(QLatin1Char('{'), open + 1) >= 0) {
        *error = QStringLiteral("name needs exactly one {...} group: %1").arg(pattern);
        return {};
    }
    const QString head = pattern.left(open);
    const QString tail = pattern.mid(close + 1);
    const QString group = pattern.mid(open + 1, close - open - 1);

    static const QRegularExpression range(QStringLiteral("^(\\d+)\\.\\.(\\d+)$"));
    const QRegularExpressionMatch match = range.match(group);
    QVector<NameExpansion> result;
    if (match.hasMatch()) {
        const int first = match.captured(1).toInt();
        const int last = match.captured(2).toInt();
        const int width = match.captured(1).size();
        if (last < first) {
            *error = QStringLiteral("empty frame range in %1").arg(pattern);
            return {};
        }
        const int count = last - first + 1;
        for (int n = first; n <= last; ++n)
            result.push_back(
                {head + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) + tail,
                 QStringLiteral("normal"), n - first, count});
        return result;
    }

    for (const QString& alternative : group.split(QLatin1Char('|'))) {
        const int colon = alternative.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0 || colon == alternative.size() - 1) {
            *error =
                QStringLiteral("alternative \"%1\" needs the form text:state").arg(alternative);
            return {};
        }
        result.push_back({head + alternative.left(colon) + tail, alternative.mid(colon + 1), 0, 1});
    }
    return result;
}

ParseResult parseTable(const QString& text, const QString& fileName, Destination destination)
{
    ParseResult result;
    static const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines.at(index);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("%1:%2").arg(fileName).arg(index + 1);
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < kRequiredColumns || cells.size() > kColumns.size()) {
            result.errors << QStringLiteral("%1: expected %2 to %3 tab-separated columns (%4)")
                                 .arg(where)
                                 .arg(kRequiredColumns)
                                 .arg(kColumns.size())
                                 .arg(kColumns.join(QLatin1String(", ")));
            continue;
        }
        const QRegularExpressionMatch size = sizePattern.match(cell(cells, 1));
        if (!size.hasMatch() || size.captured(1).toInt() == 0 || size.captured(2).toInt() == 0) {
            result.errors << QStringLiteral("%1: size must be WIDTHxHEIGHT").arg(where);
            continue;
        }
        QHash<QString, QString> options;
        bool optionsValid = true;
        for (const QString& option : cell(cells, 5).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int equals = option.indexOf(QLatin1Char('='));
            if (equals > 0) {
                options.insert(option.left(equals), option.mid(equals + 1));
            } else if (equals < 0) {
                options.insert(option, QStringLiteral("1"));
            } else {
                result.errors << QStringLiteral("%1: bad option \"%2\"").arg(where, option);
                optionsValid = false;
            }
        }
        QHash<QString, QString> translatedCaptions;
        for (int column = kFirstTranslatedCaption; column < kColumns.size(); ++column) {
            const QString text = captionCell(cells, column);
            if (!text.isEmpty())
                translatedCaptions.insert(captionLanguages().at(column - kFirstTranslatedCaption),
                                          text);
        }
        // A caption shown in one foreign language and not the other would leave that language
        // with the Chinese image; the installer's skin has no languages.
        QString translationError;
        if (!translatedCaptions.isEmpty()) {
            if (captionCell(cells, 4).isEmpty())
                translationError = QStringLiteral("translated captions need a caption");
            else if (translatedCaptions.size() != captionLanguages().size())
                translationError = QStringLiteral("give the caption in every language (%1)")
                                       .arg(captionLanguages().join(QLatin1String(", ")));
            else if (destination == Destination::InstallerSkin)
                translationError = QStringLiteral("installer images take no translated captions");
        }
        if (!translationError.isEmpty()) {
            result.errors << QStringLiteral("%1: %2").arg(where, translationError);
            continue;
        }
        QString error;
        const QVector<NameExpansion> names = expandName(cell(cells, 0), &error);
        if (!error.isEmpty() || !optionsValid) {
            if (!error.isEmpty())
                result.errors << QStringLiteral("%1: %2").arg(where, error);
            continue;
        }
        for (const NameExpansion& name : names) {
            Image image;
            image.name = name.name;
            image.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
            image.kind = cell(cells, 2);
            image.glyph = cell(cells, 3);
            image.caption = captionCell(cells, 4);
            image.translatedCaptions = translatedCaptions;
            // A single image may name its state outright ("state=hover").
            image.state =
                names.size() == 1 ? options.value(QStringLiteral("state"), name.state) : name.state;
            image.frame = name.frame;
            image.frameCount = name.frameCount;
            image.options = options;
            image.destination = destination;
            image.source = where;
            result.images.push_back(image);
        }
    }
    return result;
}

ParseResult readTables(const QString& folder)
{
    ParseResult all;
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        all.errors << QStringLiteral("no *.tsv tables in %1").arg(folder);
    QSet<QString> seen[2];
    for (const QString& fileName : files) {
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly)) {
            all.errors << QStringLiteral("cannot read %1").arg(file.fileName());
            continue;
        }
        const Destination destination = fileName.startsWith(QLatin1String("installer"))
                                            ? Destination::InstallerSkin
                                            : Destination::ProgramResources;
        ParseResult part = parseTable(QString::fromUtf8(file.readAll()), fileName, destination);
        all.errors << part.errors;
        for (const Image& image : part.images) {
            QSet<QString>& names = seen[destination == Destination::InstallerSkin ? 1 : 0];
            if (names.contains(image.name)) {
                all.errors << QStringLiteral("%1: %2 is already drawn by another row")
                                  .arg(image.source, image.name);
                continue;
            }
            names.insert(image.name);
            all.images.push_back(image);
        }
    }
    return all;
}

} // namespace artwork
