#pragma once
// The picture guide of the first start: a welcome card, then two pages that point at the list
// of conversion kinds and at the area where files are added. All texts are in the pictures.

#include <QDialog>
#include <QPoint>
#include <QRect>

#include <memory>

class QPushButton;
class ShadowWindow;

namespace Ui {
class GuidePageDialog;
}

class GuidePageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GuidePageDialog(QWidget* parent);
    ~GuidePageDialog() override;

    // Plays the guide over `window`, behind a dark `veil`: the guide becomes a translucent child
    // laid over the whole window with its card centred, runs modally and is deleted; the veil
    // gets its gradient back and is closed. `fileArea`, where the window's area for adding
    // files lies in its own coordinates, places page 2's highlight over it: that area stays
    // centred in the body, so it moves with the window's size. Without it page 2 keeps its
    // form position.
    static void playOver(QWidget* window, ShadowWindow* veil, const QRect& fileArea = {});

    // Where the card and its button go over a window `windowWidth` pixels wide.
    static QPoint cardPosition(int windowWidth, int cardWidth);
    static QPoint cardButtonPosition(int windowWidth, int buttonWidth);

private slots:
    void on_buttonTiyan_clicked();
    void on_btnClose_clicked();
    void on_btnGuide1_clicked();
    void on_btnGuide2_clicked();
    void on_GuidePageDialog_finished(int result);

private:
    void showCard(bool shown);
    void showFirstPage(bool shown);
    void showSecondPage(bool shown);

    std::unique_ptr<Ui::GuidePageDialog> ui;
    QWidget* parentWindow;
    QWidget* widget1;
    QPushButton* buttonTiyan;
    QPushButton* btnClose;
    QWidget* widgetGuide1;
    QWidget* widgetGuide2;
    QWidget* widget12;
    QWidget* widget22;
    QPushButton* btnGuide1;
    QPushButton* btnGuide2;
};
