#include "shell/mainwindow.h"

#include "analytics/tracker.h"
#include "common/servicesettings.h"
#include "configfile.h"
#include "context/appcontext.h"
#include "context/tracker.h"
#include "convertsettings.h"
#include "dialogs/guidepagedialog.h"
#include "dialogs/shadowwindow.h"
#include "jobs/adbutton.h"
#include "jobs/filelistwindow.h"
#include "platform/clock.h"
#include "runner/jobstatusthread.h"
#include "shell/kindpages.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QMovie>

namespace {

constexpr char kDropAreaStyle[] =
    "background-repeat: no-repeat;image: url(:/images/pic-tuozhuaitianjia.png); border: 0px;";

// The first start after installation reports an activation, every start a launch.
void reportStart()
{
    const bool firstStart = ConvertSettings().markInstalled();
    corvex::sensors::SensorsTracker* tracker = corvex::sensors::SensorsTracker::getInstance();
    if (!tracker)
        return;
    const corvex::sensors::CxContextProperties properties;
    if (firstStart)
        tracker->trackActivity(properties);
    tracker->trackLaunch(properties);
}

// Seconds from the program's start to the end of the window's construction.
void reportStartupTime()
{
    const std::uint32_t elapsedMs = platform::clock::tickCount() - processStartTick();
    reportTask("启动时间", static_cast<float>(elapsedMs) / 1000.0f, 0, "");
}

// The header logo by product type: 0 the default logo, 1 to 17 their own pictures, anything else
// keeps the form's logo.
QString logoStyle(int productType)
{
    if (productType == 0)
        return QStringLiteral("border-image: url(:/images/logo-01.png);");
    if (productType >= 1 && productType <= 17)
        return QStringLiteral("border-image: url(:/images/%1.png);")
            .arg(productType, 2, 10, QLatin1Char('0'));
    return {};
}

// A started movie decodes its next frame every few tens of milliseconds whether or not its
// label is seen, and the side bar's labels are hidden but for the rare download: each movie
// plays only while its label is visible.
class MoviePlayback : public QObject
{
public:
    MoviePlayback(QLabel* label, QMovie* movie) : QObject(label), movie(movie)
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            movie->setPaused(false);
        else if (event->type() == QEvent::Hide)
            movie->setPaused(true);
        return false;
    }

private:
    QMovie* movie;
};

void startMovie(QLabel* label, const QString& resource)
{
    auto* movie = new QMovie(resource, QByteArray(), label);
    label->setMovie(movie);
    movie->start();
    new MoviePlayback(label, movie);
    if (!label->isVisible())
        movie->setPaused(true);
}

// Shows a contact text of the side bar on `value` (a label or a button), or hides its whole row
// when the text is not configured.
void showContact(services::Contact which, QWidget* value, std::initializer_list<QWidget*> caption)
{
    const QString text =
        QString::fromStdString(services::ServiceSettings::current().contact(which));
    value->setProperty("text", text);
    value->setVisible(!text.isEmpty());
    for (QWidget* widget : caption)
        widget->setVisible(!text.isEmpty());
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    ui->setupUi(this);
    AppContext::instance(); // made here when no one made it before

    ui->backbutton->hide();
    // Moves without a button reach the window only with tracking on; they set the cursor for the
    // border under the pointer. Drops anywhere on the window add files.
    setMouseTracking(true);
    setAcceptDrops(true);

    m_shadow = new ShadowWindow(this);
    m_shadow->hide();

    ui->userbg->hide();
    ui->usernamelb->hide();

    for (QWidget* container : std::initializer_list<QWidget*>{ui->head, ui->frame, ui->headright,
                                                              ui->bady, ui->leftmenu})
        container->installEventFilter(this);

    for (size_t i = 0; i < kKindPages.size(); ++i) {
        auto* list = new filelistwindow(kKindPages[i].kind, this);
        list->hide();
        list->setAcceptDrops(true);
        list->installEventFilter(this);
        m_fileLists[i] = list;
    }
    for (filelistwindow* list : m_fileLists)
        connect(list, &filelistwindow::updateoutputpath, this, &MainWindow::updateoutputpath);

    m_currentKind = 1;
    ui->dwgtodwf->setStyleSheet(selectedKindStyle(*kindPage(1)));

    m_dropArea = new adbutton(ui->pullfilef);
    m_dropArea->setAcceptDrops(true);
    m_dropArea->setGeometry(0, 0, 480, 300);
    m_dropArea->setStyleSheet(QString::fromLatin1(kDropAreaStyle));
    m_dropArea->show();
    connect(m_dropArea, &adbutton::sendfilelist, this, &MainWindow::recvfilelist);

    ui->openfilebt->raise();

    const ConfigFile config;
    m_installationId = ConvertSettings().deviceId();
    reportStart();

    startMovie(ui->installgif, QStringLiteral(":/images/draftmere.gif"));
    startMovie(ui->cadviewergif, QStringLiteral(":/images/installcadviewer.gif"));
    ui->installgif->hide();
    ui->installgiflb->hide();
    ui->helpframe->raise();
    ui->cadviewergif->hide();
    ui->cadviewerlb->hide();
    startMovie(ui->installfonts, QStringLiteral(":/images/gif0808.gif"));
    ui->installfonts->hide();
    ui->installfontslb->hide();

    ui->versioninfo->setText(AppContext::instance()->appVersion);
    ui->ProductName->setText(config.productName());
    const QString logo = logoStyle(config.productType());
    if (!logo.isEmpty())
        ui->logo->setStyleSheet(logo);

    showContacts();

    for (QWidget* caption : {ui->qw_cadtoimg, ui->qw_cadtopdf, ui->qw_cadtover, ui->qw_dwgtodxf,
                             ui->qw_pdftocad, ui->qw_openfile, ui->qw_draftmere, ui->qw_cadtodwf})
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->qw_openfile->raise();
    // The hint under the drop picture would be covered by it; it lets drops and clicks through.
    ui->qw_openfile_2->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->qw_openfile_2->raise();
    ui->pullfilef->raise();

    // The hand-off thread creates the block when its loop starts, so it gets its mode first.
    m_handoffThread = new JobStatusThread;
    connect(m_handoffThread, &JobStatusThread::RecvJob, this, &MainWindow::RecvJob);
    m_handoffThread->setMode(static_cast<int>(runner::PollMode::HandOff));
    m_handoffThread->setActive(1);
    m_handoffThread->start(QThread::InheritPriority);

    setUpServices();
    setUpAccount();
    setUpLanguage();

    // The report waits for the endpoints' answers, a couple of seconds at most.
    OcpcReporter& ocpc = AppContext::instance()->ocpcReporter;
    ocpc.setStartEvent();
    ocpc.send();

    reportStartupTime();
}

void MainWindow::showContacts()
{
    showContact(services::Contact::ServiceQq, ui->openonlinehelp, {ui->qqinfo, ui->qqinfolb});
    if (m_lang != 1) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{ui->openonlinehelp, ui->qqinfo, ui->qqinfolb})
            widget->hide();
    }
    showContact(services::Contact::GroupNumber, ui->openonlinehelp_2, {ui->qqinfolb_2});
    showContact(services::Contact::Hotline, ui->hotlinelb, {ui->hotline, ui->label_2});
    showContact(services::Contact::WebsiteCaption, ui->openwebsit, {ui->websit, ui->label_3});
}

MainWindow::~MainWindow()
{
    if (m_handoffThread) {
        m_handoffThread->stopAndWait();
        m_handoffThread->quit();
        delete m_handoffThread;
    }
}

filelistwindow* MainWindow::fileList(int kind) const
{
    for (size_t i = 0; i < kKindPages.size(); ++i) {
        if (kKindPages[i].kind == kind)
            return m_fileLists[i];
    }
    return nullptr;
}

void MainWindow::selectKind(int kind)
{
    const KindPage* page = kindPage(kind);
    if (!page)
        return;
    reportClick("侧边栏", "", page->name, "");
    setCurrentFunction(page->name);
    for (size_t i = 0; i < kKindPages.size(); ++i) {
        const KindPage& each = kKindPages[i];
        auto* button = findChild<QPushButton*>(QLatin1String(each.buttonName));
        button->setStyleSheet(each.kind == kind ? selectedKindStyle(each) : normalKindStyle(each));
        m_fileLists[i]->setVisible(each.kind == kind);
    }
    m_currentKind = kind;
}

void MainWindow::on_dwgtodwf_clicked()
{
    selectKind(1);
}

void MainWindow::on_dwgtopdf_clicked()
{
    selectKind(2);
}

void MainWindow::on_dwgtojpg_clicked()
{
    selectKind(3);
}

void MainWindow::on_pdftodwg_clicked()
{
    selectKind(4);
}

void MainWindow::on_dwgtodxf_clicked()
{
    selectKind(5);
}

void MainWindow::on_cadtodwf_clicked()
{
    selectKind(8);
}

void MainWindow::showFirstRunGuide()
{
    GuidePageDialog::playOver(
        this, m_shadow, QRect(ui->pullfilef->mapTo(this, QPoint(0, 0)), ui->pullfilef->size()));
}
