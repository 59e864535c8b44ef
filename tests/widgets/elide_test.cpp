#include "widgets/elide.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(ElideToWidth, CutsTextsThatReachTheWidth)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString shortName = QStringLiteral("Li");
    ASSERT_LT(metrics.horizontalAdvance(shortName), 80);
    EXPECT_EQ(elideToWidth(font, shortName, 80), shortName);

    const QString longName = QStringLiteral("a very long nickname of somebody");
    const QString cut = elideToWidth(font, longName, 80);
    EXPECT_NE(cut, longName);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_LE(metrics.horizontalAdvance(cut), 80);
}

} // namespace
