#pragma once
// The web pages that the dialogs and the main window open, built from the service settings.
// An empty result means that the page is not configured: the caller then hides its control or
// does nothing.

#include <QString>
#include <QUrl>

namespace servicelinks {

// A page of the product's web site, such as "/help.html".
QUrl websitePage(const char* path);
QUrl serviceChat();
QUrl onlineConverter();
QUrl groupJoin();

// Opens the address in the user's browser; false (and nothing opened) when it is empty.
bool open(const QUrl& address);

} // namespace servicelinks
