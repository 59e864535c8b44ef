#pragma once
// The value tables of the conversion options. Every option is stored in convert.ini as the
// 0-based row of its list, so the order of each table is part of the file format: a row may
// be appended, never inserted or moved. The panels build their lists from these tables, and
// the jobs turn a stored row into the value that the converter is given.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace options {

// Translation context of the option texts that are shown in more than one panel.
inline constexpr const char kTableContext[] = "OptionTables";

// --- Output drawing type ("filetype" of the version and PDF-to-drawing kinds) ---

enum class DrawingType
{
    Dwg,
    Dxf
};

inline constexpr std::array<const char*, 2> kDrawingTypeTexts = {"DWG", "DXF"};

// A stored "filetype": 0 is DWG, any other value DXF.
DrawingType drawingTypeFromStored(int storedIndex);
// "dwg" or "dxf": the output file's extension.
QString drawingTypeExtension(DrawingType type);

// --- Drawing format releases ---

struct DrawingVersion
{
    const char* text;  // as the lists show it
    const char* token; // the version converter's argument
};

inline constexpr std::array<DrawingVersion, 13> kDrawingVersions = {{
    {"AutoCAD 2018~2022", "ACAD2018"},
    {"AutoCAD 2013~2017", "ACAD2013"},
    {"AutoCAD 2010~2012", "ACAD2010"},
    {"AutoCAD 2007~2009", "ACAD2007"},
    {"AutoCAD 2004~2006", "ACAD2004"},
    {"AutoCAD 2000/2002", "ACAD2000"},
    {"AutoCAD 14", "ACAD14"},
    {"AutoCAD 13", "ACAD13"},
    {"AutoCAD 12", "ACAD12"},
    {"AutoCAD 10", "ACAD10"},
    {"AutoCAD 9", "ACAD9"},
    {"AutoCAD 2.6", "ACAD2.6"},
    {"AutoCAD 2.5", "ACAD2.5"},
}};

// Rows 0 to 8 can be written as DWG; the older releases only as DXF.
inline constexpr int kDwgVersionCount = 9;
// The version-conversion kind offers all releases for DXF output.
inline constexpr int kDxfVersionCount = 13;
// The PDF-to-drawing and DWG/DXF kinds offer DXF output down to "AutoCAD 9".
inline constexpr int kDxfVersionCountWithoutOldest = 11;
// Stored when a version is first needed and nothing has been chosen: "AutoCAD 2007~2009".
inline constexpr int kDefaultVersion = 3;
// The version converter's fallback for a release it cannot write in the target type.
inline constexpr const char kFallbackVersionToken[] = "ACAD2018";

// The version list of the version-conversion panel for an output type.
QStringList versionConversionList(DrawingType type);
// The version list of the PDF-to-drawing panel, chosen by the stored output type.
QStringList pdfToDrawingVersionList(int storedFileType);
// The version list of the DWG/DXF panel: the DWG releases, then the two DXF-only ones with a
// note that they apply only to DXF output.
QStringList dwgDxfVersionList();

// Version argument of a version conversion: nothing for a row outside the table (the job
// then passes no version argument at all).
std::optional<QString> versionConversionToken(int storedIndex);
// Version argument of a DWG/DXF conversion or of the version step after PDF to drawing:
// a release the target type cannot hold, or any row outside the table, gives "ACAD2018".
QString versionTokenForTarget(int storedIndex, DrawingType target);

// --- Page sizes (pixels) ---

struct PageSize
{
    int width;
    int height;
};

inline constexpr std::array<PageSize, 28> kPageSizes = {{
    {800, 600},     {1024, 768},    {1152, 864},    {1280, 720},    {1280, 728},   {1280, 800},
    {1280, 960},    {1280, 1024},   {1366, 768},    {1400, 1050},   {1440, 900},   {1600, 1200},
    {1680, 1050},   {1920, 1080},   {1920, 1200},   {1920, 1440},   {2048, 1536},  {2560, 1600},
    {2560, 1920},   {4096, 2160},   {5120, 2880},   {7680, 4320},   {10240, 4320}, {20000, 10000},
    {30000, 15000}, {40000, 20000}, {50000, 25000}, {60000, 30000},
}};

// The PDF panel offers the first 23 sizes; the image panel all of them.
inline constexpr int kPdfPageSizeCount = 23;
inline constexpr int kImagePageSizeCount = static_cast<int>(kPageSizes.size());
inline constexpr int kDefaultPageSize = 17; // "2560 * 1600"

std::optional<PageSize> pageSize(int storedIndex);
// "2560 * 1600"
QString pageSizeText(const PageSize& size);
QStringList pageSizeList(int count);

// --- Resolution ---

inline constexpr std::array<int, 8> kDpiValues = {100, 300, 400, 600, 720, 1200, 2400, 4800};
inline constexpr int kDefaultDpi = 3; // "600 DPI"
// The image panel has no resolution choice and always answers this one.
inline constexpr const char kImageDpiValue[] = "600";

QStringList dpiList();
// "100" to "4800"; empty for a row outside the table.
QString dpiValue(int storedIndex);

// --- Colour policy ---

struct ColourMode
{
    const char* text;  // translated under kTableContext
    const char* value; // the PDF exporter's colour policy
};

// The panels offer the first two; a stored 2 (written by earlier releases) is still honoured.
inline constexpr std::array<ColourMode, 3> kColourModes = {{
    {QT_TRANSLATE_NOOP("OptionTables", "彩色"), "as_is"},
    {QT_TRANSLATE_NOOP("OptionTables", "黑白"), "mono"},
    {QT_TRANSLATE_NOOP("OptionTables", "灰度"), "grayscale"},
}};
inline constexpr int kPanelColourModeCount = 2;
inline constexpr int kMonochromeColourMode = 1;

QStringList colourModeList();
// "as_is", "mono" or "grayscale"; empty for a row outside the table.
QString colourModeValue(int storedIndex);

// --- Background ---

inline constexpr std::array<ColourMode, 2> kBackgrounds = {{
    {QT_TRANSLATE_NOOP("OptionTables", "黑色"), "black"},
    {QT_TRANSLATE_NOOP("OptionTables", "白色"), "white"},
}};
inline constexpr int kWhiteBackground = 1;

QStringList backgroundList();
// "black" for row 0, "white" for any other value.
QString backgroundValue(int storedIndex);

// --- Image types ---

inline constexpr std::array<const char*, 7> kImageTypes = {"PNG", "JPG", "BMP", "TIFF",
                                                           "WMF", "GIF", "SVG"};

QStringList imageTypeList();
// The rendered files' extension in lower case ("png"); nothing for a row outside the table.
std::optional<QString> imageTypeExtension(int storedIndex);

} // namespace options
