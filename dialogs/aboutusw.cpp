#include "dialogs/aboutusw.h"

#include "ui_aboutusw.h"

#include "dialogs/servicelinks.h"

#include "common/servicesettings.h"
#include "context/appcontext.h"
#include "context/configfile.h"
#include "widgets/ownchrome.h"
#include "widgets/roundedmask.h"

#include <QMouseEvent>

AboutUsW::AboutUsW(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::AboutUsW>())
{
    ui->setupUi(this);
    setFixedSize(size());
    hideNativeFrame(this);
    applyRoundedMask(this, 0);

    const QString product = ConfigFile().productName();
    ui->productname->setText(product);
    ui->titleinfo->setText(product);
    ui->version->setText(QStringLiteral("v") + AppContext::instance()->appVersion);

    const auto& settings = services::ServiceSettings::current();
    const QString hotline = QString::fromStdString(settings.contact(services::Contact::Hotline));
    ui->softname->setText(ui->softname->text() + hotline);
    ui->softname->setVisible(!hotline.isEmpty());
    ui->label_5->setText(
        QString::fromStdString(settings.contact(services::Contact::OwnershipNotice)));
    ui->online->setVisible(!servicelinks::serviceChat().isEmpty());
    ui->pdfonline->setVisible(!servicelinks::onlineConverter().isEmpty());
    ui->home->setVisible(!servicelinks::websitePage("/download-converter.html").isEmpty());
}

AboutUsW::~AboutUsW() = default;

void AboutUsW::on_closebt_clicked()
{
    close();
}

void AboutUsW::on_online_clicked()
{
    servicelinks::open(servicelinks::serviceChat());
}

void AboutUsW::on_pdfonline_clicked()
{
    servicelinks::open(servicelinks::onlineConverter());
}

void AboutUsW::on_home_clicked()
{
    servicelinks::open(servicelinks::websitePage("/download-converter.html"));
}

void AboutUsW::mousePressEvent(QMouseEvent* event)
{
    drag.press(this, event->globalPos());
    QDialog::mousePressEvent(event);
}

void AboutUsW::mouseMoveEvent(QMouseEvent* event)
{
    drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void AboutUsW::mouseReleaseEvent(QMouseEvent* event)
{
    drag.release();
    QDialog::mouseReleaseEvent(event);
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_aboutusw.cpp"
