#include "configfile.h"

#include "common/textencoding.h"

#include "platform/profile.h"

#include <QCoreApplication>
#include <optional>
#include <string>

namespace {

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

int settingsInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

bool settingsBool(const QString& text)
{
    const QString value = text.trimmed();
    return !(value.isEmpty() || value == QLatin1String("0") ||
             value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

ConfigFile::ConfigFile(QString path) : path_(std::move(path)) {}

QString ConfigFile::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini");
}

QString ConfigFile::installText(const char* key) const
{
    const auto bytes = platform::profile::readString(toPath(path_), "Install", key);
    return bytes ? QString::fromStdString(gbkToUtf8(*bytes)) : QString();
}

int ConfigFile::productType() const
{
    return settingsInt(installText("ProductType"));
}

QString ConfigFile::productName() const
{
    return installText("ProductName");
}

QString ConfigFile::productNameEn() const
{
    return installText("ProductNameEN");
}

QString ConfigFile::setupName() const
{
    return installText("SetupName");
}

QString ConfigFile::urlName() const
{
    return installText("UrlName");
}

QString ConfigFile::exeName() const
{
    return installText("ExeName");
}

int ConfigFile::language(int whenMissing) const
{
    const auto value = platform::profile::readString(toPath(path_), "core", "lang");
    return value ? settingsInt(QString::fromStdString(*value)) : whenMissing;
}

bool ConfigFile::setLanguage(int language) const
{
    return platform::profile::writeString(toPath(path_), "core", "lang", std::to_string(language));
}

int ConfigFile::firstRunState() const
{
    const auto value = platform::profile::readString(toPath(path_), "state", "first");
    return value ? settingsInt(QString::fromStdString(*value)) : 0;
}

bool ConfigFile::markFirstRunDone() const
{
    return platform::profile::writeString(toPath(path_), "state", "first",
                                          std::to_string(firstRunDone));
}

bool ConfigFile::closeToTray() const
{
    const auto value = platform::profile::readString(toPath(path_), "Setting", "bCloseToTrayIcon");
    return value && settingsBool(QString::fromStdString(*value));
}

bool ConfigFile::setCloseToTray(bool enabled) const
{
    return platform::profile::writeString(toPath(path_), "Setting", "bCloseToTrayIcon",
                                          enabled ? "true" : "false");
}
