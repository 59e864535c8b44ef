// What leads out of the conversion work: the main menu with its dialogs, the help and contact
// links of the side bar and the help frame, the font pack, the update hand-off and the two
// sibling products. The service objects do the work; the window wires them to its widgets.

#include "shell/mainwindow.h"

#include "account/accountglue.h"
#include "account/networktrust.h"
#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/boundedreply.h"
#include "context/configfile.h"
#include "context/tracker.h"
#include "dialogs/aboutusw.h"
#include "dialogs/mainservices.h"
#include "dialogs/menuw.h"
#include "dialogs/servicelinks.h"
#include "dialogs/setting.h"
#include "dialogs/updatew.h"
#include "options/convertsettings.h"
#include "ui_mainwindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>

namespace {

constexpr int kMenuY = 50;
constexpr QSize kMenuSize{107, 115};

QString contactText(services::Contact which)
{
    return QString::fromStdString(services::ServiceSettings::current().contact(which));
}

} // namespace

void MainWindow::setUpServices()
{
    const QString appDir = QCoreApplication::applicationDirPath();

    m_fontPack = new FontPackInstaller(appDir, this);
    connect(m_fontPack, &FontPackInstaller::readyChanged, this,
            [this](bool ready) { tellLists(m_account && m_account->loggedIn(), ready); });
    connect(m_fontPack, &FontPackInstaller::busyChanged, this,
            [this](bool busy, const QString& label) {
                if (busy)
                    ui->installfontslb->setText(label);
                ui->installfonts->setVisible(busy);
                ui->installfontslb->setVisible(busy);
            });

    (new UpdateHandOff(appDir, this))->start();

    struct SiblingWidgets
    {
        SiblingProduct*& product;
        SiblingProduct::Product which;
        QPushButton* button;
        QWidget* animation;
        QWidget* label;
    };
    for (const SiblingWidgets& sibling :
         {SiblingWidgets{m_editor, SiblingProduct::Product::Editor, ui->opencadeditor,
                         ui->installgif, ui->installgiflb},
          SiblingWidgets{m_viewer, SiblingProduct::Product::Viewer, ui->cadviewerbt,
                         ui->cadviewergif, ui->cadviewerlb}}) {
        sibling.product = new SiblingProduct(sibling.which, appDir, this);
        QWidget* animation = sibling.animation;
        QWidget* label = sibling.label;
        connect(sibling.product, &SiblingProduct::downloading, this, [animation, label](bool busy) {
            animation->setVisible(busy);
            label->setVisible(busy);
        });
        QPushButton* button = sibling.button;
        connect(sibling.product, &SiblingProduct::finished, button,
                [button] { button->setEnabled(true); });
    }

    m_fontPack->RequestFonts();
}

// Main menu ----------------------------------------------------------------------------------

void MainWindow::on_menubt_clicked()
{
    reportClick("导航栏", "", "更多", "");
    if (!m_menu) {
        m_menu = new menuW(this);
        m_menu->hide();
        connect(m_menu, &menuW::onlinehelp, this, &MainWindow::onlinehelp);
        connect(m_menu, &menuW::setting, this, &MainWindow::onSetting);
        connect(m_menu, &menuW::checkupdate, this, &MainWindow::checkupdate);
        connect(m_menu, &menuW::about, this, &MainWindow::about);
    }
    m_menu->setGeometry(QRect(QPoint(ui->headright->x() + ui->menubt->x(), kMenuY), kMenuSize));
    // The menu sets the flag itself when it closes on its own, so the next click opens it.
    if (m_menu->closed) {
        m_menu->show();
        m_menu->raise();
    } else {
        m_menu->close();
    }
    m_menu->closed = !m_menu->closed;
}

void MainWindow::onlinehelp()
{
    servicelinks::open(servicelinks::websitePage("/help-converter.html"));
}

void MainWindow::onSetting()
{
    setting dialog(this);
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.exec();
}

void MainWindow::checkupdate()
{
    delete m_updateDialog;
    m_updateDialog = new UpdateW(this);
    m_updateDialog->exec();
}

void MainWindow::about()
{
    delete m_aboutDialog;
    m_aboutDialog = new AboutUsW(this);
    m_aboutDialog->exec();
}

// Links --------------------------------------------------------------------------------------

void MainWindow::on_qa_clicked()
{
    reportClick("侧边栏", "", "使用教程", "");
    servicelinks::open(servicelinks::websitePage("/help.html"));
}

void MainWindow::on_pushButton_clicked()
{
    servicelinks::open(servicelinks::websitePage("/24212.html"));
}

void MainWindow::on_pushButton_2_clicked()
{
    servicelinks::open(servicelinks::websitePage("/9016.html"));
}

void MainWindow::on_pushButton_4_clicked()
{
    servicelinks::open(servicelinks::websitePage("/19944.html"));
}

void MainWindow::reportRedirect(RedirectLink link)
{
    const QUrl url = redirectUrl(link, AppContext::instance()->appVersion, ConfigFile().exeName(),
                                 ConvertSettings().deviceId());
    if (url.isEmpty())
        return;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    applySuiteTrust(request);
    plotwise::replies::askUncoded(request);
    QNetworkReply* reply = m_redirectReports.get(request);
    plotwise::replies::bound(reply);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void MainWindow::on_openwebsit_clicked()
{
    reportClick("侧边栏", "", "官网地址", "");
    reportRedirect(RedirectLink::Welcome);
    servicelinks::open(servicelinks::websitePage("/download-converter.html"));
}

void MainWindow::on_openonlinehelp_clicked()
{
    reportClick("侧边栏", "", "QQ客服", "");
    reportRedirect(RedirectLink::CustomerService);
    servicelinks::open(servicelinks::serviceChat());
}

void MainWindow::on_openonlinehelp_2_clicked()
{
    reportClick("侧边栏", "", "交流群号", "");
    servicelinks::open(servicelinks::groupJoin());
    const QString groupNumber = contactText(services::Contact::GroupNumber);
    // Without a configured number the row is hidden; there is nothing to copy.
    if (groupNumber.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(groupNumber);
    // The blank space around the notice gives the box its width.
    QMessageBox box(QMessageBox::Information, tr("提示"),
                    QStringLiteral("\n%1\t       \n").arg(tr("QQ交流群号已复制成功")),
                    QMessageBox::NoButton, this);
    box.addButton(tr("确认"), QMessageBox::AcceptRole);
    box.exec();
}

// Sibling products ---------------------------------------------------------------------------

void MainWindow::on_opencadeditor_clicked()
{
    reportClick("侧边栏", "引流", "Draftmere", "");
    ui->opencadeditor->setEnabled(false);
    m_editor->activate(ConvertSettings().deviceId());
}

void MainWindow::on_cadviewerbt_clicked()
{
    reportClick("侧边栏", "引流", "Sightline", "");
    ui->cadviewerbt->setEnabled(false);
    m_viewer->activate(ConvertSettings().deviceId());
}
