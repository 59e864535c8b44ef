#pragma once
// The web-login dialog of a QQ or WeChat scan login: the authorisation or scan page in the
// embedded web view, or a network-error label when the service gave no login tag or the
// web engine is not available. Closing it ends the login window, which then asks the main
// window to open the login again.

#include "widgets/windowdrag.h"

#include <QDialog>

namespace Ui {
class WebLoginW;
}

class WebLoginW : public QDialog
{
    Q_OBJECT

public:
    explicit WebLoginW(QWidget* parent);
    ~WebLoginW() override;

    bool networkError = false;
    bool closeEndsLogin = true;

    void showPage(const QString& url);
    bool showsNetworkError() const;

signals:
    void webclose();

private slots:
    void on_closebutton_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::WebLoginW* ui;
    WindowDrag drag{false};
};
