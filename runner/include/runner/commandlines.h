#pragma once
// The converter runs of every conversion kind: which program, which arguments, which poll
// mode and progress file, where the result goes. Pure functions of their inputs: nothing
// here reads files, the clock or the settings, so that every list can be checked by a table.

#include <QString>
#include <QStringList>

#include <optional>

namespace runner {

// The conversion kind carried by every row and list.
enum class ConversionKind : int
{
    Version = 1,     // ZID version conversion
    Pdf = 2,         // ZID to PDF
    Image = 3,       // ZID to image (PDF first, then rendered pages)
    PdfToCad = 4,    // PDF to ZID (DXF first, then the version step)
    DwgDxf = 5,      // DWG to DXF and back
    Dwf = 8,         // ZID to DWF
    VersionStep = 10 // the version step that follows PDF to ZID
};

// What the job thread's loop does. The numbers are those the owners set.
enum class PollMode : int
{
    Idle = 0,
    Steps = 1,        // a converter that writes a step progress file (also 5 and unlisted values)
    OutputSize = 2,   // a converter whose output file grows
    PageRenderer = 3, // the image stage with its page progress file
    ReadFile = 4,     // read a whole file for the share upload
    DwgDxfSteps = 5,  // the step mode of kind 5
    FontPack = 6,     // unpack the font pack
    UpdatePack = 7,   // unpack the update pack
    HandOff = 9,      // poll the second instance's hand-off block
    VersionStep = 10, // the version step after PDF to ZID
};

// The stored option indexes that the runs read (each absent when the key is missing).
struct StoredOptions
{
    bool fileExists = false; // single starts of kinds 2 and 3 pass no options without the file
    std::optional<int> versionFileType;                                  // dwg2dwf/filetype
    std::optional<int> versionIndex;                                     // dwg2dwf/version
    std::optional<int> dwgDxfVersion;                                    // dwg2dxf/version
    std::optional<int> pdfDpi, pdfPageSize, pdfColorMode, pdfBackground; // dwg2pdf/...
    std::optional<int> imgDpi, imgPageSize, imgType, imgColorMode, imgBackground; // dwg2img/...
    std::optional<int> pdfToCadFileType; // pdf2dwg/filetype
    std::optional<int> pdfToCadVersion;  // pdf2dwg/version
};

// One converter run as the job thread starts it.
struct ConverterRun
{
    QString program;
    QStringList arguments;
    PollMode mode = PollMode::Idle;
    QString progressFile;        // polled for progress
    QString dataFile;            // intermediate file removed when the run ends (modes 3 and 10)
    QString resultFile;          // must exist and not be empty for the run to count as done
    bool resultIsFolder = false; // the image stage: the folder must hold a non-empty file
};

// The row's job as the file list describes it, plus what the row keeps between starts.
struct RowJob
{
    ConversionKind kind = ConversionKind::Version;
    QString converterPath;
    QString secondConverterPath; // the page renderer of kind 3
    QString stateFile;
    QString inputFile;
    QString intermediatePdf; // kind 3: the list's name for the first stage's PDF
    QString layers;          // "--layers" text of kinds 2 and 3
    QString pageWidth, pageHeight;
    QString imageFormat = QStringLiteral("png");
};

enum class StartKind
{
    Single,
    Batch
};

// Everything a first stage depends on besides the row.
struct StartInputs
{
    StartKind start = StartKind::Single;
    QString applicationDir;
    QString outputFolder;     // already resolved: never empty
    QString stamp;            // "yyyy-MM-dd-hh-mm-ss-zzz", made unique by the caller
    StoredOptions options;    // read from convert.ini at the start
    QStringList batchOptions; // the list's option list at a batch start
};

// A first stage: the run and what the row keeps and announces.
struct FirstStage
{
    ConverterRun run;
    QString outputFile;    // kind 3: the intermediate PDF; kind 4: the output base ending in "."
    QString secondaryPath; // kind 3: the image folder; kind 4: the intermediate DXF
    QString targetExt;     // kinds 1, 4 and 5
    QString announcedFile; // where the result will be (open-file button)
    QString announcedFolder;
    QString pageWidth, pageHeight, imageFormat; // what the row keeps for the image stage
};

// The name part of a source: from its last "/" on, that "/" included ("/plan.dwg").
// Sources written with the platform's other separator are cut at their last "\" as well.
QString namePart(const QString& inputFile);

// The output base of a start: folder + name part + "-" + stamp.
QString outputBase(const QString& outputFolder, const QString& inputFile, const QString& stamp);

// Target type of kind 5: "dxf" for a DWG source, else "dwg".
QString dwgDxfTarget(const QString& inputFile);

// The first stage of a start of the row (a row of kind 10 runs as kind 4).
FirstStage firstStage(const RowJob& row, const StartInputs& inputs);

// Kind 3's image stage after the first stage: the renderer draws the intermediate PDF into
// the image folder.
ConverterRun imageStage(const RowJob& row, const QString& intermediatePdf,
                        const QString& imageFolder);

// Kind 4's version step after the first stage; `outputBase` ends in ".".
struct VersionStep
{
    ConverterRun run;
    QString resultFile;
    QString targetExt;
};
VersionStep versionStep(const QString& applicationDir, const QString& stateFile,
                        const QString& intermediateDxf, const QString& outputBase,
                        const StoredOptions& options);

// The batch option list that a file list builds from its option panel; `value` answers a
// key as the panel's getValue does (an empty text for none).
template <typename Getter> QStringList batchOptionList(ConversionKind kind, Getter&& value)
{
    QStringList list;
    if (kind != ConversionKind::Pdf && kind != ConversionKind::Image)
        return list;
    const QString dpi = value(QStringLiteral("dpi"));
    if (!dpi.isEmpty())
        list << QStringLiteral("--geom_dpi") << dpi << QStringLiteral("--color_image_dpi") << dpi
             << QStringLiteral("--bw_image_dpi") << dpi << QStringLiteral("--hatch_dpi") << dpi;
    const QString width = value(QStringLiteral("width"));
    const QString height = value(QStringLiteral("height"));
    if (!width.isEmpty() && !height.isEmpty())
        list << QStringLiteral("--paper") << width + QLatin1Char(',') + height;
    const QString color = value(QStringLiteral("ColorMode"));
    if (!color.isEmpty())
        list << QStringLiteral("--color_policy") << color;
    const QString background = value(QStringLiteral("BackgroudColor"));
    if (!background.isEmpty())
        list << QStringLiteral("--background") << background;
    if (kind == ConversionKind::Image) {
        for (const char* key : {"width", "height", "OutFormat"}) {
            const QString trailing = value(QLatin1String(key));
            if (!trailing.isEmpty())
                list << trailing;
        }
    }
    return list;
}

// The source version that the task event names: "AutoCAD 2018-2022" and so on for kind 1,
// the lower-case extension for the others. Reads the first bytes of the source.
QString probeSourceVersion(ConversionKind kind, const QString& inputFile);

// The version name of a DWG or DXF version code ("AC1032"), "unknown version" for others.
QString versionName(const QByteArray& code);

} // namespace runner
