// Draws every image of the artwork tables at build time.
//
//   plotwise_artgen --tables DIR --images DIR --skin DIR --qrc FILE
//                   --icon-font TTF --icon-codepoints FILE
//
// Program images go below --images and are listed in the resource file --qrc under the
// prefix /images (with the icon font under /fonts); installer images go below --skin,
// listed one a line in "manifest.txt" there. Any unknown kind, glyph or font, and any
// image that came out blank, fails the run.

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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
    QStringList qrcEntries;
    QStringList skinEntries;
    int failures = 0;
    for (const artwork::Image& image : tables.images) {
        const bool skin = image.destination == artwork::Destination::InstallerSkin;
        const QString path = (skin ? skinDir : imagesDir).filePath(image.name);
        QDir().mkpath(QFileInfo(path).path());
        bool ok = false;
        if (image.name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            QVector<QImage> frames;
            int delay = 0;
            ok = artwork::drawAnimation(kit, image, &frames, &delay, &error);
            for (const QImage& frame : frames)
                ok = ok && artwork::hasContent(frame);
            if (ok)
                ok = artwork::writeGif(path, frames, delay,
                                       artwork::colourOption(image, "matte", Qt::white), &error);
        } else {
            QImage drawn;
            ok = artwork::drawImage(kit, image, &drawn, &error);
            if (ok && !artwork::hasContent(drawn)) {
                error = QStringLiteral("the image came out blank");
                ok = false;
            }
            if (ok && !drawn.save(path, "PNG")) {
                error = QStringLiteral("cannot write %1").arg(path);
                ok = false;
            }
            if (ok && artwork::hasHighDpiVariant(image)) {
                const QString name = artwork::highDpiName(image.name);
                const QString largePath = imagesDir.filePath(name);
                QImage large;
                ok = artwork::drawImage(kit, image, &large, &error, 2.0);
                if (ok && !large.save(largePath, "PNG")) {
                    error = QStringLiteral("cannot write %1").arg(largePath);
                    ok = false;
                }
                if (ok)
                    qrcEntries << QStringLiteral("    <file alias=\"%1\">%2</file>")
                                      .arg(xmlEscaped(name),
                                           xmlEscaped(qrcInfo.dir().relativeFilePath(largePath)));
            }
        }
        if (!ok) {
            fail(QStringLiteral("%1: %2: %3").arg(image.source, image.name, error));
            ++failures;
            continue;
        }
        if (skin)
            skinEntries << image.name;
        else
            qrcEntries << QStringLiteral("    <file alias=\"%1\">%2</file>")
                              .arg(xmlEscaped(image.name),
                                   xmlEscaped(qrcInfo.dir().relativeFilePath(path)));
    }
    if (failures > 0)
        return 1;

    const QString qrc =
        QStringLiteral(
            "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/images\">\n") +
        qrcEntries.join(QLatin1Char('\n')) +
        QStringLiteral("\n  </qresource>\n  <qresource prefix=\"/fonts\">\n"
                       "    <file alias=\"MaterialIcons-Regular.ttf\">%1</file>\n"
                       "  </qresource>\n</RCC>\n")
            .arg(xmlEscaped(QFileInfo(parser.value(fontOption)).absoluteFilePath()));
    if (!writeText(qrcInfo.filePath(), qrc) ||
        !writeText(skinDir.filePath(QStringLiteral("manifest.txt")),
                   skinEntries.join(QLatin1Char('\n')) + QLatin1Char('\n'))) {
        fail(QStringLiteral("cannot write the resource list"));
        return 1;
    }
    std::printf("artgen: %d program images (with the @2x ones), %d installer images\n",
                int(qrcEntries.size()), int(skinEntries.size()));
    return 0;
}
