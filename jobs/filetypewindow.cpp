#include "jobs/filetypewindow.h"

#include "ui_filetypewindow.h"

#include <QEvent>

FileTypeWindow::FileTypeWindow(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::FileTypeWindow>())
{
    ui->setupUi(this);
    // The label takes the room the row gives it, not the room its text asks for.
    ui->filenamelb->setSizePolicy(QSizePolicy::Ignored,
                                  ui->filenamelb->sizePolicy().verticalPolicy());
    ui->filenamelb->installEventFilter(this);
}

FileTypeWindow::~FileTypeWindow() = default;

void FileTypeWindow::setFile(const QString& path)
{
    const QString lower = path.toLower();
    // Each icon is a label with a style sheet of its own, which costs some kilobytes even
    // while hidden: the row keeps only the icon of its file.
    const std::pair<const char*, QLabel**> icons[] = {
        {".dwg", &ui->dwglb}, {".dwf", &ui->dwflb}, {".dxf", &ui->dxflb}, {".pdf", &ui->pdflb}};
    for (const auto& [ending, label] : icons) {
        if (!lower.endsWith(QLatin1String(ending)) || !*label)
            continue;
        for (const auto& [otherEnding, other] : icons) {
            if (other != label) {
                delete *other;
                *other = nullptr;
            }
        }
        (*label)->setVisible(true);
        (*label)->move(10, 10);
        break;
    }
    sourcePath = path;
    const int slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    fileName = path.mid(slash + 1);
    showFileName();
}

bool FileTypeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->filenamelb && event->type() == QEvent::Resize)
        showFileName();
    return QFrame::eventFilter(watched, event);
}

void FileTypeWindow::showFileName()
{
    QLabel* label = ui->filenamelb;
    label->ensurePolished();
    const QString shown =
        label->fontMetrics().elidedText(fileName, Qt::ElideMiddle, label->contentsRect().width());
    label->setText(shown);
    label->setToolTip(shown == fileName ? QString() : fileName);
}
