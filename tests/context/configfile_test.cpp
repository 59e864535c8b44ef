#include "configfile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConfigFileTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("config.ini")); }

    void put(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs the writer as a separate process, as the program's own start-up would write.
    void writeFromAnotherProcess(const char* what) const
    {
        QProcess writer;
        writer.start(QStringLiteral(CONFIGFILE_WRITER), {path(), QString::fromLatin1(what)});
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(writer.exitCode(), 0);
    }

    QTemporaryDir dir;
};

TEST_F(ConfigFileTest, MissingFileGivesEveryReaderItsDefault)
{
    const ConfigFile config(path());
    EXPECT_EQ(config.productType(), 0);
    EXPECT_EQ(config.productName(), QString());
    EXPECT_EQ(config.productNameEn(), QString());
    EXPECT_EQ(config.setupName(), QString());
    EXPECT_EQ(config.urlName(), QString());
    EXPECT_EQ(config.exeName(), QString());
    EXPECT_EQ(config.language(1), 1);
    EXPECT_EQ(config.language(0), 0);
    EXPECT_TRUE(config.isFirstRun());
    EXPECT_FALSE(config.closeToTray());

    ASSERT_TRUE(config.markFirstRunDone());
    EXPECT_FALSE(config.isFirstRun());
    EXPECT_EQ(ConfigFile(path()).firstRunState(), 102);
}

TEST_F(ConfigFileTest, ReadsValuesAsTheirConversionsGiveThem)
{
    put("[install]\r\nproducttype=18\r\n[CORE]\r\nLang=abc\r\n[state]\r\nfirst=101\r\n"
        "[setting]\r\nbclosetotrayicon=1\r\n");
    const ConfigFile config(path());
    EXPECT_EQ(config.productType(), 18);
    EXPECT_EQ(config.language(1), 0); // present but no number
    EXPECT_TRUE(config.isFirstRun());
    EXPECT_TRUE(config.closeToTray());

    const struct
    {
        const char* text;
        bool value;
    } booleans[] = {{"true", true},   {"TRUE", true},   {"1", true},  {"yes", true},
                    {"false", false}, {"False", false}, {"0", false}, {"", false}};
    for (const auto& b : booleans)
        EXPECT_EQ(settingsBool(QString::fromLatin1(b.text)), b.value) << b.text;
    EXPECT_EQ(settingsInt(QStringLiteral("17")), 17);
    EXPECT_EQ(settingsInt(QStringLiteral("x1")), 0);
}

// The setup package writes GB2312 names, one ending in 乗, whose second byte is a backslash,
// followed directly by further keys. Writes of state/first and the tray flag by another
// process must leave them readable, byte for byte.
TEST_F(ConfigFileTest, Gb2312NamesSurviveWritesByAnotherProcess)
{
    const QByteArray install = "[Install]\r\n"
                               "ProductType=3\r\n"
                               "ProductName=\xB2\xE2\xCA\xD4\xD7\xAA\xBB\xBB\x81\x5C\r\n"
                               "ProductNameEN=Plotwise Converter\r\n"
                               "SetupName=\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2\r\n"
                               "UrlName=plotwise\r\n"
                               "ExeName=Plotwise.exe\r\n";
    put(install + "[state]\r\nfirst=0\r\n");

    writeFromAnotherProcess("first");
    writeFromAnotherProcess("tray");

    const ConfigFile config(path());
    EXPECT_EQ(config.productName(), QString::fromUtf8("测试转换乗"));
    EXPECT_EQ(config.productNameEn(), QStringLiteral("Plotwise Converter"));
    EXPECT_EQ(config.setupName(), QString::fromUtf8("安装程序"));
    EXPECT_EQ(config.urlName(), QStringLiteral("plotwise"));
    EXPECT_EQ(config.exeName(), QStringLiteral("Plotwise.exe"));
    EXPECT_EQ(config.productType(), 3);
    EXPECT_FALSE(config.isFirstRun());
    EXPECT_TRUE(config.closeToTray());
    EXPECT_EQ(contents(),
              install + "[state]\r\nfirst=102\r\n[Setting]\r\nbCloseToTrayIcon=true\r\n");
}

} // namespace
