#pragma once
// The progress cell of a job row: it holds the row's job, owns the row's job thread, starts
// the converter runs from its own start button and from the list's batch start, shows every
// status the thread reports and starts the second stage of the two-stage kinds.

#include <QFrame>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class ProgressWindow;
}
namespace runner {
enum class StartKind;
}
class JobStatusThread;
class filelistwindow;

class ProgressWindow : public QFrame
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* parent);
    ~ProgressWindow() override;

    void setJob(const QString& converterPath, const QString& stateFile, const QString& inputFile,
                const QString& outputFile, int kind, const QString& secondConverterPath,
                const QString& secondaryPath);
    void setRowIndex(int index) { rowIndex = index; }
    // The list whose fonts notice the row's own start asks for; the parent when it is a list.
    void setFileList(filelistwindow* list) { fileList = list; }
    int row() const { return rowIndex; }
    void placeWidgets(int width, int y);
    // Builds the cell's widgets, showing what the row has reached so far. The row works
    // without them: a long list builds them only for the rows that come into view.
    void ensureUi();
    void startBatch(const QStringList& options);
    // A batch start in two steps: the row is queued (false when it runs or waits already),
    // and it starts when the list gets to it. A queued row counts as running.
    bool queueBatch();
    void startQueuedBatch(const QStringList& options);

    int conversionKind() const { return kind; }
    QString layerText() const { return layers; }
    QString statusText() const;
    int progressValue() const;
    bool isRunning() const;
    // Tells the row's converter to end, without waiting: the row's deletion then waits for it.
    void endConverter();
    bool hasFailed() const;

    // The text a failed row shows for a language index.
    static QString failureText(int lang);

signals:
    void setOutPut(const QString& szFile, const QString& szOutput);
    void selectrow(int row);

public slots:
    void on_beginbt_clicked();
    void on_stopbt_clicked();
    void on_errorbt_clicked();
    void progressstatus(int status, const QString& text);
    void setLayers(const QStringList& records);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Button
    {
        Begin,
        Stop,
        Error
    };
    void showButton(Button button);
    void setFailedLook(bool failed);
    void setStatus(const QString& text);
    void setBarValue(int value);
    void applyLook();
    void startFirstStage(runner::StartKind start, const QStringList& batchOptions);
    void reportStartClick() const;

    std::unique_ptr<Ui::ProgressWindow> ui; // none until ensureUi
    // What the cell shows, whether or not its widgets are built.
    QString shownText = QStringLiteral("0%");
    int shownValue = 0;
    Button shownButton = Button::Begin;
    std::optional<bool> shownFailed; // the bar's look, once a start or an end has set it
    std::optional<QPoint> placement; // placeWidgets' width and y
    QString layers;
    std::unique_ptr<JobStatusThread> thread;
    QString converterPath;
    QString secondConverterPath;
    QString stateFile;
    QString inputFile;
    QString outputFile;
    QString secondaryPath;
    QString outputFolder;
    QString pageWidth;
    QString pageHeight;
    QString imageFormat = QStringLiteral("png");
    QString targetExt = QStringLiteral("dwg");
    int kind = 1;
    int rowIndex = 0;
    bool batchQueued = false;
    filelistwindow* fileList = nullptr;
};
