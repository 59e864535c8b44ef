#include "context/appcontext.h"

#include "analytics/tracker.h"
#include "common/installrecord.h"
#include "platform/clock.h"
#include "platform/pathtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

const std::uint32_t startTick = platform::clock::tickCount();

constexpr char kVersion[] = "2.7.3.36";
constexpr char kDefaultSetupName[] = "Plotwise";

void ensureFolder(const QString& path)
{
    QDir dir;
    if (!dir.exists(path))
        dir.mkdir(path);
}

} // namespace

std::uint32_t processStartTick()
{
    return startTick;
}

AppContext* AppContext::instance()
{
    static AppContext* const context = new AppContext; // lives until the process ends
    return context;
}

AppContext::AppContext()
{
    ensureFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 QStringLiteral("/Plotwise/"));
    const QString programDir = QCoreApplication::applicationDirPath();
    ensureFolder(programDir + QStringLiteral("/wkeStorage"));
    ensureFolder(programDir + QStringLiteral("/output"));

    appVersion = QString::fromLatin1(kVersion);
    const InstallRecord record =
        InstallRecord::inFolder(platform::pathtext::fromUtf8(programDir.toStdString()));
    setupName = QString::fromStdString(record.setupName());
    if (setupName.isEmpty())
        setupName = QString::fromLatin1(kDefaultSetupName);
    appStore = QString::fromStdString(record.appStore());
    if (appStore.isEmpty())
        appStore = setupName;
}

void AppContext::initTracker()
{
    corvex::sensors::CxTrackerConfig config;
    config.appName = "Plotwise";
    config.appVersion = kVersion;
    config.appStore = (appStore.isEmpty() ? setupName : appStore).toStdString();
    corvex::sensors::SensorsTracker::createInstance(config, false);
}

std::shared_ptr<corvex::sensors::CxUser>
AppContext::userFromLogin(const std::string& loginReply) const
{
    return corvex::sensors::CxUser::fromLoginInfo(loginReply);
}
