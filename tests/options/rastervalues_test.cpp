// The converter values that the PDF and image panels answer for their shared choices.
#include "options/rastervalues.h"

#include <gtest/gtest.h>

using options::RasterChoice;
using options::rasterValue;

TEST(RasterValues, AnswersByKeyInAnyLetterCase)
{
    const RasterChoice defaults{17, 0, 0};
    const struct
    {
        const char* key;
        const char* answer;
    } cases[] = {
        {"Width", "2560"},      {"width", "2560"},           {"WIDTH", "2560"},
        {"Height", "1600"},     {"height", "1600"},          {"ColorMode", "as_is"},
        {"colormode", "as_is"}, {"BackgroudColor", "black"}, {"backgroudcolor", "black"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rasterValue(QString::fromLatin1(c.key), defaults), QString::fromLatin1(c.answer));
    }
    // The background key is spelled as the file spells it; the corrected word is no key.
    for (const char* other : {"BackgroundColor", "", "dpi", "OutFormat", "Width "})
        EXPECT_FALSE(rasterValue(QString::fromLatin1(other), defaults).has_value()) << other;
}

TEST(RasterValues, ChoicesAtTheEndsOfTheListsAndWithoutAChoice)
{
    EXPECT_EQ(rasterValue("width", {0, 0, 0}), "800");
    EXPECT_EQ(rasterValue("height", {0, 0, 0}), "600");
    EXPECT_EQ(rasterValue("width", {22, 0, 0}), "10240");
    EXPECT_EQ(rasterValue("height", {22, 0, 0}), "4320");
    EXPECT_EQ(rasterValue("width", {27, 0, 0}), "60000");
    EXPECT_EQ(rasterValue("height", {27, 0, 0}), "30000");
    EXPECT_EQ(rasterValue("ColorMode", {0, 1, 1}), "mono");
    EXPECT_EQ(rasterValue("BackgroudColor", {0, 1, 1}), "white");

    const RasterChoice nothingChosen{-1, -1, -1};
    EXPECT_EQ(rasterValue("width", nothingChosen), QString());
    EXPECT_EQ(rasterValue("height", nothingChosen), QString());
    EXPECT_EQ(rasterValue("ColorMode", nothingChosen), QString());
    EXPECT_EQ(rasterValue("BackgroudColor", nothingChosen), "black");
}
