#pragma once
// The part that the PDF and image panels share: colour, page size and background lists, with
// the rule that a monochrome output always has a white background.

#include "options/optionpanel.h"

#include <QScopedValueRollback>

#include <array>

class QComboBox;

class RasterPanel : public OptionPanel
{
    Q_OBJECT

protected:
    // Option numbers of saveOption.
    enum Option
    {
        PageSize = 1,
        Resolution = 2,
        Colour = 3,
        Background = 4,
        ImageType = 5
    };

    struct Lists
    {
        QComboBox* colour;
        QComboBox* pageSize;
        QComboBox* background;
    };

    // Where each of the shared options is stored.
    struct Keys
    {
        ConvertOption pageSize;
        ConvertOption colour;
        ConvertOption background;
    };

    RasterPanel(const Keys& keys, QWidget* parent);

    // Takes the form's lists and fills them without running their slots.
    void setUpSharedLists(const Lists& lists, int pageSizeCount);
    // Re-applies the translated colour and background entries, keeping the current rows.
    void retranslateSharedLists();
    // The value of "Width", "Height", "ColorMode" or "BackgroudColor"; nothing for other keys.
    std::optional<QString> sharedValue(const QString& key) const;

    // The text that a usage report gives for the current row of `list`, the list of option
    // `which`: the colour and background rows in Chinese whatever the language shown, so that
    // reports stay comparable; the shown text for every other list.
    QString reportedText(int which, const QComboBox* list) const;

    // The list and the stored key of a shared option.
    QComboBox* listOf(int option) const;
    ConvertOption keyOf(int option) const;

    virtual void saveOption(int which) = 0;

    // Runs `restore`, which selects the stored rows: its saves are stored but never reported,
    // since nobody chose them.
    template <typename Restore> void restoreWithoutReports(Restore&& restore)
    {
        const QScopedValueRollback<bool> restoring(m_restoring, true);
        restore();
    }
    // Whether a save of `option` showing one of its entries is a choice to report. With
    // `skipFirst`, this panel's first such save of the option is not one. Saves made while
    // the panel restores its rows never are, but they count as that first save.
    bool reportsSave(int option, bool skipFirst);

private slots:
    void on_colormode_currentIndexChanged(int index);
    void on_pagesize_currentIndexChanged(int index);
    void on_backgroudcolor_currentIndexChanged(int index);

private:
    const Keys m_keys;
    Lists m_lists{};
    bool m_restoring = false;
    // Per option number: this panel has saved it showing one of its entries.
    std::array<bool, ImageType + 1> m_savedOnce{};
};
