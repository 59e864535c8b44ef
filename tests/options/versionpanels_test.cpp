// The panels of the version conversion, PDF to drawing and DWG/DXF kinds.
#include "panel_fixture.h"

#include "options/dwfsetwindow.h"
#include "options/dwgsetwindow.h"
#include "options/dxfsetwindow.h"

#include "context/appcontext.h"

#include <QFile>

using namespace paneltest;

namespace {

QByteArray fileBytes()
{
    QFile file(convertIni());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DwfsetWindow, FreshInstallationShowsAndStoresTheDefaultRelease)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    DwfsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "outputtype"), "DWG");
    EXPECT_EQ(shown(panel, "outputversion"), "AutoCAD 2007~2009");
    EXPECT_EQ(entries(panel, "outputversion").size(), 9);
    EXPECT_EQ(keysOf("dwg2dwf"), QStringList({"version"}));
    EXPECT_EQ(stored(ConvertOption::VersionVersion), 3);
    EXPECT_EQ(AppContext::instance()->versionTargetFormat, "AutoCAD 2007~2009");
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST(DwfsetWindow, RestoresStoredChoicesAndStoresWhatItShows)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const struct
    {
        const char* file;
        const char* type;    // shown; empty: no entry
        int releases;        // entries of the release list
        const char* release; // shown; empty: no entry
        std::optional<int> storedType;
        int storedVersion;
    } cases[] = {
        {"[dwg2dwf]\nfiletype=1\nversion=12\n", "DXF", 13, "AutoCAD 2.5", 1, 12},
        {"[dwg2dwf]\nfiletype=0\nversion=1\n", "DWG", 9, "AutoCAD 2013~2017", 0, 1},
        {"[dwg2dwf]\nversion=8\n", "DWG", 9, "AutoCAD 12", std::nullopt, 8},
        // A DXF-only release stored with the type DWG: no release is chosen, and -1 is stored.
        {"[dwg2dwf]\nfiletype=0\nversion=10\n", "DWG", 9, "", 0, -1},
        {"[dwg2dwf]\nfiletype=5\nversion=2\n", "", 9, "AutoCAD 2010~2012", -1, 2},
        {"[dwg2dwf]\nfiletype=1\nversion=abc\n", "DXF", 13, "AutoCAD 2018~2022", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeConvertIni(c.file);
        DwfsetWindow panel(nullptr);
        EXPECT_EQ(shown(panel, "outputtype"), c.type);
        EXPECT_EQ(entries(panel, "outputversion").size(), c.releases);
        EXPECT_EQ(shown(panel, "outputversion"), c.release);
        EXPECT_EQ(stored(ConvertOption::VersionFileType), c.storedType);
        EXPECT_EQ(stored(ConvertOption::VersionVersion), c.storedVersion);
        EXPECT_EQ(AppContext::instance()->versionTargetFormat, c.release);
        EXPECT_TRUE(takeReports().isEmpty());
    }
}

TEST(DwfsetWindow, TypeChangeKeepsTheReleaseWhereTheTypeOffersIt)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const struct
    {
        int dxfRelease;
        const char* afterDwg;
        int storedAfter;
    } cases[] = {{8, "AutoCAD 12", 8},         {0, "AutoCAD 2018~2022", 0},
                 {9, "AutoCAD 2018~2022", 0},  {10, "AutoCAD 2018~2022", 0},
                 {11, "AutoCAD 2018~2022", 0}, {12, "AutoCAD 2018~2022", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dxfRelease);
        writeConvertIni("[dwg2dwf]\nfiletype=1\nversion=" + QByteArray::number(c.dxfRelease) +
                        "\n");
        DwfsetWindow panel(nullptr);
        list(panel, "outputtype")->setCurrentIndex(0);
        EXPECT_EQ(entries(panel, "outputversion").size(), 9);
        EXPECT_EQ(shown(panel, "outputversion"), c.afterDwg);
        EXPECT_EQ(stored(ConvertOption::VersionFileType), 0);
        EXPECT_EQ(stored(ConvertOption::VersionVersion), c.storedAfter);
        EXPECT_EQ(AppContext::instance()->versionTargetFormat, c.afterDwg);
        // The type is reported; the rebuilt release list is not.
        EXPECT_EQ(takeReports(), ReportList({{"输出类型", "DWG"}}));
    }

    writeConvertIni("[dwg2dwf]\nfiletype=0\nversion=4\n");
    DwfsetWindow panel(nullptr);
    list(panel, "outputtype")->setCurrentIndex(1);
    EXPECT_EQ(entries(panel, "outputversion").size(), 13);
    EXPECT_EQ(entries(panel, "outputversion").last(), "AutoCAD 2.5");
    EXPECT_EQ(shown(panel, "outputversion"), "AutoCAD 2004~2006");
    EXPECT_EQ(stored(ConvertOption::VersionFileType), 1);
    EXPECT_EQ(takeReports(), ReportList({{"输出类型", "DXF"}}));
}

TEST(DwfsetWindow, ChoosingAReleaseStoresAndReportsIt)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    DwfsetWindow panel(nullptr);
    list(panel, "outputversion")->setCurrentIndex(4);
    EXPECT_EQ(stored(ConvertOption::VersionVersion), 4);
    EXPECT_EQ(AppContext::instance()->versionTargetFormat, "AutoCAD 2004~2006");
    EXPECT_EQ(takeReports(), ReportList({{"输出版本", "AutoCAD 2004~2006"}}));
    // Choosing what is already chosen changes nothing.
    list(panel, "outputversion")->setCurrentIndex(4);
    EXPECT_TRUE(takeReports().isEmpty());

    // A second panel shows what the first one stored.
    DwfsetWindow again(nullptr);
    EXPECT_EQ(shown(again, "outputversion"), "AutoCAD 2004~2006");
}

TEST(DwgsetWindow, RestoresWithoutWritingAndKeepsTheContextOnTheType)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const struct
    {
        const char* file;
        const char* type;
        int releases;
        const char* release;
        const char* context;
    } cases[] = {
        {"[pdf2dwg]\nfiletype=1\nversion=9\n", "DXF", 11, "AutoCAD 10", "dxf"},
        {"[pdf2dwg]\nfiletype=0\nversion=4\n", "DWG", 9, "AutoCAD 2004~2006", "dwg"},
        {"[pdf2dwg]\nfiletype=0\nversion=10\n", "DWG", 9, "", "dwg"},
        {"[pdf2dwg]\nfiletype=3\nversion=1\n", "", 11, "AutoCAD 2013~2017", ""},
        {"[core]\nuuid=0123\n", "DWG", 9, "AutoCAD 2018~2022", "dwg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeConvertIni(c.file);
        const QByteArray before = fileBytes();
        DwgsetWindow panel(nullptr);
        EXPECT_EQ(shown(panel, "outputtype"), c.type);
        EXPECT_EQ(entries(panel, "outputVersion").size(), c.releases);
        EXPECT_EQ(shown(panel, "outputVersion"), c.release);
        EXPECT_EQ(AppContext::instance()->targetFormat, c.context);
        EXPECT_EQ(AppContext::instance()->pdfToCadTargetFormat, c.context);
        EXPECT_EQ(fileBytes(), before);
        EXPECT_TRUE(takeReports().isEmpty());
    }
}

TEST(DwgsetWindow, ChoicesAreStoredAndOnlyTheTypeIsReported)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[pdf2dwg]\nfiletype=1\nversion=9\n");
    DwgsetWindow panel(nullptr);
    list(panel, "outputtype")->setCurrentIndex(0);
    EXPECT_EQ(stored(ConvertOption::PdfToCadFileType), 0);
    EXPECT_EQ(AppContext::instance()->targetFormat, "dwg");
    EXPECT_EQ(AppContext::instance()->pdfToCadTargetFormat, "dwg");
    EXPECT_EQ(takeReports(), ReportList({{"输出类型", "DWG"}}));
    // The release list follows the stored type only at the next start.
    EXPECT_EQ(entries(panel, "outputVersion").size(), 11);
    EXPECT_EQ(shown(panel, "outputVersion"), "AutoCAD 10");

    list(panel, "outputVersion")->setCurrentIndex(2);
    EXPECT_EQ(stored(ConvertOption::PdfToCadVersion), 2);
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST(DwgsetWindow, WithoutAFileShowsTheReleaseItStores)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    DwgsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "outputtype"), "DWG");
    EXPECT_EQ(shown(panel, "outputVersion"), "AutoCAD 2007~2009");
    EXPECT_EQ(keysOf("pdf2dwg"), QStringList({"version"}));
    EXPECT_EQ(stored(ConvertOption::PdfToCadVersion), 3);
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST(DxfsetWindow, RestoresAndStoresTheRelease)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const struct
    {
        const char* file;
        const char* release;
        std::optional<int> storedAfter;
    } cases[] = {
        {"[core]\nuuid=0123\n", "AutoCAD 2018~2022", std::nullopt},
        {"[dwg2dxf]\nversion=10\n", "AutoCAD 9（仅输出DXF格式时有效）", 10},
        {"[dwg2dxf]\nversion=12\n", "", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeConvertIni(c.file);
        DxfsetWindow panel(nullptr);
        EXPECT_EQ(entries(panel, "outputversion").size(), 11);
        EXPECT_EQ(shown(panel, "outputversion"), QString::fromUtf8(c.release));
        EXPECT_EQ(stored(ConvertOption::DwgDxfVersion), c.storedAfter);
    }

    DxfsetWindow panel(nullptr);
    list(panel, "outputversion")->setCurrentIndex(7);
    EXPECT_EQ(shown(panel, "outputversion"), "AutoCAD 13");
    EXPECT_EQ(stored(ConvertOption::DwgDxfVersion), 7);
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST(DxfsetWindow, WithoutAFileShowsTheReleaseItStores)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    DxfsetWindow panel(nullptr);
    EXPECT_EQ(shown(panel, "outputversion"), "AutoCAD 2007~2009");
    EXPECT_EQ(keysOf("dwg2dxf"), QStringList({"version"}));
    EXPECT_EQ(stored(ConvertOption::DwgDxfVersion), 3);
}
