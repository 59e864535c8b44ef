#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct GeneratorRun
{
    int exitCode = -1;
    QString errors;
};

// Runs the generator on one table file in a scratch folder.
GeneratorRun generate(const QTemporaryDir& dir, const QByteArray& table, const QString& tableName)
{
    QDir(dir.path()).mkpath("tables");
    QFile file(dir.filePath("tables/" + tableName));
    file.open(QIODevice::WriteOnly);
    file.write(table);
    file.close();
    QProcess process;
    process.start(PLOTWISE_ARTGEN,
                  {"--tables", dir.filePath("tables"), "--images", dir.filePath("images"), "--skin",
                   dir.filePath("skin"), "--qrc", dir.filePath("art.qrc"), "--icon-font",
                   PLOTWISE_ICON_FONT, "--icon-codepoints", PLOTWISE_ICON_CODEPOINTS});
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ArtGen, DrawsProgramAndSkinImagesAndListsThem)
{
    QTemporaryDir dir;
    const GeneratorRun program =
        generate(dir,
                 "btn-{01:normal|02:hover}.png\t90x28\tbutton\t-\t确定\t-\n"
                 "a/spin.gif\t40x40\t-\tloading\t-\tframes=4\n",
                 "shell.tsv");
    ASSERT_EQ(program.exitCode, 0) << qPrintable(program.errors);
    EXPECT_EQ(QImage(dir.filePath("images/btn-02.png")).size(), QSize(90, 28));
    QFile qrc(dir.filePath("art.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
    const QString listed = QString::fromUtf8(qrc.readAll());
    EXPECT_TRUE(listed.contains("alias=\"btn-01.png\""));
    EXPECT_TRUE(listed.contains("alias=\"a/spin.gif\""));
    EXPECT_TRUE(listed.contains("prefix=\"/fonts\""));

    QTemporaryDir skinDir;
    const GeneratorRun skin =
        generate(skinDir, "res/x/bg.png\t60x40\tpanel\t-\t-\tband=10\n", "installer.tsv");
    ASSERT_EQ(skin.exitCode, 0) << qPrintable(skin.errors);
    EXPECT_FALSE(QImage(skinDir.filePath("skin/res/x/bg.png")).isNull());
    QFile manifest(skinDir.filePath("skin/manifest.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_EQ(manifest.readAll(), "res/x/bg.png\n");
}

TEST(ArtGen, FailsTheBuildOnAMistakenRow)
{
    struct Case
    {
        QByteArray row;
        QString message;
    };
    const Case cases[] = {
        {"x.png\t10x10\tdot\t-\t-\ttnoe=white\n", "unknown option \"tnoe\""},
        {"x.png\t10x10\ticon\tno_such_glyph\n", "no glyph \"no_such_glyph\""},
        {"x.png\t10x10\tsparkle\n", "unknown kind \"sparkle\""},
        {"x.png\t10x10\tart\tno-such-picture\n", "unknown illustration"},
        {"x.png\t10x10\trule\n", "came out blank"},
        {"x.png\t10x10\tdot\nx.png\t12x12\tdot\n", "already drawn"},
        {"x.png\t10\tdot\n", "WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const GeneratorRun run = generate(dir, c.row, "t.tsv");
        EXPECT_NE(run.exitCode, 0) << c.row.constData();
        EXPECT_TRUE(run.errors.contains(c.message)) << qPrintable(run.errors);
    }
}
