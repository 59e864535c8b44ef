// Pictures from replies are decoded only once their size is known to fit.

#include "context/boundedreply.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray png(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A small PNG whose header claims `width` × `height` pixels, with a valid header checksum:
// a decoder that trusts it allocates the whole picture before finding the data short.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::black);
    QByteArray data = png(small);
    const auto put = [&data](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            data[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width); // IHDR data starts after the signature, length and type
    put(20, height);
    put(29,
        static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(data.constData()) + 12, 17)));
    return data;
}

} // namespace

TEST(DecodePicture, OnlyPicturesWithinTheBoundAreDecoded)
{
    QImage qr(330, 330, QImage::Format_RGB32);
    qr.fill(Qt::white);
    const QImage decoded = plotwise::replies::decodePicture(png(qr));
    EXPECT_EQ(decoded.size(), QSize(330, 330));

    const struct
    {
        const char* what;
        QByteArray data;
    } refused[] = {
        {"30000 x 30000", pngClaiming(30000, 30000)},
        {"one side too long", pngClaiming(2, plotwise::replies::kPictureSide + 1)},
        {"not a picture", QByteArray("<html>Not Found</html>")},
        {"empty", QByteArray()},
        {"too many bytes", QByteArray(plotwise::replies::kPictureBytes + 1, '\x89')},
    };
    for (const auto& entry : refused)
        EXPECT_TRUE(plotwise::replies::decodePicture(entry.data).isNull()) << entry.what;
    EXPECT_EQ(plotwise::replies::decodePicture(pngClaiming(2, 2)).size(), QSize(2, 2));
}
