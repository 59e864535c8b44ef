// File intake: drops on the window and on the start page, the start page's add-file dialog, jobs
// from the command line and from a second instance, and the shared output folder.

#include "shell/mainwindow.h"

#include "context/tracker.h"
#include "convertsettings.h"
#include "jobs/filelistwindow.h"
#include "jobs/folderfiles.h"
#include "shell/handoff.h"
#include "shell/kindpages.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>

void MainWindow::addToCurrentList(const QStringList& files, AddPath path)
{
    filelistwindow* list = fileList(m_currentKind);
    if (!list)
        return;
    for (filelistwindow* other : m_fileLists) {
        if (other != list)
            other->hide();
    }
    list->show();
    if (path == AddPath::Full)
        list->addFiles(files);
    else
        list->addJobFiles(files);
    list->show();
    list->move(kListOrigin);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    recvfilelist(collectDroppedFiles(*event->mimeData()));
}

void MainWindow::recvfilelist(const QStringList& szFileList)
{
    addToCurrentList(szFileList, AddPath::Full);
}

void MainWindow::on_openfilebt_clicked()
{
    reportClick(currentFunction(), "", "添加文件", "");

    const ConvertSettings settings;
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(m_currentKind == 4 ? QStringLiteral("*.pdf")
                                            : QStringLiteral("*.dxf *.dwg"));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(settings.text(ConvertText::OpenFilePath));

    QStringList chosen;
    if (dialog.exec() == QDialog::Accepted) {
        chosen = dialog.selectedFiles();
        if (!chosen.isEmpty())
            settings.setText(ConvertText::OpenFilePath, chosen.first());
    }
    // Even a cancelled dialog leaves the current kind's page on show.
    addToCurrentList(chosen, AddPath::Full);
}

void MainWindow::takeJob(int kind, const QString& path)
{
    // A kind without a page is ignored rather than left behind as a current kind that no later drop
    // or dialog could add to.
    if (!kindPage(kind))
        return;
    m_currentKind = kind;
    addJobFilesToCurrentPage({path});
    selectKind(kind);
}

void MainWindow::RecvJob(const QString& text)
{
    const handoff::Job job = handoff::parseJobText(text);
    if (job.kind == handoff::kRestoreWindowKind) {
        showNormal();
        return;
    }
    takeJob(job.kind, job.path);
}

void MainWindow::addCommandLineJob(int kind, const QByteArray& path)
{
    takeJob(kind, handoff::absolutePath(QString::fromLocal8Bit(path)));
}

void MainWindow::addJobFilesToCurrentPage(const QStringList& files)
{
    addToCurrentList(files, AddPath::Job);
}

void MainWindow::updateoutputpath(const QString& folder)
{
    // Each list reports a change of its own field, so this runs again for every list that takes the
    // folder; a list that holds it already reports nothing, which ends the round.
    for (filelistwindow* list : m_fileLists)
        list->setOutputPath(folder);
    ConvertSettings().setText(ConvertText::OutputPath, folder);
}
