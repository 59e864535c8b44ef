// The window's own chrome: moving by dragging, resizing by the edges, the header's window buttons,
// the layout of the pages, the close button and the notification-area icon.

#include "shell/mainwindow.h"

#include "account/userinfow.h"
#include "analytics/tracker.h"
#include "configfile.h"
#include "context/tracker.h"
#include "dialogs/shadowwindow.h"
#include "jobs/filelistwindow.h"
#include "ui_mainwindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>

void MainWindow::updateResizeZone(const QPoint& globalPos)
{
    const QRect global(mapToGlobal(rect().topLeft()), mapToGlobal(rect().bottomRight()));
    m_resizeZone = resizeZoneAt(global, globalPos);
    const Qt::CursorShape shape = cursorForZone(m_resizeZone);
    if (cursor().shape() != shape)
        setCursor(shape);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->userbg || watched == ui->usernamelb)
        userButtonEvent(event);
    // Events of the containers and pages never stop here; they only keep the cursor in step with
    // the border under the pointer.
    if (!m_leftButtonDown && watched->isWidgetType())
        updateResizeZone(QCursor::pos());
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QMainWindow::mousePressEvent(event);
        return;
    }
    m_leftButtonDown = true;
    if (m_resizeZone != ResizeZone::None)
        grabMouse();
    else
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPos();
    if (!m_leftButtonDown) {
        updateResizeZone(global);
    } else if (!isMaximized()) {
        if (m_resizeZone == ResizeZone::None) {
            move(draggedPosition(global, m_dragOffset));
        } else {
            const QRect window(mapToGlobal(rect().topLeft()), mapToGlobal(rect().bottomRight()));
            setGeometry(resizedGeometry(window, m_resizeZone, global, minimumSize()));
        }
    }
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftButtonDown = false;
    if (m_resizeZone != ResizeZone::None) {
        releaseMouse();
        setCursor(Qt::ArrowCursor);
    }
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent*)
{
    setMaximized(!m_windowMaximized);
}

void MainWindow::setMaximized(bool maximized)
{
    m_windowMaximized = maximized;
    ui->maxbutton->setVisible(!maximized);
    ui->backbutton->setVisible(maximized);
    if (maximized)
        showMaximized();
    else
        showNormal();
}

void MainWindow::on_minbutton_clicked()
{
    showMinimized();
}

void MainWindow::on_maxbutton_clicked()
{
    setMaximized(true);
}

void MainWindow::on_backbutton_clicked()
{
    setMaximized(false);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    for (filelistwindow* list : m_fileLists) {
        if (list)
            list->setGeometry(kListOrigin.x(), kListOrigin.y(), size.width() - 203,
                              size.height() - 62);
    }
    if (m_shadow)
        m_shadow->setGeometry(0, 0, size.width(), size.height());
    // The user centre hangs under the account controls, which move with the window's width.
    if (m_userCentre)
        placeUserCentre();
    QMainWindow::resizeEvent(event);
}

void MainWindow::on_closebutton_clicked()
{
    reportClick("导航栏", "", "关闭软件", "");

    if (ConfigFile().closeToTray()) {
        hide();
        if (!m_trayIcon) {
            m_trayIcon =
                new QSystemTrayIcon(QIcon(QStringLiteral(":/images/logo_cad_01.png")), this);
            connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                    &MainWindow::on_activatedSysTrayIcon);
            createTrayMenu();
        }
        m_trayIcon->setVisible(true);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        return;
    }

    if (corvex::sensors::SensorsTracker::getInstance())
        corvex::sensors::SensorsTracker::destroyInstance();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    close();
}

void MainWindow::createTrayMenu()
{
    auto* menu = new QMenu(this);
    connect(menu->addAction(QString()), &QAction::triggered, this, &QWidget::show);
    connect(menu->addAction(QString()), &QAction::triggered, this, [this] {
        QGuiApplication::setQuitOnLastWindowClosed(true);
        close();
    });
    m_trayIcon->setContextMenu(menu);
    retranslateTrayMenu();
}

void MainWindow::retranslateTrayMenu()
{
    if (!m_trayIcon || !m_trayIcon->contextMenu())
        return;
    const QList<QAction*> actions = m_trayIcon->contextMenu()->actions();
    actions.at(0)->setText(tr("打开主界面"));
    actions.at(1)->setText(tr("退出"));
}

void MainWindow::on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
        show();
}
