#pragma once
// The system settings dialog: whether closing the main window hides it to the notification
// area. The choice is stored in config.ini the moment the box changes.

#include <QDialog>
#include <QPoint>

#include <memory>

namespace Ui {
class setting;
}

class setting : public QDialog
{
    Q_OBJECT

public:
    explicit setting(QWidget* parent);
    ~setting() override;

private slots:
    void on_closeButton_clicked();
    void on_systemCheckBox_stateChanged(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::setting> ui;
    bool dragging = false;
    QPoint dragOffset;
    bool closeToTray = false;
};
