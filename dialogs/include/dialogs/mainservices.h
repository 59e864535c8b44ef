#pragma once
// The main window's services beside the conversions: the font pack that the conversions of
// kinds 2, 3 and 8 need, the hand-off of an update pack to the outside updater, the redirect
// links of the side bar and the sibling products. Each is a QObject that the main window owns
// and wires to its widgets; none touches a widget itself.

#include "dialogs/verifieddownload.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class JobStatusThread;

// The font pack: downloaded once into the output folder, verified, unpacked into `tools` by a
// job thread, and marked by tools/success.ini. A failed download or unpacking is tried again
// after the retry interval, without limit.
class FontPackInstaller : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRetryIntervalMs = 1800000; // 30 minutes
    static constexpr int kKindsNeedingFonts[] = {2, 3, 8};

    explicit FontPackInstaller(QString appDir, QObject* parent = nullptr);
    ~FontPackInstaller() override;

    void setRetryInterval(int milliseconds) { retryInterval = milliseconds; }
    bool isReady() const { return ready; }
    bool isRetryPending() const { return retryTimer.isActive(); }
    static QString markerPath(const QString& appDir);

public slots:
    // Checks the marker, else downloads the pack. The main window calls it once at start.
    void RequestFonts();

signals:
    // Tell the lists of kinds 2, 3 and 8 (filelistwindow::setUserState).
    void readyChanged(bool ready);
    // Show or hide the side bar's animation and its label with this text.
    void busyChanged(bool busy, const QString& label);

private:
    void downloadFinished(const DownloadResult& result);
    void InstallFonts(bool installed);

    QString appDir;
    bool ready = false;
    int retryInterval = kRetryIntervalMs;
    QTimer retryTimer;
    VerifiedDownload download;
    JobStatusThread* fontsThread = nullptr;
};

// The update pack that something outside the program places beside it: unpacked once at start
// by a job thread into the update folder, then the updater found there is started with the
// program's name and process id.
class UpdateHandOff : public QObject
{
    Q_OBJECT

public:
    explicit UpdateHandOff(QString appDir, QObject* parent = nullptr);
    ~UpdateHandOff() override;

    // Starts the job thread that unpacks the pack, if there is one.
    void start();

    // The program folder's parent + "/cadupdate/".
    static QString updateFolder(const QString& appDir);
    // "software_name=<name>,parent_process=<pid>," with every non-Latin-1 character as "?".
    static QString updaterParameters(const QString& urlName, qint64 processId);

public slots:
    void updateversion();

signals:
    void updaterStarted(bool started);

private:
    QString appDir;
    JobStatusThread* updateThread = nullptr;
};

// Redirect links of the side bar, reported to the redirect service before the page opens.
enum class RedirectLink
{
    Welcome,         // the web-site link
    CustomerService, // the customer-service link
};
QUrl redirectUrl(RedirectLink link, const QString& version, const QString& exeName,
                 const QString& installationId);

// One sibling product: its button starts the registered program, or downloads its installer,
// verifies it and starts it.
class SiblingProduct : public QObject
{
    Q_OBJECT

public:
    enum class Product
    {
        Editor,
        Viewer,
    };

    SiblingProduct(Product product, QString appDir, QObject* parent = nullptr);

    // The program registered under the product's App Paths key (its default value), if it is an
    // executable file.
    QString registeredProgram() const;
    // Where the installer is downloaded.
    QString downloadTarget() const;
    // The first request of a download: empty when its host is not configured.
    QUrl firstRequest(const QString& installationId) const;

public slots:
    // The button's click: starts the program or the download. The button must stay disabled
    // until `finished`.
    void activate(const QString& installationId);

signals:
    // Show or hide the product's animation and label.
    void downloading(bool busy);
    // The attempt has ended, however: enable the button again.
    void finished(bool started);

private:
    void downloadFinished(const DownloadResult& result);
    void end(bool started);

    Product product;
    QString appDir;
    VerifiedDownload download;
};
