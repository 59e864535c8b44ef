#include "shell/startup.h"

#include "configfile.h"

#include "shell/chrome.h"
#include "shell/mainwindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include <memory>

QString splashFrameName(int frame)
{
    return QStringLiteral(":/images/startanimate/CAD_BOOT_0%1.png")
        .arg(frame, 2, 10, QLatin1Char('0'));
}

void playSplash()
{
    constexpr int kFrames = 55;
    constexpr qint64 kFrameMs = 50;
    auto splash = std::make_unique<QSplashScreen>(QPixmap());
    splash->setAttribute(Qt::WA_TranslucentBackground);
    splash->show();
    QElapsedTimer clock;
    clock.start();
    for (int frame = 0; frame < kFrames; ++frame) {
        splash->setPixmap(QPixmap(splashFrameName(frame)));
        splash->update();
        // The frame stays up in an event loop of its own, so the GUI keeps handling events.
        const qint64 remaining = kFrameMs * frame - clock.elapsed();
        if (remaining > 0) {
            QEventLoop wait;
            QTimer::singleShot(static_cast<int>(remaining), Qt::PreciseTimer, &wait,
                               &QEventLoop::quit);
            wait.exec();
        }
    }
    splash->close();
}

void placeAndShow(MainWindow& window)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(initialWindowSize(available.width()));
    window.move(centredPosition(QGuiApplication::primaryScreen()->availableGeometry().size(),
                                window.size()));
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint);
    window.show();
}

bool firstRunGuideDue(int firstRunFlag, const QList<QByteArray>& arguments)
{
    if (firstRunFlag != ConfigFile::firstRunDone)
        return true;
    return !arguments.isEmpty() && arguments.first().compare("first", Qt::CaseInsensitive) == 0;
}
