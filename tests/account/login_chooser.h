#pragma once
// Opening the login window through its chooser, as a user answers it.

#include "account/loginwindow.h"
#include "account/wechatwnd.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Answers the login window's method chooser with `button` ("smsButton", "wechatlogin",
// "qqButton" or "closeButton") whenever it shows, for as long as it lives.
class ChooserAnswer
{
public:
    explicit ChooserAnswer(const char* button)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [button] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* chooser = qobject_cast<WechatWnd*>(widget);
                if (chooser && chooser->isVisible())
                    chooser->findChild<QPushButton*>(QLatin1String(button))->click();
            }
        });
        poll.start();
    }

private:
    QTimer poll;
};

// Opens a login window and answers its chooser, which runs inside the window's constructor,
// with `button`. The window is then shown as its owner shows it, except after "closeButton",
// so that the state the closed chooser leaves can be looked at before the window is shown.
inline std::unique_ptr<LoginWindow> openChoosing(const char* button)
{
    const ChooserAnswer answer(button);
    auto window = std::make_unique<LoginWindow>(nullptr);
    if (QString::fromLatin1(button) != QLatin1String("closeButton"))
        window->show();
    return window;
}
