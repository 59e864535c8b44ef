#pragma once

// The artwork table: one row per image (or per family of images) that the build draws.
// Rows live in tab-separated files under resources/artwork/, one file per area.

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace artwork {

// Where a drawn image goes: compiled into the main program's resources under :/images/,
// or into the installer's skin folder.
enum class Destination
{
    ProgramResources,
    InstallerSkin,
};

// One image after the expansion of a row's name: a button row with three states gives
// three images, a frame sequence one image per frame.
struct Image
{
    QString name;                               // path below :/images/ or below the skin folder
    QSize size;                                 // pixels
    QString kind;                               // the drawer
    QString glyph;                              // icon glyph or illustration id, may be empty
    QString caption;                            // text drawn into the image, may be empty
    QHash<QString, QString> translatedCaptions; // the caption per language code ("en", "ja")
    QString state;                   // normal, hover, pressed, disabled, selected, checked, ...
    int frame = 0;                   // frame number within a sequence, 0 otherwise
    int frameCount = 1;              // frames in the sequence the image belongs to
    QHash<QString, QString> options; // colours and drawing options, "key=value" in the table
    Destination destination = Destination::ProgramResources;
    QString source; // "file:line" of the row, for messages

    QString option(const QString& key, const QString& fallback = {}) const
    {
        return options.value(key, fallback);
    }
};

// The languages besides Chinese whose captions a captioned program image carries: each gets
// its own drawing of the image, which Qt's resource lookup picks by the default locale.
const QStringList& captionLanguages();

// The image as drawn for `language`: the same row with that language's caption.
Image translated(const Image& image, const QString& language);

struct ParseResult
{
    QVector<Image> images;
    QStringList errors;
};

// Small program images (buttons, icons) also come at twice the size under "name@2x.png",
// which Qt picks on screens scaled to 1.5 and more. Backgrounds, large pictures and frame
// sequences scale up well enough and would only swell the program.
bool hasHighDpiVariant(const Image& image);
QString highDpiName(const QString& name);

// Expands a name pattern into (name, state, frame, count) entries.
//   "btn-min-{01:normal|02:hover|03:pressed}.png"  three states
//   "startanimate/CAD_BOOT_{000..054}.png"          a 55-frame sequence
//   "ico-qq.png"                                    one image in state "normal"
struct NameExpansion
{
    QString name;
    QString state;
    int frame = 0;
    int frameCount = 1;
};
QVector<NameExpansion> expandName(const QString& pattern, QString* error);

// Parses one table file's text. Lines starting with '#' and blank lines are skipped.
ParseResult parseTable(const QString& text, const QString& fileName, Destination destination);

// Reads every *.tsv file of a folder, in name order. Files whose name starts with
// "installer" describe the installer's skin, all others the program's resources.
ParseResult readTables(const QString& folder);

} // namespace artwork
