// Entry of Plotwise: one instance per user. A second instance hands its job to the first and ends;
// the first one shows the splash, the window and, on its first run, the guide.

#include "configfile.h"
#include "context/appcontext.h"
#include "context/language.h"
#include "platform/crash.h"
#include "resources/artwork.h"
#include "shell/crashfilter.h"
#include "shell/handoff.h"
#include "shell/mainwindow.h"
#include "shell/outline.h"
#include "shell/singleinstance.h"
#include "shell/startup.h"

#include <QTextStream>

#include <chrono>
#include <cstdlib>

namespace {

// How long a second instance waits for the first one to take its job: long enough for a first
// instance that is still starting, or for a burst of second instances to take turns.
constexpr std::chrono::seconds kHandoffPatience{10};

QList<QByteArray> argumentsOf(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

int handOver(const QList<QByteArray>& arguments)
{
    const handoff::Delivery delivery =
        handoff::deliver(handoff::jobText(arguments), kHandoffPatience);
    if (delivery == handoff::Delivery::Delivered)
        return EXIT_SUCCESS;
    QTextStream(stderr) << "Plotwise: " << handoff::describe(delivery) << '\n';
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    platform::crash::setFilter(crashFilter);

    SingleInstanceApplication app(argc, argv);
    const QList<QByteArray> arguments = argumentsOf(argc, argv);
    if (!app.lockError().isEmpty()) {
        // Without a private place for the lock and the hand-off, another user could pose as
        // the running instance: neither start nor hand over.
        QTextStream(stderr) << "Plotwise: " << app.lockError() << '\n';
        return EXIT_FAILURE;
    }
    if (app.isRunning())
        return handOver(arguments);

    QApplication::setStyle(new outline);
    plotwise::installFonts();
    AppContext::instance()->initTracker();
    handoff::discardStaleBlock();

    plotwise::applyLanguage(plotwise::languageIndex());
    MainWindow window;
    playSplash();
    placeAndShow(window);

    const ConfigFile config;
    if (firstRunGuideDue(config.firstRunState(), arguments)) {
        window.showFirstRunGuide();
        config.markFirstRunDone();
    }
    if (arguments.size() == 2)
        window.addCommandLineJob(std::atoi(arguments.at(0).constData()), arguments.at(1));

    return app.exec();
}
