// The stored rows of convert.ini and the converter values they stand for.
#include "options/optiontables.h"

#include <gtest/gtest.h>

using namespace options;

namespace {

struct TokenCase
{
    int storedIndex;
    const char* versionConversion; // nullptr: no version argument
    const char* dxfTarget;
    const char* dwgTarget;
};

const TokenCase kTokenCases[] = {
    {-1, nullptr, "ACAD2018", "ACAD2018"},   {0, "ACAD2018", "ACAD2018", "ACAD2018"},
    {1, "ACAD2013", "ACAD2013", "ACAD2013"}, {2, "ACAD2010", "ACAD2010", "ACAD2010"},
    {3, "ACAD2007", "ACAD2007", "ACAD2007"}, {4, "ACAD2004", "ACAD2004", "ACAD2004"},
    {5, "ACAD2000", "ACAD2000", "ACAD2000"}, {6, "ACAD14", "ACAD14", "ACAD14"},
    {7, "ACAD13", "ACAD13", "ACAD13"},       {8, "ACAD12", "ACAD12", "ACAD12"},
    {9, "ACAD10", "ACAD10", "ACAD2018"},     {10, "ACAD9", "ACAD9", "ACAD2018"},
    {11, "ACAD2.6", "ACAD2018", "ACAD2018"}, {12, "ACAD2.5", "ACAD2018", "ACAD2018"},
    {13, nullptr, "ACAD2018", "ACAD2018"},
};

} // namespace

TEST(OptionTables, VersionTokensByStoredRowAndTarget)
{
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.storedIndex);
        const std::optional<QString> token = versionConversionToken(c.storedIndex);
        if (c.versionConversion)
            EXPECT_EQ(token, QString::fromLatin1(c.versionConversion));
        else
            EXPECT_FALSE(token.has_value());
        EXPECT_EQ(versionTokenForTarget(c.storedIndex, DrawingType::Dxf), c.dxfTarget);
        EXPECT_EQ(versionTokenForTarget(c.storedIndex, DrawingType::Dwg), c.dwgTarget);
    }
}

TEST(OptionTables, VersionListsOfThePanels)
{
    const QStringList dwg = versionConversionList(DrawingType::Dwg);
    const QStringList dxf = versionConversionList(DrawingType::Dxf);
    ASSERT_EQ(dwg.size(), 9);
    ASSERT_EQ(dxf.size(), 13);
    EXPECT_EQ(dwg.first(), "AutoCAD 2018~2022");
    EXPECT_EQ(dwg.at(5), "AutoCAD 2000/2002");
    EXPECT_EQ(dwg.last(), "AutoCAD 12");
    EXPECT_EQ(dxf.mid(0, 9), dwg);
    EXPECT_EQ(dxf.last(), "AutoCAD 2.5");
    EXPECT_EQ(dxf.at(kDefaultVersion), "AutoCAD 2007~2009");

    EXPECT_EQ(pdfToDrawingVersionList(0), dwg);
    EXPECT_EQ(pdfToDrawingVersionList(1), dxf.mid(0, 11));
    EXPECT_EQ(pdfToDrawingVersionList(7).size(), 11);

    const QStringList dwgDxf = dwgDxfVersionList();
    ASSERT_EQ(dwgDxf.size(), 11);
    EXPECT_EQ(dwgDxf.mid(0, 9), dwg);
    EXPECT_EQ(dwgDxf.at(9), QStringLiteral("AutoCAD 10（仅输出DXF格式时有效）"));
    EXPECT_EQ(dwgDxf.at(10), QStringLiteral("AutoCAD 9（仅输出DXF格式时有效）"));
}

TEST(OptionTables, DrawingTypeOfStoredFileType)
{
    EXPECT_EQ(drawingTypeExtension(drawingTypeFromStored(0)), "dwg");
    EXPECT_EQ(drawingTypeExtension(drawingTypeFromStored(1)), "dxf");
    EXPECT_EQ(drawingTypeExtension(drawingTypeFromStored(-1)), "dxf");
    EXPECT_EQ(drawingTypeExtension(drawingTypeFromStored(5)), "dxf");
}

TEST(OptionTables, PageSizes)
{
    const QStringList pdf = pageSizeList(kPdfPageSizeCount);
    const QStringList image = pageSizeList(kImagePageSizeCount);
    ASSERT_EQ(pdf.size(), 23);
    ASSERT_EQ(image.size(), 28);
    EXPECT_EQ(image.mid(0, 23), pdf);
    EXPECT_EQ(pdf.first(), "800 * 600");
    EXPECT_EQ(pdf.at(kDefaultPageSize), "2560 * 1600");
    EXPECT_EQ(pdf.last(), "10240 * 4320");
    EXPECT_EQ(image.at(23), "20000 * 10000");
    EXPECT_EQ(image.last(), "60000 * 30000");

    const struct
    {
        int storedIndex;
        int width; // 0: no size
        int height;
    } cases[] = {{-1, 0, 0},        {0, 800, 600},      {4, 1280, 728}, {17, 2560, 1600},
                 {22, 10240, 4320}, {27, 60000, 30000}, {28, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedIndex);
        const std::optional<PageSize> size = pageSize(c.storedIndex);
        ASSERT_EQ(size.has_value(), c.width != 0);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
}

TEST(OptionTables, ResolutionColourBackgroundAndImageTypeValues)
{
    EXPECT_EQ(dpiList(), QStringList({"100 DPI", "300 DPI", "400 DPI", "600 DPI", "720 DPI",
                                      "1200 DPI", "2400 DPI", "4800 DPI"}));
    const char* dpis[] = {"100", "300", "400", "600", "720", "1200", "2400", "4800"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(dpiValue(row), dpis[row]);
    EXPECT_TRUE(dpiValue(-1).isEmpty());
    EXPECT_TRUE(dpiValue(8).isEmpty());
    EXPECT_EQ(dpiValue(kDefaultDpi), "600");

    EXPECT_EQ(colourModeList(), QStringList({QStringLiteral("彩色"), QStringLiteral("黑白")}));
    EXPECT_EQ(colourModeValue(0), "as_is");
    EXPECT_EQ(colourModeValue(1), "mono");
    EXPECT_EQ(colourModeValue(2), "grayscale");
    EXPECT_TRUE(colourModeValue(-1).isEmpty());
    EXPECT_TRUE(colourModeValue(3).isEmpty());

    EXPECT_EQ(backgroundList(), QStringList({QStringLiteral("黑色"), QStringLiteral("白色")}));
    EXPECT_EQ(backgroundValue(0), "black");
    EXPECT_EQ(backgroundValue(1), "white");
    EXPECT_EQ(backgroundValue(-1), "white");
    EXPECT_EQ(backgroundValue(9), "white");

    EXPECT_EQ(imageTypeList(), QStringList({"PNG", "JPG", "BMP", "TIFF", "WMF", "GIF", "SVG"}));
    const char* extensions[] = {"png", "jpg", "bmp", "tiff", "wmf", "gif", "svg"};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(imageTypeExtension(row), QString::fromLatin1(extensions[row]));
    EXPECT_FALSE(imageTypeExtension(-1).has_value());
    EXPECT_FALSE(imageTypeExtension(7).has_value());
}
