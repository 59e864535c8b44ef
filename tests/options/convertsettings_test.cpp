#include "convertsettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class ConvertSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A home of its own: the desktop folder and the protection key live there.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", dir.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    QString path() const { return dir.filePath(QStringLiteral("convert.ini")); }
    ConvertSettings settings() const { return ConvertSettings(path()); }

    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What is stored, read as any QSettings reader of the file would.
    QStringList storedKeys() const { return QSettings(path(), QSettings::IniFormat).allKeys(); }
    QVariant stored(const QString& key) const
    {
        return QSettings(path(), QSettings::IniFormat).value(key);
    }
    void store(const QString& key, const QVariant& value) const
    {
        QSettings(path(), QSettings::IniFormat).setValue(key, value);
    }

    QTemporaryDir dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The readers of a first start, in the order the main window and its panels run them.
TEST_F(ConvertSettingsTest, FirstStartWritesBackExactlyTheListedDefaults)
{
    const ConvertSettings convert = settings();
    ASSERT_FALSE(convert.fileExists());

    const QString deviceId = convert.deviceId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(deviceId).hasMatch())
        << deviceId.toStdString();
    EXPECT_TRUE(convert.markInstalled());
    const QString desktop = dir.path() + QStringLiteral("/Desktop");
    EXPECT_EQ(convert.text(ConvertText::OutputPath), desktop);
    EXPECT_EQ(convert.text(ConvertText::OpenFilePath), desktop);
    EXPECT_EQ(convert.index(ConvertOption::VersionVersion), 3);
    EXPECT_EQ(convert.index(ConvertOption::VersionFileType), 0);
    EXPECT_EQ(convert.index(ConvertOption::PdfPageSize), 17);
    EXPECT_EQ(convert.index(ConvertOption::PdfDpi), 3);
    EXPECT_EQ(convert.index(ConvertOption::PdfColorMode), 0);
    EXPECT_EQ(convert.index(ConvertOption::PdfBackground), 0);
    EXPECT_EQ(convert.index(ConvertOption::ImagePageSize), 17);
    EXPECT_EQ(convert.index(ConvertOption::ImageType), 0);
    EXPECT_EQ(convert.index(ConvertOption::ImageDpi), 0);
    // The file exists by now, so these two read an absent key as 0 and store nothing.
    EXPECT_EQ(convert.index(ConvertOption::PdfToCadVersion), 0);
    EXPECT_EQ(convert.index(ConvertOption::DwgDxfVersion), 0);

    QStringList keys = storedKeys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"core/isinstall", "core/outputpath", "core/uuid", "dwg2dwf/version",
                           "dwg2img/pagesize", "dwg2pdf/dpi", "dwg2pdf/pagesize"}));
    EXPECT_EQ(stored("core/uuid").toString(), deviceId);
    EXPECT_EQ(stored("core/isinstall").toString(), "1");
    EXPECT_EQ(stored("core/outputpath").toString(), desktop);
    EXPECT_EQ(stored("dwg2dwf/version").toInt(), 3);
    EXPECT_EQ(stored("dwg2pdf/pagesize").toInt(), 17);
    EXPECT_EQ(stored("dwg2pdf/dpi").toInt(), 3);
    EXPECT_EQ(stored("dwg2img/pagesize").toInt(), 17);

    // Later starts keep what is there.
    EXPECT_EQ(convert.deviceId(), deviceId);
    EXPECT_FALSE(convert.markInstalled());
}

TEST_F(ConvertSettingsTest, VersionListsOfTwoPanelsStoreTheirDefaultOnlyWithoutAFile)
{
    EXPECT_EQ(settings().index(ConvertOption::PdfToCadVersion), 3);
    EXPECT_EQ(stored("pdf2dwg/version").toInt(), 3);
    EXPECT_EQ(settings().index(ConvertOption::DwgDxfVersion), 0);
    EXPECT_TRUE(stored("dwg2dxf/version").isNull());
}

TEST_F(ConvertSettingsTest, StoredValuesAndHandEditsReadBack)
{
    const ConvertSettings convert = settings();
    ASSERT_TRUE(convert.setIndex(ConvertOption::PdfBackground, 2));
    ASSERT_TRUE(convert.setIndex(ConvertOption::ImageBackground, 1));
    EXPECT_EQ(convert.index(ConvertOption::PdfBackground), 2);
    EXPECT_TRUE(contents().contains("backgroudcolor=2"));

    // Letters where an index belongs read as row 0; the usual spelling of the keys is not
    // the stored one, so it reads as absent.
    store("dwg2pdf/pagesize", "abc");
    store("dwg2img/backgroundcolor", 5);
    store("login/remember", "1");
    EXPECT_EQ(convert.index(ConvertOption::PdfPageSize), 0);
    EXPECT_EQ(convert.index(ConvertOption::ImageBackground), 1);
    EXPECT_EQ(convert.text(ConvertText::Remember), "");
    ASSERT_TRUE(convert.setText(ConvertText::Remember, "1"));
    EXPECT_EQ(stored("login/remmber").toString(), "1");

    // A Chinese folder is stored escaped and comes back unchanged.
    const QString folder = QString::fromUtf8("D:/输出/图纸 乗");
    ASSERT_TRUE(convert.setText(ConvertText::OutputPath, folder));
    EXPECT_EQ(ConvertSettings(path()).text(ConvertText::OutputPath), folder);
    EXPECT_FALSE(contents().contains(folder.toUtf8()));
    EXPECT_FALSE(storedKeys().contains("dwg2img/dpi"));

    // An emptied first-start mark counts as none: the next start reports the activation again.
    store("core/isinstall", "");
    EXPECT_TRUE(convert.markInstalled());
    EXPECT_EQ(stored("core/isinstall").toString(), "1");
}

TEST_F(ConvertSettingsTest, SecretsAreStoredProtectedAndOlderFormsStillRead)
{
    const ConvertSettings convert = settings();
    // Characters beyond Latin-1 survive: the password is sealed as UTF-8.
    const QString password = QString::fromUtf8("密码Pässwörd🙂");
    ASSERT_TRUE(convert.setSecret(ConvertSecret::Password, password));
    ASSERT_TRUE(convert.setSecret(ConvertSecret::RememberedPassword, password));
    ASSERT_TRUE(convert.setSecret(ConvertSecret::LoginToken, "token-123"));
    EXPECT_EQ(convert.secret(ConvertSecret::Password), password);
    EXPECT_EQ(convert.secret(ConvertSecret::RememberedPassword), password);
    EXPECT_EQ(convert.secret(ConvertSecret::LoginToken), "token-123");
    const QString storedKey = stored("login/key").toString();
    EXPECT_TRUE(storedKey.startsWith("pw1:")) << storedKey.toStdString();
    EXPECT_FALSE(contents().contains("token-123"));
    EXPECT_FALSE(contents().contains(QByteArray("P\xE4sswrd").toBase64()));

    // Older values: Base64 of the password's Latin-1 bytes, and the token as plain text.
    store("login/key2", QString::fromLatin1(QByteArray("P\xE4ss").toBase64()));
    store("login/loginkey", "plain-token");
    EXPECT_EQ(convert.secret(ConvertSecret::RememberedPassword), QString::fromUtf8("Päss"));
    EXPECT_EQ(convert.secret(ConvertSecret::LoginToken), "plain-token");

    ASSERT_TRUE(convert.setSecret(ConvertSecret::Password, QString()));
    EXPECT_EQ(stored("login/key").toString(), "");
    EXPECT_EQ(convert.secret(ConvertSecret::Password), "");
}

TEST_F(ConvertSettingsTest, AnAlteredProtectedValueReadsAsAbsent)
{
    const ConvertSettings convert = settings();
    ASSERT_TRUE(convert.setSecret(ConvertSecret::Password, "secret"));
    const QString sealed = stored("login/key").toString();
    const QByteArray bytes = QByteArray::fromBase64(sealed.mid(4).toLatin1());
    for (int i = 0; i < bytes.size(); i += 5) {
        QByteArray altered = bytes;
        altered[i] = static_cast<char>(altered[i] ^ 0x20);
        store("login/key", QStringLiteral("pw1:") + QString::fromLatin1(altered.toBase64()));
        EXPECT_EQ(convert.secret(ConvertSecret::Password), QString()) << "byte " << i;
    }
    store("login/key", QStringLiteral("pw1:not base64!"));
    EXPECT_EQ(convert.secret(ConvertSecret::Password), QString());
    store("login/key", sealed);
    EXPECT_EQ(convert.secret(ConvertSecret::Password), "secret");
}

TEST_F(ConvertSettingsTest, LogoutEmptiesThreeKeysAndKeepsTheAccount)
{
    const ConvertSettings convert = settings();
    convert.setText(ConvertText::UserName, "13800000000");
    convert.setSecret(ConvertSecret::LoginToken, "token");
    convert.setSecret(ConvertSecret::Password, "pw");
    convert.setText(ConvertText::WechatId, "wx");
    convert.setText(ConvertText::NickName, QString::fromUtf8("昵称"));
    ASSERT_TRUE(convert.recordLogout());
    for (const char* key : {"login/key", "login/wechatid", "login/nickname"}) {
        EXPECT_TRUE(QSettings(path(), QSettings::IniFormat).contains(key)) << key;
        EXPECT_EQ(stored(key).toString(), "") << key;
    }
    EXPECT_EQ(convert.text(ConvertText::UserName), "13800000000");
    EXPECT_EQ(convert.secret(ConvertSecret::LoginToken), "token");
}

} // namespace
