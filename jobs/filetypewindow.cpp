#include "jobs/filetypewindow.h"

#include "ui_filetypewindow.h"

FileTypeWindow::FileTypeWindow(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::FileTypeWindow>())
{
    ui->setupUi(this);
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
    ui->filenamelb->setText(path.mid(slash + 1));
}
