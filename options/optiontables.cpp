#include "options/optiontables.h"

#include <QCoreApplication>

#include <algorithm>

namespace options {

namespace {

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

template <typename Table, typename TextOf>
QStringList listOf(const Table& table, int count, TextOf textOf)
{
    // Iterators rather than indices: GCC folds instantiations of equal code, and for the
    // folded copy it then warns of indices beyond the other table's bounds.
    QStringList list;
    for (auto row = table.begin(); row != table.end() && list.size() < count; ++row)
        list << textOf(*row);
    return list;
}

QStringList versionList(int count)
{
    return listOf(kDrawingVersions, count,
                  [](const DrawingVersion& version) { return QString::fromUtf8(version.text); });
}

QString translatedText(const ColourMode& mode)
{
    return QCoreApplication::translate(kTableContext, mode.text);
}

} // namespace

DrawingType drawingTypeFromStored(int storedIndex)
{
    return storedIndex == 0 ? DrawingType::Dwg : DrawingType::Dxf;
}

QString drawingTypeExtension(DrawingType type)
{
    return type == DrawingType::Dwg ? QStringLiteral("dwg") : QStringLiteral("dxf");
}

QStringList versionConversionList(DrawingType type)
{
    return versionList(type == DrawingType::Dxf ? kDxfVersionCount : kDwgVersionCount);
}

QStringList pdfToDrawingVersionList(int storedFileType)
{
    return versionList(drawingTypeFromStored(storedFileType) == DrawingType::Dwg
                           ? kDwgVersionCount
                           : kDxfVersionCountWithoutOldest);
}

QStringList dwgDxfVersionList()
{
    QStringList list = versionList(kDwgVersionCount);
    const QString note = QCoreApplication::translate(
        kTableContext, QT_TRANSLATE_NOOP("OptionTables", "（仅输出DXF格式时有效）"));
    for (int row = kDwgVersionCount; row < kDxfVersionCountWithoutOldest; ++row)
        list << QString::fromUtf8(kDrawingVersions[static_cast<std::size_t>(row)].text) + note;
    return list;
}

std::optional<QString> versionConversionToken(int storedIndex)
{
    if (!inRange(storedIndex, kDxfVersionCount))
        return std::nullopt;
    return QString::fromLatin1(kDrawingVersions[static_cast<std::size_t>(storedIndex)].token);
}

QString versionTokenForTarget(int storedIndex, DrawingType target)
{
    const int count = target == DrawingType::Dxf ? kDxfVersionCountWithoutOldest : kDwgVersionCount;
    if (!inRange(storedIndex, count))
        return QString::fromLatin1(kFallbackVersionToken);
    return QString::fromLatin1(kDrawingVersions[static_cast<std::size_t>(storedIndex)].token);
}

std::optional<PageSize> pageSize(int storedIndex)
{
    if (!inRange(storedIndex, kImagePageSizeCount))
        return std::nullopt;
    return kPageSizes[static_cast<std::size_t>(storedIndex)];
}

QString pageSizeText(const PageSize& size)
{
    return QStringLiteral("%1 * %2").arg(size.width).arg(size.height);
}

QStringList pageSizeList(int count)
{
    return listOf(kPageSizes, std::min(count, kImagePageSizeCount), pageSizeText);
}

QStringList dpiList()
{
    return listOf(kDpiValues, static_cast<int>(kDpiValues.size()),
                  [](int dpi) { return QStringLiteral("%1 DPI").arg(dpi); });
}

QString dpiValue(int storedIndex)
{
    if (!inRange(storedIndex, static_cast<int>(kDpiValues.size())))
        return {};
    return QString::number(kDpiValues[static_cast<std::size_t>(storedIndex)]);
}

QStringList colourModeList()
{
    return listOf(kColourModes, kPanelColourModeCount, translatedText);
}

QString colourModeValue(int storedIndex)
{
    if (!inRange(storedIndex, static_cast<int>(kColourModes.size())))
        return {};
    return QString::fromLatin1(kColourModes[static_cast<std::size_t>(storedIndex)].value);
}

QStringList backgroundList()
{
    return listOf(kBackgrounds, static_cast<int>(kBackgrounds.size()), translatedText);
}

QString backgroundValue(int storedIndex)
{
    return QString::fromLatin1(kBackgrounds[storedIndex == 0 ? 0 : 1].value);
}

QStringList imageTypeList()
{
    return listOf(kImageTypes, static_cast<int>(kImageTypes.size()),
                  [](const char* type) { return QString::fromLatin1(type); });
}

std::optional<QString> imageTypeExtension(int storedIndex)
{
    if (!inRange(storedIndex, static_cast<int>(kImageTypes.size())))
        return std::nullopt;
    return QString::fromLatin1(kImageTypes[static_cast<std::size_t>(storedIndex)]).toLower();
}

} // namespace options
