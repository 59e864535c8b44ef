// Usage: configfile_writer <config.ini> [first|tray]
// Writes state/first as after the first-run guide, or switches close-to-tray on.
#include "configfile.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    const ConfigFile config(arguments.at(1));
    const bool written = arguments.at(2) == QLatin1String("tray") ? config.setCloseToTray(true)
                                                                  : config.markFirstRunDone();
    return written ? 0 : 1;
}
