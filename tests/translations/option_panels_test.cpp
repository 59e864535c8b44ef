// The option panels in English and Japanese: the lists show translated entries, while what
// is stored and what usage reports carry stays the same in every language.

#include "languages_param.h"
#include "panel_fixture.h"

#include "options/dxfsetwindow.h"
#include "options/imgsetwindow.h"
#include "options/pdfsetwindow.h"

#include "context/language.h"

#include <gtest/gtest.h>

namespace {

using namespace paneltest;

class TranslatedPanels : public ::testing::TestWithParam<plotwise::Language>
{
protected:
    void SetUp() override { ASSERT_TRUE(plotwise::applyLanguage(static_cast<int>(GetParam()))); }
    void TearDown() override
    {
        plotwise::applyLanguage(static_cast<int>(plotwise::Language::Chinese));
    }
};

TEST_P(TranslatedPanels, ColourAndBackgroundReportTheirChineseNames)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2img]\npagesize=27\ncolormode=0\nbackgroudcolor=0\nimgtype=1\n");
    ImgsetWindow image(nullptr);
    EXPECT_NE(shown(image, "colormode"), QString::fromUtf8("彩色"));
    takeReports();
    list(image, "colormode")->setCurrentIndex(1);
    EXPECT_EQ(stored(ConvertOption::ImageColorMode), 1);
    const ReportList reports = takeReports();
    EXPECT_TRUE(reports.contains({"输出色彩", "黑白"}));
    // Monochrome forces a white background, which reports under its Chinese name too.
    EXPECT_TRUE(reports.contains({"背景颜色", "白色"}));
    for (const auto& report : reports)
        EXPECT_NE(report.second, shown(image, "colormode"));

    PdfsetWindow pdf(nullptr);
    takeReports();
    list(pdf, "backgroudcolor")->setCurrentIndex(0);
    list(pdf, "backgroudcolor")->setCurrentIndex(1);
    list(pdf, "backgroudcolor")->setCurrentIndex(0);
    EXPECT_TRUE(takeReports().contains({"背景颜色", "黑色"}));
    EXPECT_EQ(pdf.getValue("BackgroudColor"), "black");
}

TEST_P(TranslatedPanels, TheDxfOnlyNoteFollowsTheLanguage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    plotwise::applyLanguage(static_cast<int>(plotwise::Language::Chinese));
    DxfsetWindow panel(nullptr);
    const QStringList chinese = entries(panel, "outputversion");
    const int current = list(panel, "outputversion")->currentIndex();
    ASSERT_TRUE(chinese.last().contains(QString::fromUtf8("（仅输出DXF格式时有效）")));

    plotwise::applyLanguage(static_cast<int>(GetParam()));
    panel.setlang(static_cast<int>(GetParam()));
    const QStringList translated = entries(panel, "outputversion");
    ASSERT_EQ(translated.size(), chinese.size());
    EXPECT_EQ(translated.first(), chinese.first()); // release names are no words
    EXPECT_FALSE(translated.last().contains(QString::fromUtf8("仅输出")));
    EXPECT_TRUE(translated.last().contains(QStringLiteral("DXF")));
    EXPECT_EQ(list(panel, "outputversion")->currentIndex(), current);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedPanels,
                         ::testing::Values(plotwise::Language::English,
                                           plotwise::Language::Japanese),
                         translations_test::languageName);

} // namespace
