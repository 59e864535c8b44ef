#include "dialogs/updatew.h"

#include "ui_updatew.h"

#include "dialogs/languagetext.h"

#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/boundedreply.h"
#include "context/configfile.h"
#include "platform/childprocess.h"
#include "platform/pathtext.h"
#include "platform/shellopen.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Characters the service cannot read as single bytes become "?": `limit` is the highest code
// point kept (0x7F for ASCII, 0xFF for Latin-1).
QByteArray jsonValue(const QString& text, char16_t limit)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code > limit) {
            out += '?';
        } else if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code < 0x20) {
            out += QByteArray("\\u00") + QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            out += static_cast<char>(code);
        }
    }
    return out;
}

int language()
{
    return ConfigFile().language(1);
}

} // namespace

QByteArray updateCheckBody(const QString& urlName, const QString& version, const QString& setupName,
                           qint64 secondsSinceEpoch)
{
    const QByteArray seconds = QByteArray::number(secondsSinceEpoch);
    return QByteArray("{\"software_name\":\"") + jsonValue(urlName, 0x7F) +
           "\",\"software_version\":\"" + jsonValue(version, 0x7F) + "\",\"software_package\":\"" +
           jsonValue(setupName, 0xFF) + "\",\"machine_code\":\"" + seconds + "\",\"guid\":\"" +
           seconds + "\",\"time\":\"\",\"token\":\"\"}";
}

std::optional<UpdateOffer> parseUpdateAnswer(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject answer = document.object();
    UpdateOffer offer;
    offer.newer = answer.value(QStringLiteral("code")).toInt() == 1;
    if (offer.newer) {
        const QJsonObject data = answer.value(QStringLiteral("responseData")).toObject();
        offer.download = data.value(QStringLiteral("software_download")).toString();
        offer.version = data.value(QStringLiteral("software_version")).toString();
        offer.notes = data.value(QStringLiteral("software_info")).toString();
    }
    return offer;
}

QString UpdateW::setupProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/output/plotwise.exe");
}

UpdateW::UpdateW(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::UpdateW>())
{
    ui->setupUi(this);
    setFixedSize(size());
    hideNativeFrame(this);
    applyRoundedMask(this, 0);

    ui->fupdate->hide();
    ui->updaterate->hide();

    const ConfigFile config;
    ui->titleinfo->setText(config.productName());
    const int lang = language();
    ui->label_3->setText(
        byLanguage(lang, "正在检查更新...", "Checking for updates...", "更新を確認しています..."));

    connect(&download, &VerifiedDownload::progress, this, &UpdateW::showProgress);
    connect(&download, &VerifiedDownload::finished, this, &UpdateW::downloadFinished);
    connect(&manager, &QNetworkAccessManager::finished, this, &UpdateW::UpdateFinished);

    const services::ServiceUrl url =
        services::ServiceSettings::current().url(services::Host::Update, "/ver1/checkUpdate");
    const QByteArray body = updateCheckBody(config.urlName(), AppContext::instance()->appVersion,
                                            config.setupName(), QDateTime::currentSecsSinceEpoch());
    if (!url) {
        // No configured service: the check fails at once, as it would offline.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ui->label_3->setText(byLanguage(language(), "检查更新失败，请稍后重试",
                                                "Could not check for updates. Please try later.",
                                                "更新を確認できませんでした。後でお試しください"));
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(url.url)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/raw"));
    plotwise::replies::askUncoded(request);
    checkReply = manager.post(request, body);
    plotwise::replies::bound(checkReply);
}

UpdateW::~UpdateW() = default;

void UpdateW::UpdateFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != checkReply)
        return;
    const int lang = language();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::optional<UpdateOffer> offer =
        reply->error() == QNetworkReply::NoError && status == 200 &&
                reply->url().path().endsWith(QLatin1String("/ver1/checkUpdate"),
                                             Qt::CaseInsensitive)
            ? parseUpdateAnswer(reply->readAll())
            : std::nullopt;
    if (!offer) {
        ui->label_3->setText(byLanguage(lang, "检查更新失败，请稍后重试",
                                        "Could not check for updates. Please try later.",
                                        "更新を確認できませんでした。後でお試しください"));
        return;
    }
    if (!offer->newer) {
        ui->label_3->setText(tr("当前版本已是最新版本"));
        return;
    }
    downloadAddress = offer->download;
    ui->fupdate->show();
    ui->content->hide();
    ui->updateversion->insertPlainText(offer->notes);
    ui->updateinfo->setText(byLanguage(lang, "发现新版本：V", "New version: V", "新バージョン：V") +
                            offer->version);
}

void UpdateW::on_install_clicked()
{
    if (!downloadAddress.endsWith(QLatin1String(".exe")))
        return;
    ui->install->setEnabled(false);
    ui->updaterate->show();
    ui->updaterate->raise();
    ui->downloadinfo->setText(tr("正在下载软件，请稍后..."));
    QDir().mkpath(QFileInfo(setupProgramPath()).path());
    download.start(QUrl(downloadAddress, QUrl::TolerantMode), setupProgramPath());
}

void UpdateW::showProgress(int percent)
{
    ui->rate->setValue(percent);
    ui->rateno->setText(QStringLiteral("%1%").arg(percent));
}

void UpdateW::downloadFinished(const DownloadResult& result)
{
    ui->install->setEnabled(true);
    const int lang = language();
    if (result.outcome == DownloadResult::Outcome::Rejected) {
        ui->downloadinfo->setText(
            byLanguage(lang, "下载的程序未能通过签名验证，已删除",
                       "The downloaded program could not be verified and was deleted.",
                       "ダウンロードしたプログラムは署名を確認できなかったため、削除しました"));
        return;
    }
    if (!result.ok()) {
        ui->downloadinfo->setText(byLanguage(lang, "下载失败，请重试",
                                             "The download failed. Please try again.",
                                             "ダウンロードに失敗しました。もう一度お試しください"));
        return;
    }
    showProgress(65);
    ui->downloadinfo->setText(tr("正在安装软件，请稍后..."));
    const std::filesystem::path program =
        platform::pathtext::fromUtf8(setupProgramPath().toStdString());
    platform::setExecutable(program);
    platform::shell::runProgram(program, {}, program.parent_path(), /*elevated=*/true);
}

void UpdateW::on_ok_clicked()
{
    close();
}

void UpdateW::on_laterbt_clicked()
{
    close();
}

void UpdateW::on_closebt_clicked()
{
    close();
}

void UpdateW::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    QDialog::mousePressEvent(event);
}

void UpdateW::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void UpdateW::mouseReleaseEvent(QMouseEvent* event)
{
    drag.release();
    QDialog::mouseReleaseEvent(event);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_updatew.cpp"
