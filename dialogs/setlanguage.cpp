#include "dialogs/setlanguage.h"

#include "ui_setlanguage.h"

#include "context/language.h"

#include <QEvent>

SetLanguage::SetLanguage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SetLanguage>())
{
    ui->setupUi(this);
    for (QWidget* dot : {ui->selectcn, ui->selecten, ui->selectja})
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    installEventFilter(this);
    hide();
    // The dot shows the language that the windows are in, which is the stored one once start-up
    // has applied it.
    mark(plotwise::appliedLanguage());
}

SetLanguage::~SetLanguage() = default;

void SetLanguage::retranslate()
{
    ui->retranslateUi(this);
}

void SetLanguage::toggleBelow(QWidget* anchor)
{
    if (isVisible()) {
        hide();
        return;
    }
    const QPoint anchorBottomRight =
        anchor->mapTo(parentWidget(), QPoint(anchor->width(), anchor->height()));
    move(anchorBottomRight.x() - width(), anchorBottomRight.y());
    raise();
    show();
}

void SetLanguage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool SetLanguage::eventFilter(QObject* watched, QEvent* event)
{
    // The entries lie inside the picker, so moving onto one is no leave of the picker.
    if (watched == this && event->type() == QEvent::Leave)
        hide();
    return QWidget::eventFilter(watched, event);
}

void SetLanguage::on_cnbt_clicked()
{
    choose(static_cast<int>(plotwise::Language::Chinese));
}

void SetLanguage::on_enbt_clicked()
{
    choose(static_cast<int>(plotwise::Language::English));
}

void SetLanguage::on_enbt_2_clicked()
{
    choose(static_cast<int>(plotwise::Language::Japanese));
}

void SetLanguage::choose(int language)
{
    hide();
    plotwise::switchLanguage(language);
    mark(plotwise::appliedLanguage());
    emit setlang(plotwise::appliedLanguage());
}

void SetLanguage::mark(int language)
{
    m_marked = plotwise::isLanguageIndex(language) ? language : 1;
    ui->selectcn->setVisible(m_marked == static_cast<int>(plotwise::Language::Chinese));
    ui->selecten->setVisible(m_marked == static_cast<int>(plotwise::Language::English));
    ui->selectja->setVisible(m_marked == static_cast<int>(plotwise::Language::Japanese));
}

// The meta-object code of this class is compiled here, so that linking another class of this
// library does not pull this one in with its dependencies.
#include "dialogs/moc_setlanguage.cpp"
