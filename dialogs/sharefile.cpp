#include "dialogs/sharefile.h"

#include "ui_sharefile.h"

#include "dialogs/languagetext.h"

#include "common/servicesettings.h"
#include "context/boundedreply.h"
#include "context/configfile.h"
#include "options/convertsettings.h"
#include "runner/jobstatusthread.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QMovie>
#include <QNetworkReply>
#include <QStandardPaths>

namespace {

constexpr int kUploadReadMode = 4;
constexpr int kCornerRadius = 4;
constexpr int kQrIconSize = 120;
constexpr int kCodeComplete = 10000;
constexpr int kCodeNextChunk = 10010;

QByteArray encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

} // namespace

QString shareFileName(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QChar c : {'#', '&', '=', '+', '/', '?'})
        name.replace(c, QLatin1Char('_'));
    return name;
}

QUrl shareChunkUrl(const QString& baseAddress, const ShareChunkQuery& query)
{
    QByteArray text = "sharehours=" + QByteArray::number(ShareFile::kShareHours) +
                      "&softname=plotwise&softversion=1.0";
    if (query.chunk == 0) {
        text += "&sharetag=&chunk=0&phoneemail=" + encoded(query.accountName) +
                "&filename=" + encoded(query.fileName) +
                "&chunks=" + QByteArray::number(query.chunks);
    } else {
        text += "&phoneemail=" + encoded(query.accountName) +
                "&filename=" + encoded(query.fileName) +
                "&chunk=" + QByteArray::number(query.chunk) +
                "&chunks=" + QByteArray::number(query.chunks) +
                "&uplodatime=" + encoded(query.uploadTime) + "&sharetag=" + encoded(query.shareTag);
    }
    QUrl url(baseAddress + QStringLiteral("/api/shareCAD"));
    url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    return url;
}

QString qrImageFileName(const QString& chosenName)
{
    if (chosenName.isEmpty() || !QFileInfo(chosenName).suffix().isEmpty())
        return chosenName;
    return chosenName + QStringLiteral(".png");
}

QList<QByteArray> cutIntoChunks(const QByteArray& data, int chunkSize)
{
    QList<QByteArray> list;
    for (int offset = 0; offset < data.size(); offset += chunkSize)
        list.append(data.mid(offset, chunkSize));
    return list;
}

ShareFile::ShareFile(const QString& path, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ShareFile>()), filePath(path)
{
    ui->setupUi(this);
    setFixedSize(size());
    hideNativeFrame(this);
    applyRoundedMask(this, kCornerRadius);
    ui->uploadbt->hide();
    ui->uploaderror->hide();
    ui->errorinfolb->hide();
    ui->successframe->hide();
    ui->tips->hide();

    reader = new JobStatusThread;
    reader->setMode(kUploadReadMode);
    reader->setReadRequest(1);
    reader->setDataFile(filePath);

    ui->titleinfo->setText(ConfigFile().productName());

    connect(reader, &JobStatusThread::httpUpload, this, &ShareFile::upload);
    connect(&manager, &QNetworkAccessManager::finished, this, &ShareFile::serviceRequestFinished);
    reader->start();
    reader->setActive(1);

    animation = std::make_unique<QMovie>(QStringLiteral(":/images/upload.gif"));
    ui->uploadfile->setMovie(animation.get());
    animation->start();
}

ShareFile::~ShareFile()
{
    reader->stopAndWait();
    reader->wait();
    delete reader;
}

void ShareFile::setlang(int language)
{
    lang = language;
    if (language == 2) {
        ui->errorinfolb->move(140, ui->errorinfolb->y());
        ui->uploadfilelb->move(140, ui->uploadfilelb->y());
    } else if (language == 3) {
        ui->errorinfolb->move(80, ui->errorinfolb->y());
        ui->uploadfilelb->move(80, ui->uploadfilelb->y());
        ui->copy->setStyleSheet(
            ui->copy->styleSheet().replace(QLatin1String("12px"), QLatin1String("7pt")));
    }
}

void ShareFile::upload(char* data, int size)
{
    // The reading thread hands its buffer over with the signal; it is ours from here on.
    const std::unique_ptr<char[]> owned(data);
    chunks = cutIntoChunks(QByteArray(data, std::max(size, 0)), kChunkSize);
    chunkIndex = 0;
    shareTag.clear();
    uploadTime.clear();
    // An empty file, or one that could not be read, has nothing to share.
    if (chunks.isEmpty()) {
        showFailed();
        return;
    }
    sendChunk(0);
}

void ShareFile::sendChunk(int index)
{
    const services::ServiceUrl base =
        services::ServiceSettings::current().base(services::Host::Share);
    if (!base || index < 0 || index >= chunks.size()) {
        showFailed();
        return;
    }
    ShareChunkQuery query;
    query.accountName = ConvertSettings().text(ConvertText::UserName);
    query.fileName = shareFileName(filePath);
    query.chunk = index;
    query.chunks = chunks.size();
    query.uploadTime = uploadTime;
    query.shareTag = shareTag;
    QNetworkRequest request(shareChunkUrl(QString::fromStdString(base.url), query));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    plotwise::replies::askUncoded(request);
    plotwise::replies::bound(manager.post(request, chunks.at(index)));
}

void ShareFile::serviceRequestFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        showFailed();
        return;
    }
    // The service's address may carry a path of its own before the request's path.
    if (!reply->url().path().endsWith(QLatin1String("/api/shareCAD"), Qt::CaseInsensitive))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    // An answer of the share service that is no JSON object ends the upload as failed, with
    // the retry button, instead of leaving the upload animation running for ever.
    if (!document.isObject()) {
        showFailed();
        return;
    }
    const QJsonObject answer = document.object();
    const int code = answer.value(QStringLiteral("code")).toInt();
    if (code == kCodeComplete) {
        ui->uploadfile->hide();
        ui->uploadfilelb->hide();
        animation->stop();
        ui->successframe->show();
        ui->filelink->setText(answer.value(QStringLiteral("url")).toString());
        ui->filelink->setCursorPosition(1);
        ui->filekey->setText(answer.value(QStringLiteral("getcode")).toString());
        const QString qrcode = answer.value(QStringLiteral("qrcode")).toString();
        showQrCode(qrcode.mid(qrcode.indexOf(QLatin1Char(',')) + 1).toLatin1());
    } else if (code == kCodeNextChunk && chunkIndex + 1 < chunks.size()) {
        ++chunkIndex;
        shareTag = answer.value(QStringLiteral("sharetag")).toVariant().toString();
        uploadTime = answer.value(QStringLiteral("uploadtime")).toVariant().toString();
        sendChunk(chunkIndex);
    } else {
        // Another code, or a request for a chunk beyond the last one.
        showFailed();
    }
}

void ShareFile::showQrCode(const QByteArray& base64)
{
    qrImage = QPixmap::fromImage(plotwise::replies::decodePicture(QByteArray::fromBase64(base64)));
    // An icon never grows its pixmap: a small QR image is enlarged, square by square, to
    // fill the icon so that a phone can read it.
    const QSize iconSize(kQrIconSize, kQrIconSize);
    const bool small =
        !qrImage.isNull() && qrImage.width() < kQrIconSize && qrImage.height() < kQrIconSize;
    ui->imagecode->setIcon(QIcon(
        small ? qrImage.scaled(iconSize, Qt::KeepAspectRatio, Qt::FastTransformation) : qrImage));
    ui->imagecode->setIconSize(iconSize);
}

void ShareFile::showFailed()
{
    animation->stop();
    ui->uploadfile->hide();
    ui->uploadfilelb->hide();
    ui->uploadbt->show();
    ui->uploaderror->show();
    ui->errorinfolb->show();
}

void ShareFile::showUploading()
{
    ui->uploadbt->hide();
    ui->uploaderror->hide();
    ui->errorinfolb->hide();
    ui->uploadfile->show();
    ui->uploadfilelb->show();
    animation->start();
}

void ShareFile::on_closebt_clicked()
{
    close();
}

void ShareFile::on_uploadbt_clicked()
{
    chunks.clear();
    chunkIndex = 0;
    reader->setReadRequest(1);
    reader->setActive(1);
    showUploading();
}

void ShareFile::on_copylink_clicked()
{
    QApplication::clipboard()->setText(QStringLiteral("链接: ") + ui->filelink->text() +
                                       QStringLiteral(" 提取码: ") + ui->filekey->text());
    ui->tips->setText(lang >= 1 && lang <= 3
                          ? byLanguage(lang, "链接已复制到剪贴板中！",
                                       "The link has been copied to clipboard!",
                                       "リンクはもうクリップボードにコピーしました！")
                          : QString());
    ui->tips->show();
}

void ShareFile::on_copy_clicked()
{
    QApplication::clipboard()->setPixmap(qrImage);
    ui->tips->setText(lang >= 1 && lang <= 3
                          ? byLanguage(lang, "二维码已复制到剪贴板中！",
                                       "QR codes have been copied to clipboard!",
                                       "QRコードはもうクリップボードにコピーしました！")
                          : QString());
    ui->tips->show();
}

void ShareFile::on_save_clicked()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString name = QFileDialog::getSaveFileName(
        this, tr("Save Image"), desktop + QLatin1Char('/') + ui->filekey->text(),
        tr("Images (*.png)"));
    if (!name.isEmpty())
        qrImage.save(qrImageFileName(name));
}

void ShareFile::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    QDialog::mousePressEvent(event);
}

void ShareFile::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void ShareFile::mouseReleaseEvent(QMouseEvent* event)
{
    drag.release();
    QDialog::mouseReleaseEvent(event);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_sharefile.cpp"
