// The language of the main window: the header's language button with its picker, and the
// relabelling of the window for the language chosen there or stored at the last run.

#include "shell/mainwindow.h"

#include "common/servicesettings.h"
#include "context/language.h"
#include "dialogs/setlanguage.h"
#include "jobs/filelistwindow.h"
#include "ui_mainwindow.h"

#include <QPushButton>

namespace {

// Left of the menu button in the header's right part.
constexpr QRect kLanguageButton{313, 15, 30, 30};

} // namespace

void MainWindow::setUpLanguage()
{
    ui->setlang->setGeometry(kLanguageButton);
    ui->setlang->setCursor(Qt::PointingHandCursor);
    const int stored = plotwise::languageIndex();
    if (stored != static_cast<int>(plotwise::Language::Chinese) && plotwise::applyLanguage(stored))
        setlang(stored);
}

void MainWindow::on_setlang_clicked()
{
    if (!m_languagePicker) {
        // The picker stores and installs the chosen language itself, then tells the window.
        m_languagePicker = new SetLanguage(this);
        m_languagePicker->hide();
        connect(m_languagePicker, &SetLanguage::setlang, this, &MainWindow::setlang);
    }
    m_languagePicker->toggleBelow(ui->setlang);
}

void MainWindow::setlang(int language)
{
    if (!plotwise::isLanguageIndex(language))
        return;

    // The form's texts come back in the new language; the texts set from the settings, the
    // account and the services keep their values.
    QWidget* const keptTexts[] = {ui->usernamelb,       ui->versioninfo, ui->openonlinehelp,
                                  ui->openonlinehelp_2, ui->hotlinelb,   ui->openwebsit,
                                  ui->installfontslb};
    QStringList texts;
    for (QWidget* widget : keptTexts)
        texts << widget->property("text").toString();
    ui->retranslateUi(this);
    for (int i = 0; i < texts.size(); ++i)
        keptTexts[i]->setProperty("text", texts[i]);

    ui->ProductName->setText(plotwise::productTitle(language));
    if (language == static_cast<int>(plotwise::Language::English))
        ui->projectname->setText(QStringLiteral("Award-Winning ZID Conversion Solution"));

    // The customer-service row is for Chinese users, and only when it is configured.
    const bool serviceRow =
        language == static_cast<int>(plotwise::Language::Chinese) &&
        !services::ServiceSettings::current().contact(services::Contact::ServiceQq).empty();
    for (QWidget* widget : {static_cast<QWidget*>(ui->qqinfo), static_cast<QWidget*>(ui->qqinfolb),
                            static_cast<QWidget*>(ui->openonlinehelp)})
        widget->setVisible(serviceRow);

    const plotwise::MainWindowStyles styles = plotwise::mainWindowStyles(language);
    ui->ProductName->setStyleSheet(styles.productName);
    for (QPushButton* link : {ui->pushButton, ui->pushButton_2, ui->pushButton_4})
        link->setStyleSheet(styles.tutorialLink);
    ui->usernamelb_17->setStyleSheet(styles.dropHint);

    for (filelistwindow* list : m_fileLists)
        list->setlang(language);
}
