// Converting through the real file list and rows, with scripted converters in place of the
// real ones: the exact argument lists of every kind, single and batch, and what each row shows.
#include "jobs_fixture.h"

#include "jobs/filelistwindow.h"
#include "jobs/progresswindow.h"

#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using fixture::program;

namespace {

const QStringList kSheetTail = {
    "--solid_hatches_type", "drawing", "--gradient_hatches_type", "drawing",
    "--other_hatches_type", "drawing", "--default_font",          "simsun.ttc"};

// Options stored for every kind before the lists are built.
void storeOptions()
{
    const ConvertSettings settings;
    settings.setText(ConvertText::OutputPath, program("out"));
    settings.setIndex(ConvertOption::VersionFileType, 1);
    settings.setIndex(ConvertOption::VersionVersion, 2);
    settings.setIndex(ConvertOption::DwgDxfVersion, 4);
    settings.setIndex(ConvertOption::PdfDpi, 1);
    settings.setIndex(ConvertOption::PdfPageSize, 13);
    settings.setIndex(ConvertOption::PdfColorMode, 1);
    settings.setIndex(ConvertOption::PdfBackground, 1);
    settings.setIndex(ConvertOption::ImagePageSize, 0);
    settings.setIndex(ConvertOption::ImageType, 1);
    settings.setIndex(ConvertOption::ImageColorMode, 0);
    settings.setIndex(ConvertOption::ImageBackground, 0);
    settings.setIndex(ConvertOption::PdfToCadFileType, 0);
    settings.setIndex(ConvertOption::PdfToCadVersion, 5);
}

struct KindCase
{
    int kind;
    QString source;
    // Converter file name to the argument lists it must have received.
    std::map<QString, std::vector<QStringList>> expected;
    QStringList results; // files or folders the run must leave, relative to the program folder
};

// Names that a command line could mistake: blanks, Chinese, quotes and a command substitution.
const QString kDrawingName = QStringLiteral("图纸 \"a\" $(touch x).dwg");
const QString kScanName = QStringLiteral("扫描 'b' $(id).pdf");

std::vector<KindCase> cases(bool batch)
{
    const QString drawing = program("in/" + kDrawingName);
    const QString scan = program("in/" + kScanName);
    const QString out = program("out/");
    const QString state = program("state/STAMP");
    const QString drawingBase = out + kDrawingName + "-STAMP";
    const QString scanBase = out + kScanName + "-STAMP";
    const QString intermediatePdf = program("output/" + kDrawingName + "-STAMP.pdf");
    const QString intermediateDxf = program("output/" + kScanName + "-STAMP.dxf");
    const QStringList pdfOptions = {"--geom_dpi",     "300",       "--color_image_dpi", "300",
                                    "--bw_image_dpi", "300",       "--hatch_dpi",       "300",
                                    "--paper",        "1920,1080", "--color_policy",    "mono",
                                    "--background",   "white"};
    QStringList imageOptions = {"--paper", "800,600",      "--color_policy",
                                "as_is",   "--background", "black"};
    if (batch) // the image panel always answers 600 DPI
        imageOptions = QStringList{"--geom_dpi",     "600", "--color_image_dpi", "600",
                                   "--bw_image_dpi", "600", "--hatch_dpi",       "600"} +
                       imageOptions;
    const QString images = drawingBase;

    return {
        {1,
         drawing,
         {{"verwright.exe", {{drawing, drawingBase + ".dxf", "ACAD2010", "dxf", state}}}},
         {"out/" + kDrawingName + "-STAMP.dxf"}},
        {5,
         drawing,
         {{"verwright.exe",
           {{drawing, drawingBase + ".dxf", batch ? "DWG2DXF" : "ACAD2004", "dxf", state}}}},
         {"out/" + kDrawingName + "-STAMP.dxf"}},
        {2,
         drawing,
         {{"sheetpress.exe",
           {QStringList{drawing, drawingBase + ".pdf"} + pdfOptions + kSheetTail}}},
         {"out/" + kDrawingName + "-STAMP.pdf"}},
        {3,
         drawing,
         {{"sheetpress.exe", {QStringList{drawing, intermediatePdf} + imageOptions + kSheetTail}},
          {"mudraw.exe",
           {{"-a", state, "-B", "1000", "-w", "800", "-h", "600", "-o", images + "/%d.jpg",
             intermediatePdf}}}},
         {"out/" + kDrawingName + "-STAMP/1.jpg", "out/" + kDrawingName + "-STAMP/2.jpg"}},
        {4,
         scan,
         {{"tracewright.exe", {{scan, intermediateDxf}}},
          {"verwright.exe", {{intermediateDxf, scanBase + ".dwg", "ACAD2000", "dwg", state}}}},
         {"out/" + kScanName + "-STAMP.dwg"}},
        {8,
         drawing,
         {{"plotweaver.exe", {{drawing, drawingBase + ".dwf", "A4"}}}},
         {"out/" + kDrawingName + "-STAMP.dwf"}},
    };
}

// The program-folder entries matching a relative pattern with STAMP in it.
QStringList existing(const QString& relativePattern)
{
    const QFileInfo pattern(program(relativePattern));
    QString folderPattern = pattern.path();
    QStringList found;
    const int cut = folderPattern.indexOf("STAMP");
    if (cut >= 0) { // the stamp names the folder itself
        const QDir parent(QFileInfo(folderPattern).path());
        for (const QString& folder : parent.entryList(
                 {QFileInfo(folderPattern).fileName().replace("STAMP", "*")}, QDir::Dirs))
            for (const QString& file :
                 QDir(parent.filePath(folder)).entryList({pattern.fileName()}, QDir::Files))
                found << parent.filePath(folder) + "/" + file;
        return found;
    }
    for (const QString& file :
         QDir(folderPattern).entryList({pattern.fileName().replace("STAMP", "*")}, QDir::Files))
        found << folderPattern + "/" + file;
    return found;
}

void expectArguments(const KindCase& c)
{
    for (const auto& [converter, lists] : c.expected) {
        SCOPED_TRACE(converter.toStdString());
        EXPECT_EQ(fixture::recordedArguments(converter), lists);
    }
}

void runEveryKind(bool batch)
{
    fixture::installSucceedingConverters();
    storeOptions();
    fixture::writeSource("in/" + kDrawingName);
    fixture::writeSource("in/" + kScanName, "%PDF-1.4");
    for (const KindCase& c : cases(batch)) {
        SCOPED_TRACE(c.kind);
        fixture::resetArgumentRecords();
        QWidget window;
        filelistwindow list(c.kind, &window);
        list.addFiles({c.source});
        ASSERT_EQ(list.rowCount(), 1);
        ProgressWindow* row = fixture::row(list, 0);
        if (batch)
            list.on_beginconvert_clicked();
        else
            row->findChild<QPushButton*>("beginbt")->click();
        EXPECT_TRUE(row->isRunning());
        ASSERT_TRUE(fixture::waitUntilIdle(list));
        EXPECT_EQ(row->statusText(), "100%");
        EXPECT_EQ(row->progressValue(), 100);
        EXPECT_FALSE(row->hasFailed());
        expectArguments(c);
        for (const QString& result : c.results) {
            const QStringList found = existing(result);
            ASSERT_EQ(found.size(), 1) << result.toStdString();
            EXPECT_GT(QFileInfo(found.first()).size(), 0);
        }
        // Intermediate files and progress files are gone.
        EXPECT_TRUE(QDir(program("output")).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(program("state")).entryList(QDir::Files).isEmpty());
        QDir(program("out")).removeRecursively();
    }
}

} // namespace

TEST(Conversion, SingleStartOfEveryKind)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    runEveryKind(false);
}

TEST(Conversion, BatchStartOfEveryKind)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    runEveryKind(true);
}
