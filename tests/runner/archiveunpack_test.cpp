#include "archive_fixture.h"
#include "runner/archiveunpack.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using runner::isSupportedArchive;
using runner::unpackArchive;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ArchiveUnpack, UnpacksFoldersAndChineseNames)
{
    QTemporaryDir dir;
    const QString pack = dir.filePath("fonts.7z");
    ASSERT_TRUE(write7z(pack, {{"simsun.ttc", "font data"},
                               {"fonts/宋体/说明.txt", "中文"},
                               {"./fonts/b.shx", QByteArray(200000, 'b')}}));
    ASSERT_TRUE(isSupportedArchive(pack));
    const QString target = dir.filePath("tools/");
    ASSERT_TRUE(unpackArchive(pack, target));
    EXPECT_EQ(readAll(dir.filePath("tools/simsun.ttc")), "font data");
    EXPECT_EQ(readAll(dir.filePath("tools/fonts/宋体/说明.txt")), "中文");
    EXPECT_EQ(QFileInfo(dir.filePath("tools/fonts/b.shx")).size(), 200000);
}

TEST(ArchiveUnpack, RefusesEntriesThatLeaveTheTarget)
{
    const std::vector<std::pair<const char*, std::vector<ArchiveItem>>> cases = {
        {"parent step", {{"ok.txt", "1"}, {"../escaped.txt", "x"}}},
        {"nested parent step", {{"a/../../escaped.txt", "x"}}},
        {"absolute name", {{"/tmp/escaped.txt", "x"}}},
        {"backslash parent step", {{"..\\escaped.txt", "x"}}},
        {"symbolic link", {{"link", "/etc", true}}},
    };
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString pack = dir.filePath("evil.7z");
        ASSERT_TRUE(write7z(pack, items));
        EXPECT_FALSE(unpackArchive(pack, dir.filePath("target/inner")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("target/escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped.txt")));
        EXPECT_FALSE(QFileInfo(dir.filePath("target/inner/link")).isSymLink());
    }
}

TEST(ArchiveUnpack, DamagedOrForeignFilesFail)
{
    QTemporaryDir dir;
    const QString pack = dir.filePath("pack.7z");
    QByteArray noise(300000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((static_cast<unsigned>(i) * 7919u) >> 3);
    ASSERT_TRUE(write7z(pack, {{"big.bin", noise}}));
    QByteArray bytes = readAll(pack);
    QFile truncated(dir.filePath("cut.7z"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(bytes.left(bytes.size() / 2));
    truncated.close();
    EXPECT_TRUE(isSupportedArchive(truncated.fileName()));
    EXPECT_FALSE(unpackArchive(truncated.fileName(), dir.filePath("out")));

    QFile text(dir.filePath("not.7z"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    EXPECT_FALSE(isSupportedArchive(text.fileName()));
    EXPECT_FALSE(isSupportedArchive(dir.filePath("missing.7z")));
}
