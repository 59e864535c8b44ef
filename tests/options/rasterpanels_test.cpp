// The panels of drawings to PDF and to images.
#include "panel_fixture.h"

#include "options/imgsetwindow.h"
#include "options/pdfsetwindow.h"

#include "context/appcontext.h"

using namespace paneltest;

TEST(PdfsetWindow, FreshInstallationStoresOnlyTheTwoDefaults)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    PdfsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "colormode"), "彩色");
    EXPECT_EQ(shown(panel, "pagesize"), "2560 * 1600");
    EXPECT_EQ(shown(panel, "backgroudcolor"), "黑色");
    EXPECT_EQ(shown(panel, "outputdpi"), "600 DPI");
    EXPECT_EQ(entries(panel, "pagesize").size(), 23);
    EXPECT_EQ(keysOf("dwg2pdf"), QStringList({"dpi", "pagesize"}));
    EXPECT_EQ(stored(ConvertOption::PdfDpi), 3);
    EXPECT_EQ(stored(ConvertOption::PdfPageSize), 17);
    EXPECT_TRUE(takeReports().isEmpty());

    const struct
    {
        const char* key;
        const char* answer;
    } answers[] = {{"dpi", "600"},     {"DPI", "600"},          {"width", "2560"},
                   {"height", "1600"}, {"ColorMode", "as_is"},  {"BackgroudColor", "black"},
                   {"OutFormat", ""},  {"BackgroundColor", ""}, {"", ""}};
    for (const auto& a : answers)
        EXPECT_EQ(panel.getValue(QString::fromLatin1(a.key)), QString::fromLatin1(a.answer))
            << a.key;
}

TEST(PdfsetWindow, MonochromeKeepsTheBackgroundWhite)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2pdf]\ncolormode=1\nbackgroudcolor=0\n");
    PdfsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "colormode"), "黑白");
    EXPECT_EQ(shown(panel, "backgroudcolor"), "白色");
    EXPECT_EQ(stored(ConvertOption::PdfBackground), 1);
    EXPECT_EQ(panel.getValue("ColorMode"), "mono");
    EXPECT_EQ(panel.getValue("BackgroudColor"), "white");
    takeReports();

    list(panel, "backgroudcolor")->setCurrentIndex(0);
    EXPECT_EQ(shown(panel, "backgroudcolor"), "白色");
    EXPECT_EQ(stored(ConvertOption::PdfBackground), 1);
    EXPECT_EQ(takeReports(), ReportList({{"背景颜色", "白色"}}));

    list(panel, "colormode")->setCurrentIndex(0);
    EXPECT_EQ(shown(panel, "backgroudcolor"), "白色");
    EXPECT_EQ(stored(ConvertOption::PdfColorMode), 0);
    EXPECT_EQ(takeReports(), ReportList({{"输出色彩", "彩色"}}));

    list(panel, "backgroudcolor")->setCurrentIndex(0);
    EXPECT_EQ(shown(panel, "backgroudcolor"), "黑色");
    EXPECT_EQ(stored(ConvertOption::PdfBackground), 0);
}

TEST(PdfsetWindow, FirstSaveOfEachOptionGoesUnreported)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // Page size 0 is restored without a change, so the user's first choice is the first save.
    writeConvertIni("[dwg2pdf]\npagesize=0\ndpi=5\n");
    PdfsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "pagesize"), "800 * 600");
    EXPECT_EQ(shown(panel, "outputdpi"), "1200 DPI");
    EXPECT_TRUE(takeReports().isEmpty());

    list(panel, "pagesize")->setCurrentIndex(22);
    EXPECT_EQ(stored(ConvertOption::PdfPageSize), 22);
    EXPECT_EQ(panel.getValue("width"), "10240");
    EXPECT_EQ(panel.getValue("height"), "4320");
    EXPECT_TRUE(takeReports().isEmpty());
    list(panel, "pagesize")->setCurrentIndex(0);
    EXPECT_EQ(takeReports(), ReportList({{"页面大小", "800 * 600"}}));

    // The restored resolution was its first save; the user's first choice reports.
    list(panel, "outputdpi")->setCurrentIndex(1);
    EXPECT_EQ(takeReports(), ReportList({{"全部-输出质量", "300 DPI"}}));
}

TEST(PdfsetWindow, RowsOutsideTheListsAndTextsThatAreNoNumbers)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2pdf]\npagesize=abc\ndpi=9\n");
    PdfsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "pagesize"), "800 * 600");
    EXPECT_EQ(shown(panel, "outputdpi"), "");
    EXPECT_EQ(stored(ConvertOption::PdfDpi), -1);
    EXPECT_EQ(panel.getValue("dpi"), "");
    EXPECT_EQ(panel.getValue("width"), "800");
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST(ImgsetWindow, FreshInstallationStoresOnlyThePageSize)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2img]\ndpi=1\n");
    ImgsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "colormode"), "彩色");
    EXPECT_EQ(shown(panel, "pagesize"), "2560 * 1600");
    EXPECT_EQ(shown(panel, "backgroudcolor"), "黑色");
    EXPECT_EQ(shown(panel, "outputformat"), "PNG");
    EXPECT_EQ(entries(panel, "pagesize").size(), 28);
    EXPECT_EQ(keysOf("dwg2img"), QStringList({"dpi", "pagesize"}));
    EXPECT_EQ(stored(ConvertOption::ImagePageSize), 17);
    EXPECT_EQ(AppContext::instance()->imageTargetFormat, "png");
    EXPECT_TRUE(takeReports().isEmpty());

    const struct
    {
        const char* key;
        const char* answer;
    } answers[] = {{"dpi", "600"},
                   {"Width", "2560"},
                   {"height", "1600"},
                   {"colormode", "as_is"},
                   {"BackgroudColor", "black"},
                   {"outformat", "PNG"},
                   {"imgtype", ""},
                   {"", ""}};
    for (const auto& a : answers)
        EXPECT_EQ(panel.getValue(QString::fromLatin1(a.key)), QString::fromLatin1(a.answer))
            << a.key;
}

TEST(ImgsetWindow, RestoredRowsAreStoredButNotReported)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2img]\npagesize=27\ncolormode=1\nbackgroudcolor=0\nimgtype=3\n");
    ImgsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "backgroudcolor"), "白色");
    EXPECT_EQ(stored(ConvertOption::ImageBackground), 1);
    EXPECT_EQ(panel.getValue("width"), "60000");
    EXPECT_EQ(panel.getValue("height"), "30000");
    EXPECT_EQ(panel.getValue("OutFormat"), "TIFF");
    EXPECT_EQ(AppContext::instance()->imageTargetFormat, "tiff");
    EXPECT_EQ(takeReports(), ReportList());

    // The page size was saved once while restoring, so the user's first choice reports.
    list(panel, "pagesize")->setCurrentIndex(23);
    EXPECT_EQ(takeReports(), ReportList({{"页面大小", "20000 * 10000"}}));
    list(panel, "outputformat")->setCurrentIndex(6);
    EXPECT_EQ(stored(ConvertOption::ImageType), 6);
    EXPECT_EQ(AppContext::instance()->imageTargetFormat, "svg");
    EXPECT_EQ(takeReports(), ReportList({{"全部-输出格式", "SVG"}}));
    list(panel, "colormode")->setCurrentIndex(0);
    EXPECT_EQ(takeReports(), ReportList({{"输出色彩", "彩色"}}));
}

// A file list and its settings dialog each hold a panel of the kind: building the second
// one, and reloading it from what the first stored, reports nothing, and each panel's first
// save is its own.
TEST(RasterPanels, ASecondPanelReportsOnlyItsUsersChoices)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2pdf]\ncolormode=1\nbackgroudcolor=1\n[dwg2img]\ncolormode=1\n");
    PdfsetWindow pdf(nullptr);
    ImgsetWindow image(nullptr);
    PdfsetWindow secondPdf(nullptr);
    ImgsetWindow secondImage(nullptr);
    EXPECT_EQ(takeReports(), ReportList());

    list(pdf, "pagesize")->setCurrentIndex(3);
    list(image, "pagesize")->setCurrentIndex(4);
    EXPECT_EQ(takeReports(), ReportList({{"页面大小", "1280 * 720"}, {"页面大小", "1280 * 728"}}));
    secondPdf.loadSetting();
    secondImage.loadSetting();
    EXPECT_EQ(shown(secondPdf, "pagesize"), "1280 * 720");
    EXPECT_EQ(takeReports(), ReportList());

    list(secondPdf, "outputdpi")->setCurrentIndex(1);
    EXPECT_EQ(takeReports(), ReportList({{"全部-输出质量", "300 DPI"}}));
}

TEST(ImgsetWindow, MonochromeKeepsTheBackgroundWhite)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ImgsetWindow panel(nullptr);
    list(panel, "colormode")->setCurrentIndex(1);
    EXPECT_EQ(shown(panel, "backgroudcolor"), "白色");
    list(panel, "backgroudcolor")->setCurrentIndex(0);
    EXPECT_EQ(shown(panel, "backgroudcolor"), "白色");
    EXPECT_EQ(stored(ConvertOption::ImageBackground), 1);
    EXPECT_EQ(stored(ConvertOption::ImageColorMode), 1);
    EXPECT_EQ(panel.getValue("ColorMode"), "mono");
    EXPECT_EQ(panel.getValue("BackgroudColor"), "white");
}
