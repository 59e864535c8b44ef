#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include "resources/artwork.h"

TEST(Fonts, MissingChineseUiFontsResolveToNoto)
{
    plotwise::installFonts();
    const QStringList installed = QFontDatabase().families();
    for (const QString family : {"微软雅黑", "Microsoft YaHei", "黑体", "SimHei"}) {
        if (installed.contains(family, Qt::CaseInsensitive))
            continue; // a real copy wins over the stand-in
        QFont font(family);
        font.setPixelSize(14);
        EXPECT_EQ(QFontInfo(font).family(), plotwise::cjkFallbackFamily()) << qPrintable(family);
        EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(0x8f6c))) // 转
            << qPrintable(family);
    }
}

TEST(Fonts, TheBundledIconFontLoads)
{
    const QString family = plotwise::loadIconFont();
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(plotwise::loadIconFont(), family);
    QFont font(family);
    font.setPixelSize(24);
    EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(0xe5cdu)); // "close"
}
