#pragma once
// One action button of a job row: open the result, open its folder, share, preview, delete.

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui {
class JobControlWindow;
}

class JobControlWindow : public QFrame
{
    Q_OBJECT

public:
    enum ButtonType
    {
        OpenFile = 1,
        OpenFolder = 2,
        Delete = 3,
        Share = 4,
        Preview = 5
    };

    JobControlWindow(int type, QWidget* parent = nullptr);
    ~JobControlWindow() override;

    void setTarget(const QString& output, const QString& file);
    void setKind(int kind) { this->kind = kind; }
    void setRow(int row) { this->row = row; }
    int rowIndex() const { return row; }
    int buttonType() const { return type; }
    void setShowEnabled(bool enabled);

    // What the open-file button opens for a result path: a version conversion's path that
    // ends in "." gets the stored output type; any other path is opened as it stands.
    static QString resultToOpen(const QString& file, int kind);
    // What this button opens now.
    QString fileToOpen() const { return resultToOpen(file, kind); }
    QString folderText() const { return output; }

public slots:
    void setOutPut(const QString& szFile, const QString& szOutput);

signals:
    void DeleteRow(int row);
    void ShareFilew(const QString& path);
    void ShowFilew(const QString& path, int row);

private slots:
    void on_openfilebt_clicked();
    void on_openpathbt_clicked();
    void on_deletejobbt_clicked();
    void on_sharefile_clicked();
    void on_show_clicked();

private:
    void reportButton(const char* name) const;

    std::unique_ptr<Ui::JobControlWindow> ui;
    const int type;
    int row = 0;
    int kind = 0;
    QString output;
    QString file;
};
