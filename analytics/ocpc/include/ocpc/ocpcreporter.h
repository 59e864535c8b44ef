#pragma once
// Reports the first start of an installation to the ad-conversion service, once: a file
// named "userID" in the current directory marks that it was sent, and also keeps the last
// logged-in account id that later reports carry.

#include <common/servicesettings.h>

#include <QByteArray>
#include <QString>

class OcpcReporter
{
public:
    OcpcReporter();

    // Fills the start report; the record is then ready.
    void setStartEvent();
    // Posts the report when ready (a start report only on the first run), then is not ready.
    // Each post waits at most 2 seconds for its answer.
    void send();
    // The same, to the ad-conversion host of `settings`.
    void send(const services::ServiceSettings& settings);

    QByteArray toJson() const;
    bool isReady() const { return ready; }

    // False when "userID" exists; otherwise creates it empty.
    static bool markFirstRun();
    // "{" + 32 lower-case hexadecimal digits + "}".
    static QString newUuid();
    // "XP", "7", "8", "8.1", "10" or "11" for the system's version numbers.
    static QString osVersion();
    static QString osVersionText(unsigned major, unsigned minor);

    int platform;
    QString appId;
    QString appVersion;
    int eventType;
    int price;
    int userId;
    QString os;
    QString osVersionName;
    QString uuid;
    QString appStore;
    QString mac;

private:
    bool ready;
};

// Stores `id` in "userID" and makes it the saved user id. Called after every login.
void saveUserId(const QString& id);
// The saved user id as a number (0 when it is none); read from "userID" while it is still
// the placeholder.
int currentUserId();
// Posts `body` as JSON and waits at most 2 seconds; the answer is only logged.
void postOcpcReport(const QString& url, const QByteArray& body);
