#pragma once
// What every option panel shares: a 40-pixel strip under a file list whose drop-down lists
// show the rows stored in one group of convert.ini and write every change back at once.

#include "options/convertsettings.h"

#include <QFrame>
#include <QString>

#include <optional>

class QComboBox;

class OptionPanel : public QFrame
{
    Q_OBJECT

public:
    // Shows the stored rows again, as after construction; sends no click report.
    virtual void loadSetting() = 0;
    // Relabels the panel for a language index (1 Chinese, 2 English, 3 Japanese), keeping
    // every list's current row, so that nothing is stored.
    virtual void setlang(int lang) = 0;

signals:
    // Asks the owner for the settings dialog. The panels offer no button for it.
    void updatesetting();

protected:
    explicit OptionPanel(QWidget* parent);

    static bool settingsFileExists();
    // The stored row, or nothing when the key is absent. A value that is no number reads as 0.
    static std::optional<int> storedIndex(ConvertOption option);
    static void storeIndex(ConvertOption option, int index);

    // A click report for a choice: the current function, no module, the option's caption and
    // the chosen entry's text.
    static void reportChoice(const QString& caption, const QString& text);

    enum class ArrowSet
    {
        Wide,  // the four-option panels
        Narrow // the version panels
    };
    // Gives every drop-down list inside `frame` the look that all panels share.
    static void styleOptionLists(QWidget* frame, ArrowSet arrows);
    // Replaces the entries of `list` without running its slot.
    static void fillList(QComboBox* list, const QStringList& entries);
    // The caption style for a language; Japanese captions are longer and get a smaller font.
    static QString captionStyleSheet(int pointSize);
};
