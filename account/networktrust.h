#pragma once
// Qt network requests trust the same certificate authorities as the suite's libcurl
// handles: the system's, or the one CA file that the suite has been told to use.

class QNetworkRequest;

void applySuiteTrust(QNetworkRequest& request);
