// Draws the product mark at the sizes of a Windows program icon and packs them into one
// .ico file, each size stored as PNG data (the icon format of Windows Vista and later).
//
//   plotwise_iconpack --icon-font TTF --icon-codepoints FILE --out FILE

#include <QBuffer>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

#include "drawers.h"

namespace {

constexpr int kIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

void fail(const QString& message)
{
    std::fprintf(stderr, "iconpack: %s\n", qPrintable(message));
}

template <typename Number> void append(QByteArray& bytes, Number value)
{
    const Number little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// The icon file: a header, one directory entry for each image, then the images' data.
QByteArray iconFile(const QVector<QByteArray>& pngs, const QVector<int>& sizes)
{
    constexpr int kHeaderSize = 6;
    constexpr int kEntrySize = 16;
    QByteArray bytes;
    append<quint16>(bytes, 0); // reserved
    append<quint16>(bytes, 1); // an icon, not a cursor
    append<quint16>(bytes, quint16(pngs.size()));
    quint32 offset = quint32(kHeaderSize + kEntrySize * pngs.size());
    for (int i = 0; i < pngs.size(); ++i) {
        const auto side = quint8(sizes[i] >= 256 ? 0 : sizes[i]); // 0 stands for 256
        append<quint8>(bytes, side);
        append<quint8>(bytes, side);
        append<quint8>(bytes, 0);   // no palette
        append<quint8>(bytes, 0);   // reserved
        append<quint16>(bytes, 1);  // colour planes
        append<quint16>(bytes, 32); // bits per pixel
        append<quint32>(bytes, quint32(pngs[i].size()));
        append<quint32>(bytes, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        bytes += png;
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption fontOption("icon-font", "The icon font file.", "ttf");
    const QCommandLineOption codepointOption("icon-codepoints", "Icon names and code points.",
                                             "file");
    const QCommandLineOption outOption("out", "The .ico file to write.", "file");
    parser.addOptions({fontOption, codepointOption, outOption});
    parser.process(app);
    for (const auto& option : {fontOption, codepointOption, outOption}) {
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
    QVector<QByteArray> pngs;
    QVector<int> sizes;
    for (const int size : kIconSizes) {
        // The mark on the product's blue plate, as the program's own logo rows draw it.
        artwork::Image mark;
        mark.name = QStringLiteral("icon-%1.png").arg(size);
        mark.size = QSize(size, size);
        mark.kind = QStringLiteral("logo");
        mark.source = QStringLiteral("icon %1").arg(size);
        QImage drawn;
        if (!artwork::drawImage(kit, mark, &drawn, &error) || !artwork::hasContent(drawn)) {
            fail(error.isEmpty() ? QStringLiteral("the %1 px icon came out blank").arg(size)
                                 : error);
            return 1;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!drawn.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            fail(QStringLiteral("cannot encode the %1 px icon").arg(size));
            return 1;
        }
        pngs << png;
        sizes << size;
    }
    QSaveFile file(parser.value(outOption));
    if (!file.open(QIODevice::WriteOnly) || file.write(iconFile(pngs, sizes)) < 0 ||
        !file.commit()) {
        fail(QStringLiteral("cannot write %1").arg(parser.value(outOption)));
        return 1;
    }
    return 0;
}
