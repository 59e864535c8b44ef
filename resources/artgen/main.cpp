// Draws every image of the artwork tables at build time.
//
//   plotwise_artgen --tables DIR --images DIR --skin DIR --qrc FILE
//                   --icon-font TTF --icon-codepoints FILE
//
// Program images go below --images and are listed in the resource file --qrc under the
// prefix /images (with the icon font under /fonts); a captioned image is drawn once more for
// each language of its translated captions, below --images/lang-<code>, and listed in a block
// of that language; installer images go below --skin,
// listed one a line in "manifest.txt" there. Any unknown kind, glyph or font, and any
// image that came out blank, fails the run.

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

#include "arttable.h"
#include "drawers.h"
#include "gifwriter.h"

namespace {

void fail(const QString& message)
{
    std::fprintf(stderr, "artgen: %s\n", qPrintable(message));
}

bool writeText(const QString& fileName, const QString& text)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption tablesOption("tables", "Folder of the *.tsv tables.", "dir");
    const QCommandLineOption imagesOption("images", "Output folder of program images.", "dir");
    const QCommandLineOption skinOption("skin", "Output folder of installer images.", "dir");
    const QCommandLineOption qrcOption("qrc", "Resource file to write.", "file");
    const QCommandLineOption fontOption("icon-font", "The icon font file.", "ttf");
    const QCommandLineOption codepointOption("icon-codepoints", "Icon names and code points.",
                                             "file");
    parser.addOptions(
        {tablesOption, imagesOption, skinOption, qrcOption, fontOption, codepointOption});
    parser.process(app);
    for (const auto& option :
         {tablesOption, imagesOption, skinOption, qrcOption, fontOption, codepointOption}) {
        if (!parser.isSet(option)) {
            fail(QStringLiteral("--%1 is required").arg(option.names().first()));
            return 2;
        }
    }

    artwork::Toolkit kit;
    QString error;
    if (!kit.load(parser.value(fontOption), parser.value(codepointOption), &error)) {
        fail(error);
        return 1;
    }
    for (const QString& glyph : artwork::illustrationGlyphs()) {
        if (!kit.hasGlyph(glyph)) {
            fail(QStringLiteral("the icon font has no glyph \"%1\"").arg(glyph));
            return 1;
        }
    }
    artwork::ParseResult tables = artwork::readTables(parser.value(tablesOption));
    for (const artwork::Image& image : tables.images) {
        for (auto it = image.options.cbegin(); it != image.options.cend(); ++it) {
            if (!artwork::knownOptions().contains(it.key()))
                tables.errors
                    << QStringLiteral("%1: unknown option \"%2\"").arg(image.source, it.key());
        }
    }
    tables.errors.removeDuplicates();
    for (const QString& message : tables.errors)
        fail(message);
    if (!tables.errors.isEmpty())
        return 1;

    const QDir imagesDir(parser.value(imagesOption));
    const QDir skinDir(parser.value(skinOption));
    const QFileInfo qrcInfo(parser.value(qrcOption));
    for (const QString& folder : {imagesDir.path(), skinDir.path(), qrcInfo.path()}) {
        if (!QDir().mkpath(folder)) {
            fail(QStringLiteral("cannot create %1").arg(folder));
            return 1;
        }
    }
    // The entries of each <qresource> block of /images: "" is the default (Chinese) block,
    // the others hold the drawings of captioned images in one more language each.
    QMap<QString, QStringList> qrcEntries;
    QStringList skinEntries;
    const auto listImage = [&](const QString& language, const QString& name, const QString& path) {
        qrcEntries[language] << QStringLiteral("    <file alias=\"%1\">%2</file>")
                                    .arg(xmlEscaped(name),
                                         xmlEscaped(qrcInfo.dir().relativeFilePath(path)));
    };
    // Draws `image` into `path`, and a program image's twice-sized variant beside it, listing
    // what it wrote in the resource block of `language`.
    const auto drawAndList = [&](const artwork::Image& image, const QString& language,
                                 const QString& path, QString* error) {
        QDir().mkpath(QFileInfo(path).path());
        const bool skin = image.destination == artwork::Destination::InstallerSkin;
        if (image.name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            QVector<QImage> frames;
            int delay = 0;
            bool ok = artwork::drawAnimation(kit, image, &frames, &delay, error);
            for (const QImage& frame : frames)
                ok = ok && artwork::hasContent(frame);
            if (!ok || !artwork::writeGif(path, frames, delay,
                                          artwork::colourOption(image, "matte", Qt::white), error))
                return false;
        } else {
            QImage drawn;
            if (!artwork::drawImage(kit, image, &drawn, error))
                return false;
            if (!artwork::hasContent(drawn)) {
                *error = QStringLiteral("the image came out blank");
                return false;
            }
            if (!drawn.save(path, "PNG")) {
                *error = QStringLiteral("cannot write %1").arg(path);
                return false;
            }
            if (artwork::hasHighDpiVariant(image)) {
                const QString name = artwork::highDpiName(image.name);
                const QString largePath =
                    QFileInfo(path).dir().filePath(QFileInfo(name).fileName());
                QImage large;
                if (!artwork::drawImage(kit, image, &large, error, 2.0))
                    return false;
                if (!large.save(largePath, "PNG")) {
                    *error = QStringLiteral("cannot write %1").arg(largePath);
                    return false;
                }
                listImage(language, name, largePath);
            }
        }
        if (skin)
            skinEntries << image.name;
        else
            listImage(language, image.name, path);
        return true;
    };

    int failures = 0;
    for (const artwork::Image& image : tables.images) {
        const bool skin = image.destination == artwork::Destination::InstallerSkin;
        bool ok = drawAndList(image, QString(), (skin ? skinDir : imagesDir).filePath(image.name),
                              &error);
        // Each language's drawings go to a folder of their own, under the same names.
        for (auto it = image.translatedCaptions.cbegin();
             ok && it != image.translatedCaptions.cend(); ++it)
            ok = drawAndList(
                artwork::translated(image, it.key()), it.key(),
                imagesDir.filePath(QStringLiteral("lang-%1/%2").arg(it.key(), image.name)), &error);
        if (!ok) {
            fail(QStringLiteral("%1: %2: %3").arg(image.source, image.name, error));
            ++failures;
        }
    }
    if (failures > 0)
        return 1;

    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n");
    int programImages = 0;
    for (auto it = qrcEntries.cbegin(); it != qrcEntries.cend(); ++it) {
        const QString language =
            it.key().isEmpty() ? QString() : QStringLiteral(" lang=\"%1\"").arg(it.key());
        qrc += QStringLiteral("  <qresource prefix=\"/images\"%1>\n").arg(language) +
               it.value().join(QLatin1Char('\n')) + QStringLiteral("\n  </qresource>\n");
        programImages += it.value().size();
    }
    qrc += QStringLiteral("  <qresource prefix=\"/fonts\">\n"
                          "    <file alias=\"MaterialIcons-Regular.ttf\">%1</file>\n"
                          "  </qresource>\n</RCC>\n")
               .arg(xmlEscaped(QFileInfo(parser.value(fontOption)).absoluteFilePath()));
    if (!writeText(qrcInfo.filePath(), qrc) ||
        !writeText(skinDir.filePath(QStringLiteral("manifest.txt")),
                   skinEntries.join(QLatin1Char('\n')) + QLatin1Char('\n'))) {
        fail(QStringLiteral("cannot write the resource list"));
        return 1;
    }
    std::printf("artgen: %d program images (with the @2x ones and the translated captions), "
                "%d installer images\n",
                programImages, int(skinEntries.size()));
    return 0;
}
