#pragma once
// An account service for window tests, over the loopback server: it checks every signed
// request's datasign as the real service does, refuses a request whose signature does not
// hold, and answers by the values it is given. The test program folder's services.ini points
// the program at it.

#include "loopback/server.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <string>

class FakeAccountService
{
public:
    static constexpr char kSalt[] = "S4ltS4ltS4ltS4ltS4";
    static constexpr char kAccount[] = "13800000000";
    static constexpr char kPassword[] = "secret-pass";
    static constexpr char kToken[] = "token-4f1c";
    static constexpr char kPictureCode[] = "ABCD";
    static constexpr char kSmsCode[] = "123456";
    static constexpr char kScanTag[] = "scan7e1";
    static constexpr char kMyFilesSalt[] = "abcdefghijklmnopqrstu";

    explicit FakeAccountService(loopback::Tls tls = loopback::Tls::Off);

    // services.ini for the program folder: the account host, its salt, the QQ page host.
    QByteArray servicesIni(const QByteArray& qqOAuthBase = {}) const;
    // Writes it into the scratch program folder.
    void install() const;

    loopback::Server& server() { return http; }

    // The SMS login's code request answers 28001 (picture code needed).
    std::atomic<bool> smsNeedsPicture{false};
    // Scan-state polls answered "not yet" before one succeeds; -1: never.
    std::atomic<int> pendingPolls{0};
    // The status of the head image that scan logins name; any other than 200 sends an error
    // page.
    std::atomic<int> headImageStatus{200};
    std::atomic<std::size_t> headImageRepeat{1}; // the picture sent this many times over
    // Every request whose datasign did not hold.
    std::atomic<int> badSignatures{0};

    static bool signatureHolds(const std::string& body);
    static QByteArray pictureDataUrl();
    static QByteArray headImage();

private:
    loopback::Server http;
    std::atomic<int> polls{0};
};
