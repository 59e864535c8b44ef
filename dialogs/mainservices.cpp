#include "dialogs/mainservices.h"

#include "dialogs/languagetext.h"

#include "common/servicesettings.h"
#include "context/configfile.h"
#include "context/language.h"
#include "platform/childprocess.h"
#include "platform/pathtext.h"
#include "platform/registry.h"
#include "platform/shellopen.h"
#include "runner/jobstatusthread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kFontPackMode = 6;
constexpr int kUpdatePackMode = 7;

std::filesystem::path toPath(const QString& path)
{
    return platform::pathtext::fromUtf8(path.toStdString());
}

void stopThread(JobStatusThread* thread)
{
    if (!thread)
        return;
    thread->stopAndWait();
    thread->wait();
    delete thread;
}

QUrl serviceUrl(services::Host host, const QString& path)
{
    const services::ServiceUrl url =
        services::ServiceSettings::current().url(host, path.toStdString());
    return url ? QUrl(QString::fromStdString(url.url)) : QUrl();
}

} // namespace

// Font pack ----------------------------------------------------------------------------------

FontPackInstaller::FontPackInstaller(QString programDir, QObject* parent)
    : QObject(parent), appDir(std::move(programDir))
{
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &FontPackInstaller::RequestFonts);
    connect(&download, &VerifiedDownload::finished, this, &FontPackInstaller::downloadFinished);
}

FontPackInstaller::~FontPackInstaller()
{
    stopThread(fontsThread);
}

QString FontPackInstaller::markerPath(const QString& appDir)
{
    return appDir + QStringLiteral("/tools/success.ini");
}

void FontPackInstaller::RequestFonts()
{
    retryTimer.stop();
    if (QFile::exists(markerPath(appDir))) {
        ready = true;
        emit readyChanged(true);
        return;
    }
    if (!fontsThread) {
        fontsThread = new JobStatusThread;
        fontsThread->setApplicationDir(appDir);
        connect(fontsThread, &JobStatusThread::installfonts, this,
                &FontPackInstaller::InstallFonts);
    }
    emit busyChanged(true, QStringLiteral("正在下载软件资源..."));
    emit readyChanged(ready);
    QDir().mkpath(appDir + QStringLiteral("/output"));
    const QUrl url = serviceUrl(services::Host::Download,
                                QStringLiteral("/software/plotwise/res/fontsadvance.7z"));
    const QString target = appDir + QStringLiteral("/output/fontsadvance.7z");
    if (url.isEmpty()) {
        QFile::remove(target);
        // No download server is configured: fail the attempt as an offline one would.
        QMetaObject::invokeMethod(
            this, [this] { downloadFinished(DownloadResult{}); }, Qt::QueuedConnection);
        return;
    }
    download.start(url, target, QByteArrayLiteral("application/json"));
}

void FontPackInstaller::downloadFinished(const DownloadResult& result)
{
    if (!result.ok()) {
        retryTimer.start(retryInterval);
        emit busyChanged(false, {});
        return;
    }
    // The label is the main window's: it speaks the language the window shows.
    emit busyChanged(true, byLanguage(plotwise::appliedLanguage(), "正在安装软件资源...",
                                      "Installing...", "積載..."));
    fontsThread->start();
    fontsThread->setMode(kFontPackMode);
    fontsThread->setActive(1);
}

void FontPackInstaller::InstallFonts(bool installed)
{
    if (!installed)
        retryTimer.start(retryInterval);
    emit busyChanged(false, {});
    ready = installed;
    emit readyChanged(installed);
}

// Update hand-off ----------------------------------------------------------------------------

UpdateHandOff::UpdateHandOff(QString programDir, QObject* parent)
    : QObject(parent), appDir(std::move(programDir))
{}

UpdateHandOff::~UpdateHandOff()
{
    stopThread(updateThread);
}

void UpdateHandOff::start()
{
    if (updateThread)
        return;
    updateThread = new JobStatusThread;
    updateThread->setApplicationDir(appDir);
    connect(updateThread, &JobStatusThread::updateversion, this, &UpdateHandOff::updateversion);
    updateThread->start();
    updateThread->setMode(kUpdatePackMode);
    updateThread->setActive(1);
}

QString UpdateHandOff::updateFolder(const QString& appDir)
{
    return appDir.left(appDir.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/cadupdate/");
}

QString UpdateHandOff::updaterParameters(const QString& urlName, qint64 processId)
{
    // The updater reads single bytes: characters outside Latin-1 reach it as "?".
    return QStringLiteral("software_name=%1,parent_process=%2,")
        .arg(QString::fromLatin1(urlName.toLatin1()))
        .arg(processId);
}

void UpdateHandOff::updateversion()
{
    const QString folder = updateFolder(appDir);
    const QString updater = folder + QStringLiteral("CorvexTechUpdate.exe");
    // The pack holds a Windows program; elsewhere it must be marked as one to run.
    platform::setExecutable(toPath(updater));
    const QString parameters =
        updaterParameters(ConfigFile().urlName(), QCoreApplication::applicationPid());
    emit updaterStarted(
        platform::shell::runProgram(toPath(folder + QStringLiteral("CorvexTechUpdate.exe")),
                                    parameters.toStdString(), toPath(folder)));
}

// Redirect links -----------------------------------------------------------------------------

QUrl redirectUrl(RedirectLink link, const QString& version, const QString& exeName,
                 const QString& installationId)
{
    const QString prefix = link == RedirectLink::Welcome
                               ? QStringLiteral("/redirect/ver1/Plotwise/welcome/")
                               : QStringLiteral("/redirect/ver1/Plotwise/qq/");
    const QByteArray path = prefix.toUtf8() + QUrl::toPercentEncoding(version) + '/' +
                            QUrl::toPercentEncoding(exeName) + '/' +
                            QUrl::toPercentEncoding(installationId);
    return serviceUrl(services::Host::Redirect, QString::fromLatin1(path));
}

// Sibling products ---------------------------------------------------------------------------

namespace {

struct ProductTraits
{
    const char* registryKey;
    const char* target;
    bool elevated;
};

ProductTraits traitsOf(SiblingProduct::Product product)
{
    if (product == SiblingProduct::Product::Editor)
        return {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Draftmere",
                "/output/Installer_Draftmere_r1.7.4.exe", false};
    return {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\sightline",
            "/output/sightline.exe", true};
}

} // namespace

SiblingProduct::SiblingProduct(Product which, QString programDir, QObject* parent)
    : QObject(parent), product(which), appDir(std::move(programDir))
{
    connect(&download, &VerifiedDownload::finished, this, &SiblingProduct::downloadFinished);
}

QString SiblingProduct::registeredProgram() const
{
    const auto value = platform::registry::readString(traitsOf(product).registryKey, "");
    if (!value || value->empty())
        return {};
    const QFileInfo program(QString::fromStdString(*value));
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

QString SiblingProduct::downloadTarget() const
{
    return appDir + QString::fromLatin1(traitsOf(product).target);
}

QUrl SiblingProduct::firstRequest(const QString& installationId) const
{
    if (product == Product::Editor)
        return serviceUrl(services::Host::Download, QStringLiteral("/software/65"));
    return serviceUrl(services::Host::Redirect,
                      QStringLiteral("/redirect/ver1/sightline/download_silent/1.0/installer/") +
                          QString::fromLatin1(QUrl::toPercentEncoding(installationId)));
}

void SiblingProduct::activate(const QString& installationId)
{
    QFile::remove(downloadTarget());
    const QString program = registeredProgram();
    if (!program.isEmpty()) {
        end(platform::shell::runProgram(toPath(program), {}, toPath(QFileInfo(program).path())));
        return;
    }
    const QUrl url = firstRequest(installationId);
    if (url.isEmpty()) {
        end(false);
        return;
    }
    emit downloading(true);
    QDir().mkpath(appDir + QStringLiteral("/output"));
    download.start(url, downloadTarget(), QByteArrayLiteral("application/json"));
}

void SiblingProduct::downloadFinished(const DownloadResult& result)
{
    if (result.outcome == DownloadResult::Outcome::Redirected &&
        result.location.endsWith(QLatin1String(".exe"))) {
        download.start(QUrl(result.location, QUrl::TolerantMode), downloadTarget(),
                       QByteArrayLiteral("application/json"));
        return;
    }
    if (!result.ok()) {
        end(false);
        return;
    }
    const std::filesystem::path installer = toPath(downloadTarget());
    platform::setExecutable(installer);
    end(platform::shell::runProgram(installer, {}, installer.parent_path(),
                                    traitsOf(product).elevated));
}

void SiblingProduct::end(bool started)
{
    emit downloading(false);
    emit finished(started);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_mainservices.cpp"
