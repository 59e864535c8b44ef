#pragma once
// The application context: the one process-wide object of Plotwise that every window reaches.
// It holds the version and the names under which the tracker reports, the values that pass
// from the start of a conversion to its end, and the ad-conversion report record.
// Used on the GUI thread only.

#include "ocpc/ocpcreporter.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace corvex::sensors {
struct CxUser;
}

class AppContext
{
public:
    // The one instance, created on first use and never destroyed.
    static AppContext* instance();

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Creates the process-wide tracker in release mode, so that a failure inside it never
    // reaches the program.
    void initTracker();

    // The user that a login reply describes.
    std::shared_ptr<corvex::sensors::CxUser> userFromLogin(const std::string& loginReply) const;

    QString setupName;
    QString appStore;
    QString appVersion;
    std::uint32_t jobStartTick = 0;
    QString sourceVersion;
    QString targetFormat;
    QString conversionPair;
    QString versionTargetFormat;
    QString imageTargetFormat;
    QString pdfToCadTargetFormat;
    // How the user chose to log in, and the account id of the current login.
    QString loginMethod = QStringLiteral("login_auto");
    QString loginAccount = QStringLiteral("1234567890");
    OcpcReporter ocpcReporter;

private:
    AppContext();
};

// Milliseconds of the system tick counter taken while the program's static data was set up,
// before main ran.
std::uint32_t processStartTick();
