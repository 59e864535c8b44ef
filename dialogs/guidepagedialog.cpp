#include "dialogs/guidepagedialog.h"

#include "dialogs/shadowwindow.h"
#include "ui_guidepagedialog.h"

namespace {
constexpr int kCentringNudge = 14; // the card's picture carries its shadow on the left
constexpr int kCardTop = 138;
constexpr int kCardButtonTop = 451;
} // namespace

GuidePageDialog::GuidePageDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::GuidePageDialog>())
{
    ui->setupUi(this);
    ui->buttonBox->hide();
    parentWindow = parent;
    widget1 = ui->widget1;
    buttonTiyan = ui->buttonTiyan;
    btnClose = ui->btnClose;
    widgetGuide1 = ui->widgetGuide1;
    widgetGuide2 = ui->widgetGuide2;
    widget12 = ui->widget12;
    widget22 = ui->widget22;
    btnGuide1 = ui->btnGuide1;
    btnGuide2 = ui->btnGuide2;
    showFirstPage(false);
    showSecondPage(false);
}

GuidePageDialog::~GuidePageDialog() = default;

void GuidePageDialog::playOver(QWidget* window, ShadowWindow* veil, const QRect& fileArea)
{
    veil->raise();
    veil->setStyleSheet(ShadowWindow::guideStyleSheet());
    veil->show();

    auto guide = std::make_unique<GuidePageDialog>(window);
    // With the frameless hint alone the guide is a child widget over the window, not a window.
    guide->setWindowFlags(Qt::FramelessWindowHint);
    guide->setAttribute(Qt::WA_TranslucentBackground);
    guide->setFixedSize(window->size());
    guide->move(0, 0);
    guide->widget1->move(cardPosition(window->width(), guide->widget1->width()));
    guide->buttonTiyan->move(cardButtonPosition(window->width(), guide->buttonTiyan->width()));
    if (fileArea.isValid()) {
        // The hint keeps its place below the highlight.
        const QPoint hintOffset = guide->widget22->pos() - guide->widgetGuide2->pos();
        guide->widgetGuide2->move(fileArea.topLeft());
        guide->widget22->move(fileArea.topLeft() + hintOffset);
    }
    guide->exec();
    guide.reset();

    veil->setStyleSheet(ShadowWindow::gradientStyleSheet());
    veil->close();
}

QPoint GuidePageDialog::cardPosition(int windowWidth, int cardWidth)
{
    return {(windowWidth - cardWidth) / 2 + kCentringNudge, kCardTop};
}

QPoint GuidePageDialog::cardButtonPosition(int windowWidth, int buttonWidth)
{
    return {(windowWidth - buttonWidth) / 2 + kCentringNudge, kCardButtonTop};
}

void GuidePageDialog::showCard(bool shown)
{
    widget1->setVisible(shown);
    buttonTiyan->setVisible(shown);
    btnClose->setVisible(shown);
}

void GuidePageDialog::showFirstPage(bool shown)
{
    widgetGuide1->setVisible(shown);
    btnGuide1->setVisible(shown);
    widget12->setVisible(shown);
}

void GuidePageDialog::showSecondPage(bool shown)
{
    widgetGuide2->setVisible(shown);
    btnGuide2->setVisible(shown);
    widget22->setVisible(shown);
}

void GuidePageDialog::on_buttonTiyan_clicked()
{
    showCard(false);
    showFirstPage(true);
}

void GuidePageDialog::on_btnClose_clicked()
{
    // The card's close button starts the guide as well.
    on_buttonTiyan_clicked();
}

void GuidePageDialog::on_btnGuide1_clicked()
{
    showFirstPage(false);
    showSecondPage(true);
}

void GuidePageDialog::on_btnGuide2_clicked()
{
    close();
}

void GuidePageDialog::on_GuidePageDialog_finished(int) {}
