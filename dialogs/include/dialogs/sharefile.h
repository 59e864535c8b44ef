#pragma once
// The share dialog: uploads one file to the share service in chunks of 3 MB and shows the
// link, extraction code and QR image that the service returns for it. The file is read by a
// job thread in its upload-read mode; every request and reply runs on the GUI thread, one
// chunk at a time, each posted from the handler of the previous reply.

#include "widgets/windowdrag.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ui {
class ShareFile;
}
class JobStatusThread;
class QMovie;
class QNetworkReply;

// One chunk's request to the share service.
struct ShareChunkQuery
{
    QString accountName; // login/username of convert.ini
    QString fileName;    // as shareFileName() gives it
    int chunk = 0;
    int chunks = 0;
    QString uploadTime; // from the service's answer to the previous chunk
    QString shareTag;   // likewise; empty for chunk 0
};

// The share URL of one chunk: the first chunk and the later ones name their keys in the
// service's two orders. Every value is percent-encoded.
QUrl shareChunkUrl(const QString& baseAddress, const ShareChunkQuery& query);

// The file's name as sent: the text after the last "/", with each of # & = + / ? as "_".
QString shareFileName(const QString& path);

// Where the QR image is saved: the chosen name, with ".png" added when it has no extension
// (the proposed name, the extraction code, has none, and without one no format is chosen).
QString qrImageFileName(const QString& chosenName);

// The file cut into chunks of `chunkSize` bytes; the last one holds the rest.
QList<QByteArray> cutIntoChunks(const QByteArray& data, int chunkSize);

class ShareFile : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kChunkSize = 0x300000; // 3 MB
    static constexpr int kShareHours = 72;

    ShareFile(const QString& path, QWidget* parent);
    ~ShareFile() override;

    void setlang(int language);

public slots:
    void upload(char* data, int size);
    void serviceRequestFinished(QNetworkReply* reply);

private slots:
    void on_closebt_clicked();
    void on_uploadbt_clicked();
    void on_copylink_clicked();
    void on_copy_clicked();
    void on_save_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sendChunk(int index);
    void showQrCode(const QByteArray& base64);
    void showFailed();
    void showUploading();

    std::unique_ptr<Ui::ShareFile> ui;
    QNetworkAccessManager manager;
    JobStatusThread* reader = nullptr;
    WindowDrag drag;
    QString filePath;
    QList<QByteArray> chunks;
    int chunkIndex = 0;
    QString shareTag;
    QString uploadTime;
    QPixmap qrImage;
    std::unique_ptr<QMovie> animation;
    int lang = 1;
};
