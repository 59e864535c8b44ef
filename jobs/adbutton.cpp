#include "jobs/adbutton.h"

#include "jobs/folderfiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

adbutton::adbutton(QWidget* parent) : QPushButton(parent) {}

void adbutton::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void adbutton::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    emit sendfilelist(collectDroppedFiles(*event->mimeData()));
}
