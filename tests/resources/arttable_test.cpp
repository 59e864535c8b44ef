#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "arttable.h"

using artwork::Destination;
using artwork::expandName;
using artwork::parseTable;

TEST(ArtTable, ExpandsStatesFramesAndPlainNames)
{
    struct Case
    {
        QString pattern;
        QStringList names;
        QStringList states;
    };
    const Case cases[] = {
        {"ico-qq.png", {"ico-qq.png"}, {"normal"}},
        {"btn-min-{01:normal|02:hover|03:pressed}.png",
         {"btn-min-01.png", "btn-min-02.png", "btn-min-03.png"},
         {"normal", "hover", "pressed"}},
        {"icon_{normal-gywm_01:normal|hover-gywm_02:hover}.png",
         {"icon_normal-gywm_01.png", "icon_hover-gywm_02.png"},
         {"normal", "hover"}},
        {"userlogin/{icon_ zddengl_01:unchecked|icon_xia2:checked}.png",
         {"userlogin/icon_ zddengl_01.png", "userlogin/icon_xia2.png"},
         {"unchecked", "checked"}},
        {"a/{008..011}.png",
         {"a/008.png", "a/009.png", "a/010.png", "a/011.png"},
         {"normal", "normal", "normal", "normal"}},
    };
    for (const Case& c : cases) {
        QString error;
        const auto expansion = expandName(c.pattern, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(c.pattern);
        QStringList names, states;
        for (const auto& entry : expansion) {
            names << entry.name;
            states << entry.state;
        }
        EXPECT_EQ(names, c.names) << qPrintable(c.pattern);
        EXPECT_EQ(states, c.states) << qPrintable(c.pattern);
    }
    QString error;
    const auto frames = expandName("s_{000..054}.png", &error);
    ASSERT_EQ(frames.size(), 55);
    EXPECT_EQ(frames.at(10).name, "s_010.png");
    EXPECT_EQ(frames.at(10).frame, 10);
    EXPECT_EQ(frames.at(10).frameCount, 55);
}

TEST(ArtTable, RejectsMalformedNames)
{
    for (const QString pattern : {"a{x:normal}{y:hover}.png", "a{x:normal.png", "a{9..3}.png",
                                  "a{x|y}.png", "a{:hover}.png"}) {
        QString error;
        EXPECT_TRUE(expandName(pattern, &error).isEmpty()) << qPrintable(pattern);
        EXPECT_FALSE(error.isEmpty()) << qPrintable(pattern);
    }
}

TEST(ArtTable, ParsesRowsAndReportsBadOnesWithTheirLine)
{
    const QString text =
        "# comment\n"
        "\n"
        "btn-{01:normal|02:hover}.png\t90x28\tbutton\tclose\t确 定\ttone=white bold\r\n"
        "bad.png\t90by28\tbutton\n"
        "few.png\t10x10\n"
        "zero.png\t0x10\ticon\n"
        "state.png\t5x5\tcheck\t-\t-\tstate=checked\n";
    const auto result = parseTable(text, "t.tsv", Destination::InstallerSkin);
    ASSERT_EQ(result.images.size(), 3);
    const auto& hover = result.images.at(1);
    EXPECT_EQ(hover.name, "btn-02.png");
    EXPECT_EQ(hover.size, QSize(90, 28));
    EXPECT_EQ(hover.kind, "button");
    EXPECT_EQ(hover.glyph, "close");
    EXPECT_EQ(hover.caption, "确 定");
    EXPECT_EQ(hover.state, "hover");
    EXPECT_EQ(hover.option("tone"), "white");
    EXPECT_EQ(hover.option("bold"), "1");
    EXPECT_EQ(hover.destination, Destination::InstallerSkin);
    EXPECT_EQ(hover.source, "t.tsv:3");
    EXPECT_EQ(result.images.at(2).state, "checked");
    EXPECT_TRUE(result.images.at(2).glyph.isEmpty());
    ASSERT_EQ(result.errors.size(), 3);
    EXPECT_TRUE(result.errors.at(0).startsWith("t.tsv:4:"));
    EXPECT_TRUE(result.errors.at(1).startsWith("t.tsv:5:"));
    EXPECT_TRUE(result.errors.at(2).startsWith("t.tsv:6:"));
}

TEST(ArtTable, CarriesTranslatedCaptionsOnlyWhenEveryLanguageHasOne)
{
    const QString text =
        "tab-{1:normal|2:hover}.png\t70x30\ttab\t-\t登录\\n注册\t-\tLog in\\nSign up\tログイン\n"
        "half.png\t70x30\ttab\t-\t登录\t-\tLog in\n"
        "blank.png\t70x30\ttab\t-\t-\t-\tLog in\tログイン\n";
    const auto program = parseTable(text, "t.tsv", Destination::ProgramResources);
    ASSERT_EQ(program.images.size(), 2);
    const auto& hover = program.images.at(1);
    EXPECT_EQ(hover.caption, "登录\n注册");
    EXPECT_EQ(artwork::translated(hover, "en").caption, "Log in\nSign up");
    EXPECT_EQ(artwork::translated(hover, "ja").caption, "ログイン");
    EXPECT_EQ(artwork::translated(hover, "ja").state, "hover");
    ASSERT_EQ(program.errors.size(), 2);
    EXPECT_TRUE(program.errors.at(0).startsWith("t.tsv:2:"));
    EXPECT_TRUE(program.errors.at(1).startsWith("t.tsv:3:"));

    // The installer's skin is drawn in one language only.
    const auto skin = parseTable(text.section('\n', 0, 0), "i.tsv", Destination::InstallerSkin);
    EXPECT_TRUE(skin.images.isEmpty());
    EXPECT_EQ(skin.errors.size(), 1);
}

TEST(ArtTable, RefusesANameDrawnTwiceAndSortsInstallerTables)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("a.tsv", "x.png\t4x4\tdot\n");
    write("b.tsv", "x.png\t8x8\tdot\n");
    write("installer.tsv", "x.png\t4x4\tdot\n");
    const auto result = artwork::readTables(dir.path());
    ASSERT_EQ(result.images.size(), 2);
    EXPECT_EQ(result.images.at(0).destination, Destination::ProgramResources);
    EXPECT_EQ(result.images.at(1).destination, Destination::InstallerSkin);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_TRUE(result.errors.first().startsWith("b.tsv:1:"));
}
