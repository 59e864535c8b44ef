#pragma once
// The page of one conversion kind: the table of its drawings with their rows, the buttons to
// add files and folders, clear the list, choose the output folder and start the batch, and the
// kind's option panel below the table.

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>

namespace Ui {
class filelistwindow;
}
class MessageWindow;
class OptionPanel;
class PageShow;
class ProgressWindow;
class SettingWindow;
class ShadowWindow;

class filelistwindow : public QFrame
{
    Q_OBJECT

public:
    filelistwindow(int kind, QWidget* parent);
    ~filelistwindow() override;

    void addFiles(const QStringList& files);
    void addJobFiles(const QStringList& files);
    void setUserState(bool loggedIn, bool fontsReady);
    void setlang(int lang);
    void setOutputPath(const QString& path);
    void showFontsNotice();

    int conversionKind() const { return kind; }
    bool fontsAreReady() const { return fontsReady; }
    bool containsFile(const QString& path) const;
    int rowCount() const;
    ProgressWindow* progressAt(int row) const;
    // The cell widget of a row; cells of rows far from the view are made when asked for.
    QWidget* cellAt(int row, int column);
    QString outputPath() const;
    // The batch option list of the kind, from the option panel's current choices.
    QStringList batchOptions() const;

    // The message of an addition: a duplicate, or a file of the wrong type among one or
    // several. Empty when there is nothing to report.
    static QString additionMessage(int lang, bool duplicateSeen, bool invalidSeen, int handedIn);
    static QString fontsNotReadyMessage(int lang);
    static QString tooLargeToShareMessage(int lang);
    // Whether a folder may hold the output: the root of C: and the 32-bit program folder may not.
    static bool outputFolderRefused(const QString& folder);
    // Whether a path's extension suits the kind.
    static bool acceptsPath(int kind, const QString& path);

signals:
    void updateoutputpath(const QString& path);
    void showbuyW(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

public slots:
    void on_openfilebt2_clicked();
    void on_beginconvert_clicked();
    void on_fileviewbt_clicked();
    void delete_row(int row);
    void on_openpathbt_clicked();
    void on_clearall_clicked();
    void updateSetting();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void on_pathinput_textChanged(const QString& text);
    void on_pathinput_editingFinished();
    void select_row(int nRowID);
    void on_customContextMenuRequested(const QPoint& pos);
    void sharefile();
    void ShareFilew(const QString& szFileName);
    void ShowbuyWindow(int value);
    void on_tablelistinfobt_clicked();
    void ShowFilew(const QString& path, int row);

private:
    enum class Addition
    {
        Picked,
        HandedOver
    };
    void add(const QStringList& files, Addition addition);
    // Fills the empty row `row` with the cells of `path`: the row's progress cell at once, the
    // others once the row comes near the view.
    void addRow(int row, const QString& path, Addition addition);
    void buildCells(int row);
    // Makes the cells of the rows in view and of those a page around them.
    void buildCellsNearView();
    void removeRow(int row);
    // Removes every row at once.
    void removeAllRows();
    void showEmptyOverlay(bool empty);
    void showMessage(const QString& text, bool connectLogin);
    QString startFolder() const;
    void reportListClick(const char* name) const;
    void startQueuedRows();

    std::unique_ptr<Ui::filelistwindow> ui;
    int kind;
    int lang = 1;
    bool fontsReady = true;
    QString converterPath;
    QString secondConverterPath;
    bool invalidSeen = false;
    bool duplicateSeen = false;
    SettingWindow* settingWindow = nullptr;
    OptionPanel* optionPanel = nullptr;
    ShadowWindow* shadowWindow = nullptr;
    QPointer<MessageWindow> messageWindow;
    std::unique_ptr<PageShow> previewWindow; // at most one preview per list
    // The rows of a batch that wait for their converter's start, and the options they take.
    std::deque<QPointer<ProgressWindow>> queuedRows;
    QStringList queuedOptions;
    QTimer rowStarter;
    // The source paths of the rows, case-folded: the duplicate test of a long list.
    QSet<QString> listedPaths;
    // What a row's cells show, kept for the cells that are not made yet: a long list holds
    // widgets only for the rows that a user can see.
    struct RowRecord
    {
        QString path;
        QString sizeText;
        Addition addition = Addition::Picked;
        QString resultFile; // the last result that the row announced
        QString resultFolder;
        bool announced = false;
        bool built = false;
        // The row's progress cell, which holds its job: it exists from the start, a hidden
        // child of the list, and goes into the table with the other cells.
        ProgressWindow* progress = nullptr;
    };
    std::vector<RowRecord> records;
};
