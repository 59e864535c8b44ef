#pragma once
// The login-method chooser that the login window runs before anything else: WeChat scan,
// QQ, or the phone and password pages. Which button closed it is read from the flags.

#include "widgets/windowdrag.h"

#include <QDialog>

namespace Ui {
class WechatWnd;
}

class WechatWnd : public QDialog
{
    Q_OBJECT

public:
    explicit WechatWnd(QWidget* parent);
    ~WechatWnd() override;

    bool phoneChosen = false;
    bool wechatChosen = false;
    bool qqChosen = false;

private slots:
    void on_smsButton_clicked();
    void on_wechatlogin_clicked();
    void on_qqButton_clicked();
    void on_closeButton_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void choose(bool* flag, const char* method);

    Ui::WechatWnd* ui;
    WindowDrag drag{false};
};
