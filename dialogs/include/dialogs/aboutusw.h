#pragma once
// The about box: product name, description, version, hot-line and ownership notice, with
// links to the customer-service chat, the online converter and the download page. A link
// whose address is not configured does nothing.

#include "widgets/windowdrag.h"

#include <QDialog>

#include <memory>

namespace Ui {
class AboutUsW;
}

class AboutUsW : public QDialog
{
    Q_OBJECT

public:
    explicit AboutUsW(QWidget* parent);
    ~AboutUsW() override;

private slots:
    void on_closebt_clicked();
    void on_online_clicked();
    void on_pdfonline_clicked();
    void on_home_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::AboutUsW> ui;
    WindowDrag drag;
};
