#include "qtprinters.h"
#include "runner/commandlines.h"
#include "runner/progressfiles.h"
#include "runner/taskreport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace runner;

namespace {

const QString kApp = QStringLiteral("/opt/app");
const QString kOut = QStringLiteral("/home/u/out");
const QString kStamp = QStringLiteral("2024-03-05-10-20-30-456");
const QString kState = QStringLiteral("/opt/app/state/2024-03-05-10-20-30-001");

RowJob row(ConversionKind kind, const QString& input)
{
    RowJob job;
    job.kind = kind;
    job.converterPath = QStringLiteral("/opt/app/tools/conv.exe");
    job.secondConverterPath = QStringLiteral("/opt/app/mudraw.exe");
    job.stateFile = kState;
    job.inputFile = input;
    job.intermediatePdf = QStringLiteral("/opt/app/output/plan.dwg-2024-03-05-10-20-30-001.pdf");
    return job;
}

StartInputs inputs(StartKind start, StoredOptions options = {}, QStringList batch = {})
{
    return {start, kApp, kOut, kStamp, options, batch};
}

StoredOptions storedFile()
{
    StoredOptions options;
    options.fileExists = true;
    return options;
}

struct FirstStageCase
{
    const char* name;
    RowJob job;
    StartInputs start;
    QStringList expected;
    PollMode mode;
    QString progressFile;
    QString announced;
};

const QStringList kSheetTail = {
    "--solid_hatches_type", "drawing", "--gradient_hatches_type", "drawing",
    "--other_hatches_type", "drawing", "--default_font",          "simsun.ttc"};

std::vector<FirstStageCase> firstStageCases()
{
    const QString dwg = QStringLiteral("/d/a b/plan.dwg");
    const QString base = kOut + "/plan.dwg-" + kStamp;
    std::vector<FirstStageCase> cases;

    StoredOptions dxfVersion = storedFile();
    dxfVersion.versionFileType = 1;
    dxfVersion.versionIndex = 9;
    cases.push_back({"version kind to dxf with ACAD10",
                     row(ConversionKind::Version, dwg),
                     inputs(StartKind::Single, dxfVersion),
                     {dwg, base + ".dxf", "ACAD10", "dxf", kState},
                     PollMode::Steps,
                     kState,
                     base + ".dxf"});

    StoredOptions unknownVersion = storedFile();
    unknownVersion.versionIndex = 13;
    cases.push_back({"version kind without a version outside the table",
                     row(ConversionKind::Version, dwg),
                     inputs(StartKind::Batch, unknownVersion),
                     {dwg, base + ".dwg", "dwg", kState},
                     PollMode::Steps,
                     kState,
                     base + ".dwg"});

    StoredOptions dwgDxf = storedFile();
    dwgDxf.dwgDxfVersion = 0;
    cases.push_back({"dwg to dxf single passes ACAD2018 once",
                     row(ConversionKind::DwgDxf, dwg),
                     inputs(StartKind::Single, dwgDxf),
                     {dwg, base + ".dxf", "ACAD2018", "dxf", kState},
                     PollMode::DwgDxfSteps,
                     kState,
                     base + ".dxf"});

    const QString dxf = QStringLiteral("/d/plan.DXF");
    const QString dxfBase = kOut + "/plan.DXF-" + kStamp;
    StoredOptions oldDwg = storedFile();
    oldDwg.dwgDxfVersion = 9; // no DWG of that release: the newest
    cases.push_back({"dxf to dwg single, index beyond the DWG column",
                     row(ConversionKind::DwgDxf, dxf),
                     inputs(StartKind::Single, oldDwg),
                     {dxf, dxfBase + ".dwg", "ACAD2018", "dwg", kState},
                     PollMode::DwgDxfSteps,
                     kState,
                     dxfBase + ".dwg"});

    cases.push_back({"dwg/dxf batch names the direction",
                     row(ConversionKind::DwgDxf, dxf),
                     inputs(StartKind::Batch, oldDwg),
                     {dxf, dxfBase + ".dwg", "DXF2DWG", "dwg", kState},
                     PollMode::DwgDxfSteps,
                     kState,
                     dxfBase + ".dwg"});

    StoredOptions pdf = storedFile();
    pdf.pdfDpi = 3;
    pdf.pdfPageSize = 17;
    pdf.pdfColorMode = 2;
    pdf.pdfBackground = 1;
    QStringList pdfArgs = {dwg,
                           base + ".pdf",
                           "--geom_dpi",
                           "600",
                           "--color_image_dpi",
                           "600",
                           "--bw_image_dpi",
                           "600",
                           "--hatch_dpi",
                           "600",
                           "--paper",
                           "2560,1600",
                           "--color_policy",
                           "grayscale",
                           "--background",
                           "white"};
    RowJob layered = row(ConversionKind::Pdf, dwg);
    layered.layers = QStringLiteral("0,墙 体");
    cases.push_back({"pdf single with stored options and layers", layered,
                     inputs(StartKind::Single, pdf),
                     pdfArgs + kSheetTail + QStringList{"--layers", "0,墙 体"},
                     PollMode::OutputSize, base + ".pdf", base + ".pdf"});

    StoredOptions missingKeys = storedFile();
    cases.push_back({"pdf single with missing keys falls back to index 0",
                     row(ConversionKind::Pdf, dwg), inputs(StartKind::Single, missingKeys),
                     QStringList{dwg, base + ".pdf", "--paper", "800,600", "--color_policy",
                                 "as_is", "--background", "black"} +
                         kSheetTail,
                     PollMode::OutputSize, base + ".pdf", base + ".pdf"});

    cases.push_back({"pdf single without convert.ini passes the fixed arguments only",
                     row(ConversionKind::Pdf, dwg), inputs(StartKind::Single),
                     QStringList{dwg, base + ".pdf"} + kSheetTail, PollMode::OutputSize,
                     base + ".pdf", base + ".pdf"});

    const QStringList batchPdf = {"--paper", "1920,1080", "--color_policy", "mono"};
    cases.push_back({"pdf batch takes the list's options", row(ConversionKind::Pdf, dwg),
                     inputs(StartKind::Batch, pdf, batchPdf),
                     QStringList{dwg, base + ".pdf"} + batchPdf + kSheetTail, PollMode::OutputSize,
                     base + ".pdf", base + ".pdf"});

    const RowJob image = row(ConversionKind::Image, dwg);
    cases.push_back({"image batch drops its trailing page size and type", image,
                     inputs(StartKind::Batch, {},
                            {"--paper", "1920,1080", "--color_policy", "as_is", "--background",
                             "black", "1920", "1080", "JPG"}),
                     QStringList{dwg, image.intermediatePdf, "--paper", "1920,1080",
                                 "--color_policy", "as_is", "--background", "black"} +
                         kSheetTail,
                     PollMode::OutputSize, image.intermediatePdf, base});

    cases.push_back({"pdf to cad first stage writes the intermediate dxf",
                     row(ConversionKind::PdfToCad, QStringLiteral("/d/scan.pdf")),
                     inputs(StartKind::Single),
                     {"/d/scan.pdf", kApp + "/output/scan.pdf-" + kStamp + ".dxf"},
                     PollMode::OutputSize,
                     kApp + "/output/scan.pdf-" + kStamp + ".dxf",
                     kOut + "/scan.pdf-" + kStamp + ".dwg"});

    cases.push_back({"a row of kind 10 starts as pdf to cad again",
                     row(ConversionKind::VersionStep, QStringLiteral("/d/scan.pdf")),
                     inputs(StartKind::Batch),
                     {"/d/scan.pdf", kApp + "/output/scan.pdf-" + kStamp + ".dxf"},
                     PollMode::OutputSize,
                     kApp + "/output/scan.pdf-" + kStamp + ".dxf",
                     kOut + "/scan.pdf-" + kStamp + ".dwg"});

    cases.push_back({"dwf passes A4",
                     row(ConversionKind::Dwf, dwg),
                     inputs(StartKind::Single),
                     {dwg, base + ".dwf", "A4"},
                     PollMode::OutputSize,
                     base + ".dwf",
                     base + ".dwf"});
    return cases;
}

} // namespace

TEST(CommandLines, FirstStageOfEveryKind)
{
    for (const FirstStageCase& c : firstStageCases()) {
        SCOPED_TRACE(c.name);
        const FirstStage stage = firstStage(c.job, c.start);
        EXPECT_EQ(stage.run.arguments, c.expected);
        EXPECT_EQ(stage.run.program, c.job.converterPath);
        EXPECT_EQ(stage.run.mode, c.mode);
        EXPECT_EQ(stage.run.progressFile, c.progressFile);
        EXPECT_EQ(stage.announcedFile, c.announced);
        EXPECT_EQ(stage.run.arguments.count("ACAD2018"), c.expected.count("ACAD2018"));
    }
}

TEST(CommandLines, OutputPathKeepsTheStoredFolderAndTheNamePart)
{
    EXPECT_EQ(outputBase(QStringLiteral("E:\\out"), QStringLiteral("D:/x/plan.DWG"), kStamp),
              QStringLiteral("E:\\out/plan.DWG-") + kStamp);
    EXPECT_EQ(namePart(QStringLiteral("plan.dwg")), QStringLiteral("/plan.dwg"));
    EXPECT_EQ(outputBase(QStringLiteral("/out/"), QStringLiteral("/x/a.dxf"), kStamp),
              QStringLiteral("/out/a.dxf-") + kStamp);
}

TEST(CommandLines, SingleImageStartKeepsPageSizeAndTypeForTheImageStage)
{
    StoredOptions options = storedFile();
    options.imgPageSize = 23;
    options.imgType = 6;
    const FirstStage stage =
        firstStage(row(ConversionKind::Image, "/d/plan.dwg"), inputs(StartKind::Single, options));
    EXPECT_EQ(stage.pageWidth, "20000");
    EXPECT_EQ(stage.pageHeight, "10000");
    EXPECT_EQ(stage.imageFormat, "svg");
    EXPECT_EQ(stage.secondaryPath, kOut + "/plan.dwg-" + kStamp);

    StoredOptions outside = storedFile();
    outside.imgPageSize = 28;
    outside.imgColorMode = 3;
    const FirstStage odd =
        firstStage(row(ConversionKind::Image, "/d/plan.dwg"), inputs(StartKind::Single, outside));
    EXPECT_TRUE(odd.run.arguments.contains(","));
    const int color = odd.run.arguments.indexOf("--color_policy");
    EXPECT_EQ(odd.run.arguments.at(color + 1), "--background");
    EXPECT_EQ(odd.imageFormat, "png");
}

TEST(CommandLines, ImageStageArguments)
{
    RowJob job = row(ConversionKind::Image, "/d/plan.dwg");
    job.pageWidth = "1920";
    job.pageHeight = "1080";
    job.imageFormat = "JPG";
    ConverterRun run = imageStage(job, "/tmp/i.pdf", "/out/plan.dwg-s");
    EXPECT_EQ(run.arguments, (QStringList{"-a", kState, "-B", "1000", "-w", "1920", "-h", "1080",
                                          "-o", "/out/plan.dwg-s/%d.jpg", "/tmp/i.pdf"}));
    EXPECT_EQ(run.program, job.secondConverterPath);
    EXPECT_EQ(run.mode, PollMode::PageRenderer);
    EXPECT_EQ(run.dataFile, "/tmp/i.pdf");

    job.imageFormat = "SVG";
    job.pageWidth.clear();
    job.pageHeight.clear();
    run = imageStage(job, "/tmp/i.pdf", "/out/f");
    EXPECT_EQ(run.arguments, (QStringList{"-a", kState, "-o", "/out/f/%d.svg", "/tmp/i.pdf"}));
}

TEST(CommandLines, VersionStepAfterPdfToCad)
{
    StoredOptions options;
    options.pdfToCadFileType = 1;
    options.pdfToCadVersion = 10;
    const VersionStep step =
        versionStep(kApp, kState, "/opt/app/output/s.pdf-x.dxf", "/out/s.pdf-x.", options);
    EXPECT_EQ(step.run.program, kApp + "/tools/verwright.exe");
    EXPECT_EQ(step.run.arguments, (QStringList{"/opt/app/output/s.pdf-x.dxf", "/out/s.pdf-x.dxf",
                                               "ACAD9", "dxf", kState}));
    EXPECT_EQ(step.run.mode, PollMode::VersionStep);
    EXPECT_EQ(step.run.dataFile, "/opt/app/output/s.pdf-x.dxf");
    EXPECT_EQ(step.resultFile, "/out/s.pdf-x.dxf");
}

TEST(CommandLines, BatchOptionListFromThePanel)
{
    auto panel = [](const QString& key) -> QString {
        if (key.compare("dpi", Qt::CaseInsensitive) == 0)
            return QString(); // the image panel answers no DPI
        if (key.compare("width", Qt::CaseInsensitive) == 0)
            return "1920";
        if (key.compare("height", Qt::CaseInsensitive) == 0)
            return "1080";
        if (key.compare("colormode", Qt::CaseInsensitive) == 0)
            return "mono";
        if (key.compare("backgroudcolor", Qt::CaseInsensitive) == 0)
            return "white";
        if (key.compare("outformat", Qt::CaseInsensitive) == 0)
            return "GIF";
        return QString();
    };
    EXPECT_EQ(batchOptionList(ConversionKind::Image, panel),
              (QStringList{"--paper", "1920,1080", "--color_policy", "mono", "--background",
                           "white", "1920", "1080", "GIF"}));
    EXPECT_EQ(
        batchOptionList(ConversionKind::Pdf, panel),
        (QStringList{"--paper", "1920,1080", "--color_policy", "mono", "--background", "white"}));
    EXPECT_TRUE(batchOptionList(ConversionKind::Version, panel).isEmpty());

    // The image batch keeps the panel's page size and type for the image stage.
    const FirstStage stage =
        firstStage(row(ConversionKind::Image, "/d/p.dwg"),
                   inputs(StartKind::Batch, {}, batchOptionList(ConversionKind::Image, panel)));
    EXPECT_EQ(stage.pageWidth, "1920");
    EXPECT_EQ(stage.pageHeight, "1080");
    EXPECT_EQ(stage.imageFormat, "gif");
}

TEST(CommandLines, DwgDxfTargetFollowsTheSource)
{
    EXPECT_EQ(dwgDxfTarget("/a/B.DwG"), "dxf");
    EXPECT_EQ(dwgDxfTarget("/a/B.dxf"), "dwg");
}

TEST(CommandLines, SourceVersionProbe)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    EXPECT_EQ(probeSourceVersion(ConversionKind::Version, write("a.dwg", "AC1015\0\0rest")),
              "AutoCAD 2000-2003");
    EXPECT_EQ(
        probeSourceVersion(ConversionKind::Version,
                           write("b.DXF", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\r\n")),
        "AutoCAD 2018-2022");
    EXPECT_EQ(probeSourceVersion(ConversionKind::Version, write("c.dxf", "0\nEOF\n")),
              "unknown version");
    EXPECT_EQ(probeSourceVersion(ConversionKind::Version, dir.filePath("missing.dwg")),
              "unknown version");
    EXPECT_EQ(probeSourceVersion(ConversionKind::Pdf, "/x/Plan.DXF"), "dxf");
}

TEST(ProgressFiles, StepAndPageFiles)
{
    const StepProgress step = parseStepProgress("step=1\nfilesize=20\nstep = 3\r\nother=9\n");
    EXPECT_EQ(step.step, 3);
    EXPECT_EQ(step.size, 20);
    EXPECT_EQ(parseStepProgress("step=x\n").step, 0);
    EXPECT_EQ(parseStepProgress("Step=4\n").step, 0);
    const PageProgress page = parsePageProgress("currpage=2\ntotalpage=7\n");
    EXPECT_EQ(page.current, 2);
    EXPECT_EQ(page.total, 7);
    EXPECT_EQ(sizeText(1048576), "60%/1.00MB");
    EXPECT_EQ(sizeText(1048575), "60%/1024.00KB");
    EXPECT_EQ(percentText(6), "120%");
    EXPECT_EQ(percentText(2147483647), "42949672940%");
}

TEST(TaskReport, TargetFormatAndReasonByMode)
{
    TaskNaming naming;
    naming.currentFunction = "CAD转PDF";
    naming.sourceVersion = "dwg";
    naming.targetFormat = "old";
    naming.versionTargetFormat = "dxf";
    naming.imageTargetFormat = "png";
    naming.pdfToCadTargetFormat = "dwg";

    struct Case
    {
        const char* function;
        const char* source;
        PollMode mode;
        TaskResult result;
        const char* target;
        const char* reason;
    } cases[] = {
        {"CAD版本转换", "AutoCAD R14", PollMode::Steps, TaskResult::Success, "dxf", "转换成功"},
        {"CAD转PDF", "dwg", PollMode::OutputSize, TaskResult::Success, "pdf", "转换成功"},
        {"PDF转CAD", "pdf", PollMode::OutputSize, TaskResult::Failed, "dwg",
         "源文件格式错误/版本不支持"},
        {"CAD转图片", "dwg", PollMode::OutputSize, TaskResult::Success, "png", "转换成功"},
        {"CAD转图片", "dwg", PollMode::PageRenderer, TaskResult::Success, "old", "转换成功"},
        {"DWG/DXF", "dxf", PollMode::DwgDxfSteps, TaskResult::Success, "dwg", "转换成功"},
        {"DWG/DXF", "dwg", PollMode::DwgDxfSteps, TaskResult::Success, "dxf", "转换成功"},
        {"CAD转DWF", "dwg", PollMode::OutputSize, TaskResult::Success, "dwf", "转换成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        naming.currentFunction = c.function;
        naming.sourceVersion = c.source;
        const TaskReport report = describeTask({int(c.mode), 1.5, c.result}, naming);
        EXPECT_EQ(report.targetFormat, c.target);
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_EQ(report.name, QString(c.source) + "_to_" + c.target);
        EXPECT_EQ(report.aname, c.function);
        EXPECT_DOUBLE_EQ(report.seconds, 1.5);
    }
    const TaskReport cancelled = describeTask({1, 2.0, TaskResult::Cancelled}, naming);
    EXPECT_EQ(cancelled.name, "启动时间");
    EXPECT_TRUE(cancelled.reason.isEmpty());
}
