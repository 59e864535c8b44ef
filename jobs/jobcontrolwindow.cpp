#include "jobs/jobcontrolwindow.h"

#include "context/tracker.h"
#include "options/convertsettings.h"

#include "ui_jobcontrolwindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

JobControlWindow::JobControlWindow(int type, QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::JobControlWindow>()), type(type)
{
    ui->setupUi(this);
    // The form holds the buttons of all five kinds; each cell keeps only its own. Every
    // button carries a style sheet of its own, which costs some kilobytes even while hidden,
    // and a list of a thousand rows would keep twenty thousand of them.
    const std::pair<ButtonType, QPushButton**> buttons[] = {{OpenFile, &ui->openfilebt},
                                                            {OpenFolder, &ui->openpathbt},
                                                            {Delete, &ui->deletejobbt},
                                                            {Share, &ui->sharefile},
                                                            {Preview, &ui->show}};
    for (const auto& [buttonType, button] : buttons) {
        if (buttonType == type) {
            (*button)->setVisible(true);
        } else {
            delete *button;
            *button = nullptr;
        }
    }
}

JobControlWindow::~JobControlWindow() = default;

void JobControlWindow::setTarget(const QString& newOutput, const QString& newFile)
{
    output = newOutput;
    file = newFile;
}

void JobControlWindow::setShowEnabled(bool enabled)
{
    if (!ui->show)
        return;
    ui->show->setEnabled(enabled);
    ui->show->setStyleSheet(QStringLiteral(
        "QPushButton#show { border: 0px; background-position:center; background-image: "
        "url(:/images/btn-yulan-0-04.png); background-repeat :no-repeat; }"));
}

void JobControlWindow::setOutPut(const QString& szFile, const QString& szOutput)
{
    file = szFile;
    output = szOutput;
}

QString JobControlWindow::resultToOpen(const QString& path, int kind)
{
    if (kind != 1 || !path.endsWith(QLatin1Char('.')))
        return path;
    const ConvertSettings settings;
    const bool dxf = settings.fileExists() &&
                     settings.storedIndex(ConvertOption::VersionFileType).value_or(0) == 1;
    return path + (dxf ? QStringLiteral("dxf") : QStringLiteral("dwg"));
}

void JobControlWindow::reportButton(const char* name) const
{
    reportClick(currentFunction(), std::string(), name, std::string());
}

void JobControlWindow::on_openfilebt_clicked()
{
    reportButton("打开");
    const QString target = fileToOpen();
    if (!QFileInfo(target).isFile())
        setToolTip(tr("打开转换后的文件"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void JobControlWindow::on_openpathbt_clicked()
{
    reportButton("文件夹");
    const QString folder = kind == 3 ? output : ConvertSettings().text(ConvertText::OutputPath);
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void JobControlWindow::on_deletejobbt_clicked()
{
    reportButton("删除");
    emit DeleteRow(row);
}

void JobControlWindow::on_sharefile_clicked()
{
    reportButton("分享");
    emit ShareFilew(output);
}

void JobControlWindow::on_show_clicked()
{
    reportButton("预览");
    emit ShowFilew(output, row);
}
