#pragma once
// The first cell of a job row: the icon of the drawing's type and its file name. It keeps the
// row's source path, by which the list knows which files it holds.

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui {
class FileTypeWindow;
}

class FileTypeWindow : public QFrame
{
    Q_OBJECT

public:
    explicit FileTypeWindow(QWidget* parent = nullptr);
    ~FileTypeWindow() override;

    void setFile(const QString& path);
    QString file() const { return sourcePath; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file name as wide as its label allows: a longer one loses its middle, so that its
    // start and its extension stay, and shows whole in the tool tip.
    void showFileName();

    std::unique_ptr<Ui::FileTypeWindow> ui;
    QString sourcePath;
    QString fileName;
};
