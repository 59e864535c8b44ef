#pragma once
// The login of this run as the usage reports see it: how the user chose to log in and the
// account id of the current login. GUI thread only.

#include <QString>

struct LoginSession
{
    QString loginMethod = QStringLiteral("login_auto");
    QString loginAccount = QStringLiteral("1234567890");

    static LoginSession& current();
};
