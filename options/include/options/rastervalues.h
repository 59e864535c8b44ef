#pragma once
// The converter values that the PDF and image panels answer for their shared choices.

#include <QString>

#include <optional>

namespace options {

struct RasterChoice
{
    int pageSizeRow = -1; // -1: no entry chosen
    int colourRow = -1;
    int backgroundRow = -1;
};

// "Width", "Height", "ColorMode" and "BackgroudColor", compared without regard to case; nothing
// for any other key. A list without a choice answers an empty text, except the background,
// which is "white" only for its row 1 and "black" otherwise.
std::optional<QString> rasterValue(const QString& key, const RasterChoice& choice);

bool isKey(const QString& key, const char* name);

} // namespace options
