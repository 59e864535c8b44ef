#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QResource>
#include <QSet>

#include "arttable.h"

namespace {

const artwork::ParseResult& tables()
{
    static const artwork::ParseResult result = artwork::readTables(PLOTWISE_ARTWORK_TABLES);
    return result;
}

QString pathOf(const artwork::Image& image)
{
    return image.destination == artwork::Destination::InstallerSkin
               ? QDir(PLOTWISE_INSTALLER_ART_DIR).filePath(image.name)
               : QStringLiteral(":/images/") + image.name;
}

// Reads every frame of an image file (one for a PNG).
QVector<QImage> framesOf(const QString& path)
{
    QImageReader reader(path);
    QVector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        frames << frame;
        if (!reader.supportsAnimation())
            break;
    }
    return frames;
}

bool isFlat(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) != first)
                return false;
    return true;
}

// No test here calls plotwise::initArtwork(): linking the library alone must make the
// images available.
class Artwork : public ::testing::Test
{};

} // namespace

TEST_F(Artwork, TablesParseWithoutErrors)
{
    EXPECT_TRUE(tables().errors.isEmpty()) << qPrintable(tables().errors.join('\n'));
    EXPECT_GT(tables().images.size(), 300);
}

TEST_F(Artwork, EveryRowGaveAnImageOfItsSizeThatIsNotBlank)
{
    for (const artwork::Image& image : tables().images) {
        const QString path = pathOf(image);
        const QVector<QImage> frames = framesOf(path);
        ASSERT_FALSE(frames.isEmpty()) << qPrintable(image.source + " " + path);
        for (const QImage& frame : frames) {
            EXPECT_EQ(frame.size(), image.size) << qPrintable(image.source + " " + path);
            // Rules one pixel thin may be a single colour; nothing else may.
            if (image.size.width() > 1 && image.size.height() > 1) {
                EXPECT_FALSE(isFlat(frame)) << qPrintable(image.source + " " + path);
            }
        }
    }
}

TEST_F(Artwork, SmallImagesComeAtTwiceTheSizeForScaledScreens)
{
    int variants = 0;
    for (const artwork::Image& image : tables().images) {
        if (!artwork::hasHighDpiVariant(image))
            continue;
        const QString path = ":/images/" + artwork::highDpiName(image.name);
        const QImage large(path);
        EXPECT_EQ(large.size(), image.size * 2) << qPrintable(path);
        EXPECT_FALSE(isFlat(large)) << qPrintable(path);
        ++variants;
    }
    EXPECT_GT(variants, 200);
    EXPECT_EQ(artwork::highDpiName("guanbi .png"), "guanbi @2x.png");
    EXPECT_EQ(artwork::highDpiName("usercenter/icon_tc1.png"), "usercenter/icon_tc1@2x.png");
}

TEST_F(Artwork, TheResourcesHoldExactlyTheProgramImages)
{
    QSet<QString> expected;
    QSet<QString> expectedSkin;
    for (const artwork::Image& image : tables().images) {
        (image.destination == artwork::Destination::InstallerSkin ? expectedSkin : expected)
            << image.name;
        if (artwork::hasHighDpiVariant(image))
            expected << artwork::highDpiName(image.name);
    }

    QSet<QString> compiled;
    QDirIterator it(":/images", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        compiled << it.next().mid(int(qstrlen(":/images/")));
    EXPECT_EQ(compiled, expected);

    QFile manifest(QDir(PLOTWISE_INSTALLER_ART_DIR).filePath("manifest.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const QStringList listed =
        QString::fromUtf8(manifest.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), expectedSkin);
}

TEST_F(Artwork, StatesOfOneButtonLookDifferent)
{
    // Images expanded from one row are its states (or frames): each must differ from the
    // others, or hover and press would show no change.
    QMap<QString, QVector<artwork::Image>> rows;
    for (const artwork::Image& image : tables().images)
        if (image.frameCount == 1)
            rows[image.source] << image;
    int compared = 0;
    for (const auto& states : rows) {
        for (int i = 0; i < states.size(); ++i) {
            for (int j = i + 1; j < states.size(); ++j) {
                const QImage a = framesOf(pathOf(states[i])).value(0);
                const QImage b = framesOf(pathOf(states[j])).value(0);
                EXPECT_NE(a.convertToFormat(QImage::Format_ARGB32),
                          b.convertToFormat(QImage::Format_ARGB32))
                    << qPrintable(states[i].name + " and " + states[j].name);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(Artwork, SplashFramesAreFoundByTheirPatternAndMove)
{
    QVector<QImage> frames;
    for (int k = 0; k <= 54; ++k) {
        const QImage frame(
            QString(":/images/startanimate/CAD_BOOT_0%1.png").arg(k, 2, 10, QChar('0')));
        ASSERT_FALSE(frame.isNull()) << k;
        frames << frame;
    }
    EXPECT_FALSE(QFile::exists(":/images/startanimate/CAD_BOOT_055.png"));
    for (int k = 1; k < frames.size(); ++k)
        EXPECT_NE(frames[k - 1], frames[k]) << "frame " << k << " repeats the one before";
}

TEST_F(Artwork, AnimationsPlaySeveralDistinctFrames)
{
    for (const QString name :
         {"draftmere.gif", "installcadviewer.gif", "gif0808.gif", "cadload.gif", "upload.gif"}) {
        const QVector<QImage> frames = framesOf(":/images/" + name);
        ASSERT_GT(frames.size(), 8) << qPrintable(name);
        QSet<QByteArray> distinct;
        for (const QImage& frame : frames)
            distinct << QByteArray(reinterpret_cast<const char*>(frame.constBits()),
                                   int(frame.sizeInBytes()));
        EXPECT_GE(distinct.size(), frames.size() / 2) << qPrintable(name);
    }
    for (const QString pattern :
         {"res/mainWnd/installBtnAnimate/%1.png", "res/mainWnd/progressAnimate/%1.png"}) {
        const QImage first(QDir(PLOTWISE_INSTALLER_ART_DIR).filePath(pattern.arg("000")));
        const QImage later(QDir(PLOTWISE_INSTALLER_ART_DIR).filePath(pattern.arg("020")));
        EXPECT_NE(first, later) << qPrintable(pattern);
    }
}

TEST_F(Artwork, CaptionedImagesComeInEnglishAndJapaneseAtTheirSize)
{
    // The languages' drawings are compiled in under the same names; a QResource of the
    // language's locale finds them without changing the default locale. A row's caption must
    // show in some image of it (the splash fades its caption in over the later frames).
    static const QRegularExpression chineseText(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QMap<QString, QSet<QString>> rowsDiffering;
    for (const artwork::Image& image : tables().images) {
        if (image.destination != artwork::Destination::ProgramResources ||
            (!image.caption.contains(chineseText) && image.translatedCaptions.isEmpty()))
            continue;
        EXPECT_EQ(
            QSet<QString>(image.translatedCaptions.keyBegin(), image.translatedCaptions.keyEnd()),
            QSet<QString>({"en", "ja"}))
            << qPrintable(image.source);
        rowsDiffering[image.source];
        const QImage chinese = framesOf(pathOf(image)).value(0);
        for (const QString language : {"en", "ja"}) {
            const QResource resource(pathOf(image), QLocale(language));
            ASSERT_TRUE(resource.isValid()) << qPrintable(image.name + " " + language);
            const QImage drawn = QImage::fromData(resource.uncompressedData());
            EXPECT_EQ(drawn.size(), image.size) << qPrintable(image.name + " " + language);
            if (drawn.convertToFormat(QImage::Format_ARGB32) !=
                chinese.convertToFormat(QImage::Format_ARGB32))
                rowsDiffering[image.source] << language;
        }
    }
    EXPECT_GT(rowsDiffering.size(), 30);
    for (auto it = rowsDiffering.cbegin(); it != rowsDiffering.cend(); ++it)
        EXPECT_EQ(it.value(), QSet<QString>({"en", "ja"})) << qPrintable(it.key());
}
