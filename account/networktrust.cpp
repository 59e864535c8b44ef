#include "account/networktrust.h"

#include "common/tls.h"

#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

void applySuiteTrust(QNetworkRequest& request)
{
    const std::string caFile = plotwise::tls::caFile();
    if (caFile.empty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile)));
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(configuration);
}
