#include "convertsettings.h"

#include "platform/folders.h"
#include "platform/pathtext.h"
#include "platform/protect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QUuid>
#include <iterator>

namespace {

enum class WriteBack
{
    Never,
    WhenAbsent,      // the first reader that finds the key absent stores the default
    WhenFileMissing, // stored only when the reader finds no file at all
};

struct OptionEntry
{
    ConvertOption option;
    const char* key;
    int whenAbsent;      // the index used when the key is absent from an existing file
    int whenFileMissing; // the index used when there is no file
    WriteBack writeBack;
};

// Every option of the file. The group names are fixed strings ("dwg2dwf" holds the version
// conversion), and the misspelt "backgroudcolor" is the stored name.
constexpr OptionEntry optionTable[] = {
    {ConvertOption::VersionFileType, "dwg2dwf/filetype", 0, 0, WriteBack::Never},
    {ConvertOption::VersionVersion, "dwg2dwf/version", 3, 3, WriteBack::WhenAbsent},
    {ConvertOption::PdfPageSize, "dwg2pdf/pagesize", 17, 17, WriteBack::WhenAbsent},
    {ConvertOption::PdfDpi, "dwg2pdf/dpi", 3, 3, WriteBack::WhenAbsent},
    {ConvertOption::PdfColorMode, "dwg2pdf/colormode", 0, 0, WriteBack::Never},
    {ConvertOption::PdfBackground, "dwg2pdf/backgroudcolor", 0, 0, WriteBack::Never},
    {ConvertOption::ImagePageSize, "dwg2img/pagesize", 17, 17, WriteBack::WhenAbsent},
    {ConvertOption::ImageColorMode, "dwg2img/colormode", 0, 0, WriteBack::Never},
    {ConvertOption::ImageBackground, "dwg2img/backgroudcolor", 0, 0, WriteBack::Never},
    {ConvertOption::ImageType, "dwg2img/imgtype", 0, 0, WriteBack::Never},
    {ConvertOption::ImageDpi, "dwg2img/dpi", 0, 0, WriteBack::Never},
    {ConvertOption::PdfToCadFileType, "pdf2dwg/filetype", 0, 0, WriteBack::Never},
    {ConvertOption::PdfToCadVersion, "pdf2dwg/version", 0, 3, WriteBack::WhenFileMissing},
    {ConvertOption::DwgDxfVersion, "dwg2dxf/version", 0, 3, WriteBack::WhenFileMissing},
};

enum class TextDefault
{
    Empty,
    Desktop, // the user's desktop folder with "/" separators
};

struct TextEntry
{
    ConvertText text;
    const char* key;
    TextDefault whenAbsent;
    WriteBack writeBack;
};

constexpr TextEntry textTable[] = {
    {ConvertText::OutputPath, "core/outputpath", TextDefault::Desktop, WriteBack::WhenAbsent},
    {ConvertText::OpenFilePath, "core/openfilepath", TextDefault::Desktop, WriteBack::Never},
    {ConvertText::UserName, "login/username", TextDefault::Empty, WriteBack::Never},
    {ConvertText::NickName, "login/nickname", TextDefault::Empty, WriteBack::Never},
    {ConvertText::HeadImage, "login/headimg", TextDefault::Empty, WriteBack::Never},
    {ConvertText::WechatId, "login/wechatid", TextDefault::Empty, WriteBack::Never},
    {ConvertText::UserKind, "login/userkind", TextDefault::Empty, WriteBack::Never},
    {ConvertText::AutoLogin, "login/autologin", TextDefault::Empty, WriteBack::Never},
    {ConvertText::Remember, "login/remmber", TextDefault::Empty, WriteBack::Never},
};

// What a stored value looked like before values were protected.
enum class LegacyForm
{
    Latin1Base64, // Base64 of the text's Latin-1 bytes
    Plain,
};

struct SecretEntry
{
    ConvertSecret secret;
    const char* key;
    LegacyForm legacy;
};

constexpr SecretEntry secretTable[] = {
    {ConvertSecret::Password, "login/key", LegacyForm::Latin1Base64},
    {ConvertSecret::RememberedPassword, "login/key2", LegacyForm::Latin1Base64},
    {ConvertSecret::LoginToken, "login/loginkey", LegacyForm::Plain},
};

constexpr const char* deviceIdKey = "core/uuid";
constexpr const char* installedKey = "core/isinstall";

// A protected value: this prefix, then the Base64 of the sealed UTF-8 bytes. The older
// Base64 form holds no ':', so the prefix tells the two apart.
const QString sealedPrefix = QStringLiteral("pw1:");

// The tables are indexed by their enumeration: each lists every value in order.
template <typename Entry, std::size_t size, typename Enum>
constexpr bool inEnumerationOrder(const Entry (&table)[size], Enum Entry::*field)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<std::size_t>(table[i].*field) != i)
            return false;
    }
    return true;
}
static_assert(inEnumerationOrder(optionTable, &OptionEntry::option) &&
              std::size(optionTable) == static_cast<std::size_t>(ConvertOption::DwgDxfVersion) + 1);
static_assert(inEnumerationOrder(textTable, &TextEntry::text) &&
              std::size(textTable) == static_cast<std::size_t>(ConvertText::Remember) + 1);
static_assert(inEnumerationOrder(secretTable, &SecretEntry::secret) &&
              std::size(secretTable) == static_cast<std::size_t>(ConvertSecret::LoginToken) + 1);

const OptionEntry& entryOf(ConvertOption option)
{
    return optionTable[static_cast<std::size_t>(option)];
}

const TextEntry& entryOf(ConvertText text)
{
    return textTable[static_cast<std::size_t>(text)];
}

const SecretEntry& entryOf(ConvertSecret secret)
{
    return secretTable[static_cast<std::size_t>(secret)];
}

// QSettings guards each rewrite with a lock file beside the settings. A writer killed just
// after creating it leaves it empty, without the process id that marks it stale, and
// QSettings then waits 30 seconds before it breaks it. A rewrite holds the lock for
// milliseconds, so one that has stood for two seconds is left over and goes at once.
void breakLeftOverLock(const QString& path)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(2000);
    if (lock.tryLock(3000))
        lock.unlock();
}

// Writes one value in its group, the way every writer of the file does.
bool writeValue(const QString& path, const QString& groupAndKey, const QVariant& value)
{
    breakLeftOverLock(path);
    const int slash = groupAndKey.indexOf(QLatin1Char('/'));
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(groupAndKey.left(slash));
    settings.setValue(groupAndKey.mid(slash + 1), value);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QVariant readValue(const QString& path, const QString& groupAndKey)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(groupAndKey);
}

QString desktopFolder()
{
    const auto desktop = platform::folders::known(platform::folders::Known::Desktop);
    return QDir::fromNativeSeparators(QString::fromStdString(platform::pathtext::toUtf8(desktop)))
        .replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString sealSecret(const QString& plain)
{
    const QByteArray utf8 = plain.toUtf8();
    const auto sealed = platform::protect::protect(std::string_view(utf8.constData(), utf8.size()));
    if (!sealed)
        return {};
    const QByteArray bytes(sealed->data(), static_cast<int>(sealed->size()));
    return sealedPrefix + QString::fromLatin1(bytes.toBase64());
}

QString openSecret(const QString& stored, LegacyForm legacy)
{
    if (stored.startsWith(sealedPrefix)) {
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.mid(sealedPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {};
        const auto plain = platform::protect::unprotect(std::string_view(
            decoded.decoded.constData(), static_cast<std::size_t>(decoded.decoded.size())));
        return plain ? QString::fromUtf8(plain->data(), static_cast<int>(plain->size()))
                     : QString();
    }
    if (legacy == LegacyForm::Latin1Base64)
        return QString::fromLatin1(QByteArray::fromBase64(stored.toLatin1()));
    return stored;
}

} // namespace

ConvertSettings::ConvertSettings(QString path) : path_(std::move(path)) {}

QString ConvertSettings::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/convert.ini");
}

bool ConvertSettings::fileExists() const
{
    return QFileInfo::exists(path_);
}

QString ConvertSettings::keyOf(ConvertOption option)
{
    return QString::fromLatin1(entryOf(option).key);
}

QString ConvertSettings::keyOf(ConvertText key)
{
    return QString::fromLatin1(entryOf(key).key);
}

QString ConvertSettings::keyOf(ConvertSecret key)
{
    return QString::fromLatin1(entryOf(key).key);
}

std::optional<int> ConvertSettings::storedIndex(ConvertOption option) const
{
    const QVariant value = readValue(path_, keyOf(option));
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

int ConvertSettings::index(ConvertOption option) const
{
    const OptionEntry& entry = entryOf(option);
    const bool hadFile = fileExists();
    if (const auto stored = storedIndex(option))
        return *stored;
    const int value = hadFile ? entry.whenAbsent : entry.whenFileMissing;
    if (entry.writeBack == WriteBack::WhenAbsent ||
        (entry.writeBack == WriteBack::WhenFileMissing && !hadFile))
        setIndex(option, value);
    return value;
}

bool ConvertSettings::setIndex(ConvertOption option, int index) const
{
    return writeValue(path_, keyOf(option), index);
}

QString ConvertSettings::text(ConvertText key) const
{
    const TextEntry& entry = entryOf(key);
    const QVariant value = readValue(path_, keyOf(key));
    if (!value.isNull())
        return value.toString();
    const QString fallback = entry.whenAbsent == TextDefault::Desktop ? desktopFolder() : QString();
    if (entry.writeBack == WriteBack::WhenAbsent)
        setText(key, fallback);
    return fallback;
}

bool ConvertSettings::setText(ConvertText key, const QString& value) const
{
    return writeValue(path_, keyOf(key), value);
}

QString ConvertSettings::deviceId() const
{
    const QString stored = readValue(path_, QString::fromLatin1(deviceIdKey)).toString();
    if (!stored.isEmpty())
        return stored;
    QString id = QUuid::createUuid().toString();
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    id = id.toLower();
    writeValue(path_, QString::fromLatin1(deviceIdKey), id);
    return id;
}

bool ConvertSettings::markInstalled() const
{
    // The mark is a text: an empty value, as a hand-edited file may hold, is no mark.
    if (!readValue(path_, QString::fromLatin1(installedKey)).toString().isEmpty())
        return false;
    writeValue(path_, QString::fromLatin1(installedKey), QStringLiteral("1"));
    return true;
}

QString ConvertSettings::secret(ConvertSecret key) const
{
    return openSecret(readValue(path_, keyOf(key)).toString(), entryOf(key).legacy);
}

bool ConvertSettings::setSecret(ConvertSecret key, const QString& value) const
{
    if (value.isEmpty())
        return writeValue(path_, keyOf(key), QString());
    const QString sealed = sealSecret(value);
    if (sealed.isEmpty())
        return false; // never fall back to storing the secret in the clear
    return writeValue(path_, keyOf(key), sealed);
}

bool ConvertSettings::recordLogout() const
{
    const bool key = setSecret(ConvertSecret::Password, QString());
    const bool wechat = setText(ConvertText::WechatId, QString());
    const bool nick = setText(ConvertText::NickName, QString());
    return key && wechat && nick;
}
