#include "options/rastervalues.h"

#include "options/optiontables.h"

namespace options {

bool isKey(const QString& key, const char* name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

std::optional<QString> rasterValue(const QString& key, const RasterChoice& choice)
{
    const std::optional<PageSize> size = pageSize(choice.pageSizeRow);
    if (isKey(key, "Width"))
        return size ? QString::number(size->width) : QString();
    if (isKey(key, "Height"))
        return size ? QString::number(size->height) : QString();
    if (isKey(key, "ColorMode"))
        return colourModeValue(choice.colourRow);
    if (isKey(key, "BackgroudColor"))
        return backgroundValue(choice.backgroundRow == kWhiteBackground ? kWhiteBackground : 0);
    return std::nullopt;
}

} // namespace options
