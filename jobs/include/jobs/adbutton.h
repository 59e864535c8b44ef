#pragma once
// The large drop area of the main window: collects dropped drawings and folders and hands
// them on as one list; the file list tests them.

#include <QPushButton>
#include <QStringList>

class adbutton : public QPushButton
{
    Q_OBJECT

public:
    explicit adbutton(QWidget* parent = nullptr);

signals:
    void sendfilelist(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
