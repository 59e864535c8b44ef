#pragma once
// The veil that a window lays over itself while one of its modal dialogs runs, so that the
// window behind looks dimmed and takes no clicks. Its owner creates it hidden, raises and shows
// it before the dialog's exec() and closes it afterwards.

#include <QFrame>

#include <memory>

namespace Ui {
class ShadowWindow;
}

class ShadowWindow : public QFrame
{
    Q_OBJECT

public:
    explicit ShadowWindow(QWidget* parent);
    ~ShadowWindow() override;

    // The veil's usual look, a gradient; the first-run guide uses a plain dark one.
    static QString gradientStyleSheet();
    static QString guideStyleSheet();

private:
    std::unique_ptr<Ui::ShadowWindow> ui;
};
