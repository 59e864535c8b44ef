// The interface language of the main window: the picker under the language button, and the
// texts that follow a switch. The forms carry Chinese; a switch installs the translations and
// Qt sends every widget a LanguageChange, on which the window re-applies its form's texts and
// then the texts it sets itself at run time.

#include "shell/mainwindow.h"

#include "context/appcontext.h"
#include "context/language.h"
#include "dialogs/setlanguage.h"
#include "jobs/filelistwindow.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Puts `value` right after the text of its caption, which is longer in some languages, and
// keeps its right edge within its parent.
void placeAfterCaption(QLabel* caption, QWidget* value)
{
    caption->ensurePolished();
    const int left = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()) + 4;
    const int right = std::min(value->geometry().right(), value->parentWidget()->width() - 1);
    value->setGeometry(left, value->y(), right - left + 1, value->height());
}

} // namespace

void MainWindow::setUpLanguage()
{
    ui->setlang->setGeometry(312, 15, 30, 30);
    m_languagePicker = new SetLanguage(this);
    setlang(plotwise::appliedLanguage());
}

void MainWindow::on_setlang_clicked()
{
    m_languagePicker->toggleBelow(ui->setlang);
}

void MainWindow::setlang(int lang)
{
    m_lang = lang;
    showContacts();
    placeAfterCaption(ui->label_3, ui->openwebsit);

    const plotwise::MainWindowStyles styles = plotwise::mainWindowStyles(lang);
    ui->ProductName->setStyleSheet(styles.productName);
    for (QWidget* link : {ui->pushButton, ui->pushButton_2, ui->pushButton_4})
        link->setStyleSheet(styles.tutorialLink);
    ui->usernamelb_17->setStyleSheet(styles.dropHint);

    for (int kind : {1, 3, 2, 4, 5, 8}) {
        if (filelistwindow* list = fileList(kind))
            list->setlang(lang);
    }
    ui->versioninfo->setText(AppContext::instance()->appVersion);
    const QString title = plotwise::productTitle(lang);
    if (!title.isEmpty())
        ui->ProductName->setText(title);
    if (lang == 2)
        ui->projectname->setText(QStringLiteral("Award-Winning ZID Conversion Solution"));
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own texts back, also where the window has set others
        // at run time (the user's name, an install in progress): keep those.
        std::vector<std::pair<QWidget*, QVariant>> runtimeTexts;
        for (QWidget* widget : std::initializer_list<QWidget*>{ui->usernamelb, ui->installfontslb,
                                                               ui->cadviewerlb, ui->installgiflb})
            runtimeTexts.emplace_back(widget, widget->property("text"));
        ui->retranslateUi(this);
        for (const auto& [widget, text] : runtimeTexts)
            widget->setProperty("text", text);
        setlang(plotwise::appliedLanguage());
        retranslateTrayMenu();
    }
    QMainWindow::changeEvent(event);
}
