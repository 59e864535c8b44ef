#include "options/rasterpanel.h"

#include "options/optiontables.h"
#include "options/rastervalues.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <utility>

RasterPanel::RasterPanel(const Keys& keys, QWidget* parent) : OptionPanel(parent), m_keys(keys) {}

void RasterPanel::setUpSharedLists(const Lists& lists, int pageSizeCount)
{
    m_lists = lists;
    fillList(m_lists.colour, options::colourModeList());
    fillList(m_lists.pageSize, options::pageSizeList(pageSizeCount));
    fillList(m_lists.background, options::backgroundList());
}

void RasterPanel::retranslateSharedLists()
{
    const QStringList colours = options::colourModeList();
    for (int row = 0; row < colours.size(); ++row)
        m_lists.colour->setItemText(row, colours.at(row));
    const QStringList backgrounds = options::backgroundList();
    for (int row = 0; row < backgrounds.size(); ++row)
        m_lists.background->setItemText(row, backgrounds.at(row));
}

QString RasterPanel::reportedText(int which, const QComboBox* list) const
{
    const auto untranslated = [row = list->currentIndex()](const auto& table) {
        return row >= 0 && row < static_cast<int>(table.size())
                   ? QString::fromUtf8(table[static_cast<std::size_t>(row)].text)
                   : QString();
    };
    switch (which) {
    case Colour:
        return untranslated(options::kColourModes);
    case Background:
        return untranslated(options::kBackgrounds);
    default:
        return list->currentText();
    }
}

std::optional<QString> RasterPanel::sharedValue(const QString& key) const
{
    return options::rasterValue(key,
                                {m_lists.pageSize->currentIndex(), m_lists.colour->currentIndex(),
                                 m_lists.background->currentIndex()});
}

bool RasterPanel::reportsSave(int option, bool skipFirst)
{
    const bool savedBefore = std::exchange(m_savedOnce.at(static_cast<std::size_t>(option)), true);
    return !m_restoring && (savedBefore || !skipFirst);
}

QComboBox* RasterPanel::listOf(int option) const
{
    switch (option) {
    case PageSize:
        return m_lists.pageSize;
    case Colour:
        return m_lists.colour;
    case Background:
        return m_lists.background;
    default:
        return nullptr;
    }
}

ConvertOption RasterPanel::keyOf(int option) const
{
    switch (option) {
    case Colour:
        return m_keys.colour;
    case Background:
        return m_keys.background;
    default:
        return m_keys.pageSize;
    }
}

void RasterPanel::on_colormode_currentIndexChanged(int index)
{
    if (index == options::kMonochromeColourMode)
        m_lists.background->setCurrentIndex(options::kWhiteBackground);
    saveOption(Colour);
}

void RasterPanel::on_pagesize_currentIndexChanged(int)
{
    saveOption(PageSize);
}

void RasterPanel::on_backgroudcolor_currentIndexChanged(int index)
{
    if (m_lists.colour->currentIndex() == options::kMonochromeColourMode &&
        index != options::kWhiteBackground) {
        // The change runs this slot again, which stores the white background once.
        m_lists.background->setCurrentIndex(options::kWhiteBackground);
        return;
    }
    saveOption(Background);
}
