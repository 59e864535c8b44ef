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
    const std::pair<const char*, QLabel*> icons[] = {
        {".dwg", ui->dwglb}, {".dwf", ui->dwflb}, {".dxf", ui->dxflb}, {".pdf", ui->pdflb}};
    for (const auto& [ending, label] : icons) {
        if (!lower.endsWith(QLatin1String(ending)))
            continue;
        for (const auto& other : icons)
            other.second->setVisible(other.second == label);
        label->move(10, 10);
        break;
    }
    sourcePath = path;
    const int slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    ui->filenamelb->setText(path.mid(slash + 1));
}
