#pragma once
// The small modal notice box: one message with a warning icon under a title band that carries
// the product name, with either an ok button or a login button. It closes itself five seconds
// after it was created.

#include "widgets/windowdrag.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>

namespace Ui {
class MessageWindow;
}

// The window's own captions in a language (1 Chinese, 2 English, 3 Japanese; any other index
// is taken as Chinese).
struct MessageWindowCaptions
{
    QString title;
    QString ok;
    QString login;
};
MessageWindowCaptions messageWindowCaptions(int lang);

class MessageWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kAutoCloseMs = 5000;

    // `mode` 0 is the only mode.
    MessageWindow(int mode, QWidget* parent);
    ~MessageWindow() override;

    // The text, already in the caller's language.
    void setMessage(const QString& text);
    // noticeOnly: only the ok button. Otherwise the ok button is hidden and the login button
    // shows unless the user is logged in.
    void setButtonMode(bool loggedIn, bool noticeOnly);

signals:
    // 2: the user asks for the login dialog.
    void showbuyW(int value);

private slots:
    void on_closebt_clicked();
    void on_ok_clicked();
    void on_loginbt_clicked();
    void autoclose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::MessageWindow> ui;
    WindowDrag drag;
    QTimer closeTimer;
};
