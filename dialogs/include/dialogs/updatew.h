#pragma once
// The update dialog: asks the update service whether a newer version exists, shows its
// version and release notes, and on request downloads the new setup program into the output
// folder, checks its publisher signature and starts it. The check is sent by the constructor;
// its answer may arrive before the dialog shows. Closing the dialog only ends its modal run:
// a download goes on, and its verified setup program is still started.

#include "dialogs/verifieddownload.h"
#include "widgets/windowdrag.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class UpdateW;
}
class QNetworkReply;

// The check's request body: one JSON object on one line with the values in the service's
// order. Values are JSON-escaped; software_name and software_version keep only ASCII and
// software_package only Latin-1 (others become "?"), as the service reads single bytes.
QByteArray updateCheckBody(const QString& urlName, const QString& version, const QString& setupName,
                           qint64 secondsSinceEpoch);

// What the service's answer offers.
struct UpdateOffer
{
    bool newer = false; // code 1
    QString download;
    QString version;
    QString notes;
};
// Nothing when the text is not a JSON object.
std::optional<UpdateOffer> parseUpdateAnswer(const QByteArray& body);

class UpdateW : public QDialog
{
    Q_OBJECT

public:
    explicit UpdateW(QWidget* parent);
    ~UpdateW() override;

    // Where the setup program is stored and started.
    static QString setupProgramPath();

private slots:
    void UpdateFinished(QNetworkReply* reply);
    void on_install_clicked();
    void on_ok_clicked();
    void on_laterbt_clicked();
    void on_closebt_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showProgress(int percent);
    void downloadFinished(const DownloadResult& result);

    std::unique_ptr<Ui::UpdateW> ui;
    WindowDrag drag;
    QNetworkAccessManager manager;
    QPointer<QNetworkReply> checkReply;
    VerifiedDownload download;
    QString downloadAddress;
};
