#pragma once
// The main window's drop-down menu: online tutorial, system settings, update check and the
// about box. Each entry records a click, closes the panel and tells the main window by a
// signal; the panel also closes when the mouse leaves it. `closed` is read and inverted by
// the main window's menu button, which opens and closes the panel.

#include <QWidget>

#include <memory>

namespace Ui {
class menuW;
}

class menuW : public QWidget
{
    Q_OBJECT

public:
    explicit menuW(QWidget* parent);
    ~menuW() override;

    bool closed = true;

signals:
    void onlinehelp();
    void setting();
    void checkupdate();
    void about();

private slots:
    void on_onlinehelpBtn_clicked();
    void on_settingBtn_clicked();
    void on_checkupdateBtn_clicked();
    void on_aboutBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void choose(const char* name, void (menuW::*signal)());

    std::unique_ptr<Ui::menuW> ui;
};
