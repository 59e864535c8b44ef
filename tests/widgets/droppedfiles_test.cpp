#include "widgets/droppedfiles.h"
#include "widgets/elide.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(DroppedFiles, FoldersGiveTheirPlainFilesByNameIgnoringCase)
{
    QTemporaryDir temp;
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("plans")));
    const QDir plans(root.filePath(QStringLiteral("plans")));
    touch(plans.filePath(QStringLiteral("B.dxf")));
    touch(plans.filePath(QStringLiteral("a.dwg")));
    touch(plans.filePath(QStringLiteral(".hidden.dwg")));
    ASSERT_TRUE(plans.mkdir(QStringLiteral("sub")));
    touch(plans.filePath(QStringLiteral("sub/deep.dwg")));
    ASSERT_TRUE(QFile::link(plans.filePath(QStringLiteral("a.dwg")),
                            plans.filePath(QStringLiteral("link.dwg"))));
    touch(root.filePath(QStringLiteral("图纸 one.dwg")));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(root.filePath(QStringLiteral("图纸 one.dwg"))),
                  QUrl::fromLocalFile(plans.path()),
                  QUrl(QStringLiteral("https://example.invalid/x.dwg"))});
    EXPECT_EQ(droppedFiles(&mime),
              QStringList({QDir::toNativeSeparators(root.filePath(QStringLiteral("图纸 one.dwg"))),
                           QDir::toNativeSeparators(plans.filePath(QStringLiteral("a.dwg"))),
                           QDir::toNativeSeparators(plans.filePath(QStringLiteral("B.dxf")))}));
}

TEST(DroppedFiles, NothingFromADropWithoutUrlsOrAMissingFolder)
{
    QMimeData text;
    text.setText(QStringLiteral("/not/a/url.dwg"));
    EXPECT_TRUE(droppedFiles(&text).isEmpty());

    QStringList files{QStringLiteral("kept")};
    appendFolderFiles(QStringLiteral("/no/such/folder"), files);
    EXPECT_EQ(files, QStringList{QStringLiteral("kept")});
}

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
