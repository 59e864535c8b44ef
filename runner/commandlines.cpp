#include "runner/commandlines.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace runner {

namespace {

const QString kAcad2018 = QStringLiteral("ACAD2018");

// Kind 1's version table; the DWG/DXF kinds share its first rows.
const std::array<const char*, 13> kVersionNames = {
    "ACAD2018", "ACAD2013", "ACAD2010", "ACAD2007", "ACAD2004", "ACAD2000", "ACAD14",
    "ACAD13",   "ACAD12",   "ACAD10",   "ACAD9",    "ACAD2.6",  "ACAD2.5"};

const std::array<const char*, 8> kDpiValues = {"100", "300",  "400",  "600",
                                               "720", "1200", "2400", "4800"};
const std::array<const char*, 3> kColorModes = {"as_is", "mono", "grayscale"};
const std::array<const char*, 7> kImageTypes = {"png", "jpg", "bmp", "tiff", "wmf", "gif", "svg"};

struct Size
{
    int width, height;
};
const std::array<Size, 28> kPageSizes = {
    {{800, 600},     {1024, 768},    {1152, 864},    {1280, 720},   {1280, 728},   {1280, 800},
     {1280, 960},    {1280, 1024},   {1366, 768},    {1400, 1050},  {1440, 900},   {1600, 1200},
     {1680, 1050},   {1920, 1080},   {1920, 1200},   {1920, 1440},  {2048, 1536},  {2560, 1600},
     {2560, 1920},   {4096, 2160},   {5120, 2880},   {7680, 4320},  {10240, 4320}, {20000, 10000},
     {30000, 15000}, {40000, 20000}, {50000, 25000}, {60000, 30000}}};

template <std::size_t N> bool inTable(int index, const std::array<const char*, N>&)
{
    return index >= 0 && index < static_cast<int>(N);
}

const QStringList kFixedSheetArguments = {
    QStringLiteral("--solid_hatches_type"),    QStringLiteral("drawing"),
    QStringLiteral("--gradient_hatches_type"), QStringLiteral("drawing"),
    QStringLiteral("--other_hatches_type"),    QStringLiteral("drawing"),
    QStringLiteral("--default_font"),          QStringLiteral("simsun.ttc")};

// Options of kinds 2 and 3 at a single start, read from the stored indexes.
QStringList singleSheetOptions(bool image, const StoredOptions& options, FirstStage& stage)
{
    QStringList list;
    if (!options.fileExists)
        return list;
    const auto& dpi = image ? options.imgDpi : options.pdfDpi;
    if (dpi) {
        const QString value = dpiValue(*dpi);
        list << QStringLiteral("--geom_dpi") << value << QStringLiteral("--color_image_dpi")
             << value << QStringLiteral("--bw_image_dpi") << value << QStringLiteral("--hatch_dpi")
             << value;
    }
    const PageSize page =
        pageSizeValue((image ? options.imgPageSize : options.pdfPageSize).value_or(0));
    list << QStringLiteral("--paper") << page.width + QLatin1Char(',') + page.height;
    stage.pageWidth = page.width;
    stage.pageHeight = page.height;
    if (image && options.imgType) {
        if (auto type = imageTypeValue(*options.imgType))
            stage.imageFormat = *type;
    }
    list << QStringLiteral("--color_policy");
    if (auto color =
            colorModeValue((image ? options.imgColorMode : options.pdfColorMode).value_or(0)))
        list << *color;
    list << QStringLiteral("--background")
         << backgroundValue((image ? options.imgBackground : options.pdfBackground).value_or(0));
    return list;
}

// Kind 3's batch list carries the page size and image type after its option pairs: the
// values that follow the last "--name value" pair are width and height, then the type.
QStringList takeTrailingImageValues(QStringList list, FirstStage& stage)
{
    int pairsEnd = 0;
    while (pairsEnd + 1 < list.size() && list.at(pairsEnd).startsWith(QLatin1String("--")))
        pairsEnd += 2;
    const QStringList trailing = list.mid(pairsEnd);
    list = list.mid(0, pairsEnd);
    if (trailing.size() >= 2) {
        stage.pageWidth = trailing.at(0);
        stage.pageHeight = trailing.at(1);
    }
    if (trailing.size() == 1 || trailing.size() >= 3)
        stage.imageFormat = trailing.last().toLower();
    return list;
}

} // namespace

QString namePart(const QString& inputFile)
{
    const int slash =
        std::max(inputFile.lastIndexOf(QLatin1Char('/')), inputFile.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0)
        return QLatin1Char('/') + inputFile;
    return QLatin1Char('/') + inputFile.mid(slash + 1);
}

QString outputBase(const QString& outputFolder, const QString& inputFile, const QString& stamp)
{
    QString folder = outputFolder;
    while (folder.size() > 1 &&
           (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder + namePart(inputFile) + QLatin1Char('-') + stamp;
}

std::optional<QString> versionArgumentForVersionKind(std::optional<int> index)
{
    if (!index || !inTable(*index, kVersionNames))
        return std::nullopt;
    return QString::fromLatin1(kVersionNames[*index]);
}

QString versionArgumentForTarget(std::optional<int> index, const QString& targetExt)
{
    const int last = targetExt == QLatin1String("dxf") ? 10 : 8;
    if (!index || *index < 0 || *index > last)
        return kAcad2018;
    return QString::fromLatin1(kVersionNames[*index]);
}

QString dpiValue(int index)
{
    return inTable(index, kDpiValues) ? QString::fromLatin1(kDpiValues[index]) : QString();
}

std::optional<QString> colorModeValue(int index)
{
    if (!inTable(index, kColorModes))
        return std::nullopt;
    return QString::fromLatin1(kColorModes[index]);
}

QString backgroundValue(int index)
{
    return index == 0 ? QStringLiteral("black") : QStringLiteral("white");
}

std::optional<QString> imageTypeValue(int index)
{
    if (!inTable(index, kImageTypes))
        return std::nullopt;
    return QString::fromLatin1(kImageTypes[index]);
}

PageSize pageSizeValue(int index)
{
    if (index < 0 || index >= static_cast<int>(kPageSizes.size()))
        return {};
    return {QString::number(kPageSizes[index].width), QString::number(kPageSizes[index].height)};
}

QString fileTypeTarget(std::optional<int> fileType)
{
    return fileType.value_or(0) == 0 ? QStringLiteral("dwg") : QStringLiteral("dxf");
}

QString dwgDxfTarget(const QString& inputFile)
{
    return inputFile.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) ? QStringLiteral("dxf")
                                                                          : QStringLiteral("dwg");
}

FirstStage firstStage(const RowJob& row, const StartInputs& inputs)
{
    FirstStage stage;
    stage.pageWidth = row.pageWidth;
    stage.pageHeight = row.pageHeight;
    stage.imageFormat = row.imageFormat;
    const QString base = outputBase(inputs.outputFolder, row.inputFile, inputs.stamp);
    ConverterRun& run = stage.run;
    run.program = row.converterPath;
    stage.announcedFolder = inputs.outputFolder;

    ConversionKind kind =
        row.kind == ConversionKind::VersionStep ? ConversionKind::PdfToCad : row.kind;
    switch (kind) {
    case ConversionKind::Version: {
        stage.targetExt = fileTypeTarget(inputs.options.versionFileType);
        stage.outputFile = base + QLatin1Char('.') + stage.targetExt;
        run.arguments << row.inputFile << stage.outputFile;
        if (auto version = versionArgumentForVersionKind(inputs.options.versionIndex))
            run.arguments << *version;
        run.arguments << stage.targetExt << row.stateFile;
        run.mode = PollMode::Steps;
        run.progressFile = row.stateFile;
        run.resultFile = stage.outputFile;
        stage.announcedFile = stage.outputFile;
        break;
    }
    case ConversionKind::DwgDxf: {
        stage.targetExt = dwgDxfTarget(row.inputFile);
        stage.outputFile = base + QLatin1Char('.') + stage.targetExt;
        run.arguments << row.inputFile << stage.outputFile;
        if (inputs.start == StartKind::Single)
            run.arguments << versionArgumentForTarget(inputs.options.dwgDxfVersion,
                                                      stage.targetExt);
        else
            run.arguments << (stage.targetExt == QLatin1String("dxf") ? QStringLiteral("DWG2DXF")
                                                                      : QStringLiteral("DXF2DWG"));
        run.arguments << stage.targetExt << row.stateFile;
        run.mode = PollMode::DwgDxfSteps;
        run.progressFile = row.stateFile;
        run.resultFile = stage.outputFile;
        stage.announcedFile = stage.outputFile;
        break;
    }
    case ConversionKind::Pdf:
    case ConversionKind::Image: {
        const bool image = kind == ConversionKind::Image;
        stage.outputFile = image ? row.intermediatePdf : base + QStringLiteral(".pdf");
        if (image)
            stage.secondaryPath = base;
        run.arguments << row.inputFile << stage.outputFile;
        if (inputs.start == StartKind::Single)
            run.arguments << singleSheetOptions(image, inputs.options, stage);
        else if (image)
            run.arguments << takeTrailingImageValues(inputs.batchOptions, stage);
        else
            run.arguments << inputs.batchOptions;
        run.arguments << kFixedSheetArguments;
        if (!row.layers.isEmpty())
            run.arguments << QStringLiteral("--layers") << row.layers;
        run.mode = PollMode::OutputSize;
        run.progressFile = stage.outputFile;
        run.resultFile = stage.outputFile;
        stage.announcedFile = image ? stage.secondaryPath : stage.outputFile;
        if (image)
            stage.announcedFolder = stage.secondaryPath;
        break;
    }
    case ConversionKind::PdfToCad:
    case ConversionKind::VersionStep: {
        stage.targetExt = fileTypeTarget(inputs.options.pdfToCadFileType);
        stage.outputFile = base + QLatin1Char('.');
        stage.secondaryPath = inputs.applicationDir + QStringLiteral("/output") +
                              namePart(row.inputFile) + QLatin1Char('-') + inputs.stamp +
                              QStringLiteral(".dxf");
        run.arguments << row.inputFile << stage.secondaryPath;
        run.mode = PollMode::OutputSize;
        run.progressFile = stage.secondaryPath;
        run.resultFile = stage.secondaryPath;
        stage.announcedFile = stage.outputFile + stage.targetExt;
        break;
    }
    case ConversionKind::Dwf: {
        stage.outputFile = base + QStringLiteral(".dwf");
        run.arguments << row.inputFile << stage.outputFile << QStringLiteral("A4");
        run.mode = PollMode::OutputSize;
        run.progressFile = stage.outputFile;
        run.resultFile = stage.outputFile;
        stage.announcedFile = stage.outputFile;
        break;
    }
    }
    return stage;
}

ConverterRun imageStage(const RowJob& row, const QString& intermediatePdf,
                        const QString& imageFolder)
{
    ConverterRun run;
    const QString type = row.imageFormat.toLower();
    run.program = row.secondConverterPath;
    run.arguments << QStringLiteral("-a") << row.stateFile;
    if (type != QLatin1String("svg"))
        run.arguments << QStringLiteral("-B") << QStringLiteral("1000");
    if (!row.pageWidth.isEmpty())
        run.arguments << QStringLiteral("-w") << row.pageWidth;
    if (!row.pageHeight.isEmpty())
        run.arguments << QStringLiteral("-h") << row.pageHeight;
    run.arguments << QStringLiteral("-o") << imageFolder + QStringLiteral("/%d.") + type
                  << intermediatePdf;
    run.mode = PollMode::PageRenderer;
    run.progressFile = row.stateFile;
    run.dataFile = intermediatePdf;
    run.resultFile = imageFolder;
    run.resultIsFolder = true;
    return run;
}

VersionStep versionStep(const QString& applicationDir, const QString& stateFile,
                        const QString& intermediateDxf, const QString& outputBase,
                        const StoredOptions& options)
{
    VersionStep step;
    step.targetExt = fileTypeTarget(options.pdfToCadFileType);
    step.resultFile = outputBase + step.targetExt;
    ConverterRun& run = step.run;
    run.program = applicationDir + QStringLiteral("/tools/verwright.exe");
    run.arguments << intermediateDxf << step.resultFile
                  << versionArgumentForTarget(options.pdfToCadVersion, step.targetExt)
                  << step.targetExt << stateFile;
    run.mode = PollMode::VersionStep;
    run.progressFile = stateFile;
    run.dataFile = intermediateDxf;
    run.resultFile = step.resultFile;
    return step;
}

QString versionName(const QByteArray& code)
{
    static const std::array<std::pair<const char*, const char*>, 10> names = {{
        {"AC1032", "AutoCAD 2018-2022"},
        {"AC1027", "AutoCAD 2013-2017"},
        {"AC1024", "AutoCAD 2010-2012"},
        {"AC1021", "AutoCAD 2007-2009"},
        {"AC1018", "AutoCAD 2004-2006"},
        {"AC1015", "AutoCAD 2000-2003"},
        {"AC1014", "AutoCAD R14"},
        {"AC1012", "AutoCAD R13"},
        {"AC1009", "AutoCAD R11&R12"},
        {"AC1006", "AutoCAD R10"},
    }};
    for (const auto& [known, name] : names) {
        if (code == known)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("unknown version");
}

QString probeSourceVersion(ConversionKind kind, const QString& inputFile)
{
    const QString suffix = QFileInfo(inputFile).suffix().toLower();
    if (kind != ConversionKind::Version)
        return suffix;
    QFile file(inputFile);
    if (!file.open(QIODevice::ReadOnly))
        return versionName({});
    QByteArray code;
    if (suffix == QLatin1String("dwg")) {
        code = file.read(6);
    } else if (suffix == QLatin1String("dxf")) {
        QByteArray line;
        int read = 0;
        while (read < 8 && !file.atEnd()) {
            line = file.readLine(4096);
            ++read;
        }
        if (read == 8)
            code = line.left(6);
    }
    const int nul = code.indexOf('\0');
    if (nul >= 0)
        code.truncate(nul);
    return versionName(code);
}

} // namespace runner
