// The installer's entry point: configuration, single instance, usage analytics, the skin,
// then the main window until it closes.
#include "MainWnd.h"

#include <InstallerConfig.h>
#include <InstallerEvents.h>
#include <Skin.h>
#include <common/servicesettings.h>
#include <platform/crash.h>
#include <platform/folders.h>

#include <QApplication>
#include <QFile>
#include <QTranslator>

#include <curl/curl.h>

namespace {

void InstallerCrashFilter(const char*)
{
    reportTaskEvent("崩溃退出", 0.0f, "", {{"AB", "IN"}});
    reportCrashEvent();
}

QByteArray skinArchive()
{
    QFile resource(":/ZIPRES/147");
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    InstallerConfig& config = InstallerConfig::get();
    const services::ServiceUrl builtIn =
        services::ServiceSettings::current().url(services::Host::Download, "/software/10");
    config.InitInstallerConfig(builtIn.url, platform::folders::executablePath());

    platform::crash::setFilter(InstallerCrashFilter);
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        config.curlUsable = false;
        reportTaskEvent("libcurl初始化失败", 0.0f, "", {{"AB", "IN"}});
    }

    Utils::NamedMutex mutex("Installer_" + config.appName);
    if (!mutex.Create())
        return -1;

    // The tracker sees the file's and the built-in values; the switches come after it.
    if (config.IsEnableAppSensors)
        createInstallerTracker();
    config.ApplyCommandLine(std::vector<std::string>(argv, argv + argc));

    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    // The installer speaks Chinese only; Qt's dialogs and menus do so as well.
    QTranslator qtTexts;
    if (qtTexts.load(":/translations/qtbase_zh_CN.qm"))
        application.installTranslator(&qtTexts);
    kit::Skin::instance().openFromMemory(skinArchive());

    auto window = std::make_unique<CMainWnd>();
    if (window->Create(QString::fromStdString(config.appName)))
        window->exec();

    if (config.IsEnableAppSensors)
        destroyInstallerTracker();
    window.reset();
    curl_global_cleanup();
    mutex.Release();
    return 0;
}
