#include "runner/commandlines.h"

#include "options/optiontables.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace runner {

namespace {

QString fileTypeTarget(std::optional<int> storedFileType)
{
    return options::drawingTypeExtension(
        options::drawingTypeFromStored(storedFileType.value_or(0)));
}

QString versionTokenForTarget(std::optional<int> index, const QString& targetExt)
{
    return options::versionTokenForTarget(index.value_or(-1), targetExt == QLatin1String("dxf")
                                                                  ? options::DrawingType::Dxf
                                                                  : options::DrawingType::Dwg);
}

const QStringList kFixedSheetArguments = {
    QStringLiteral("--solid_hatches_type"),    QStringLiteral("drawing"),
    QStringLiteral("--gradient_hatches_type"), QStringLiteral("drawing"),
    QStringLiteral("--other_hatches_type"),    QStringLiteral("drawing"),
    QStringLiteral("--default_font"),          QStringLiteral("simsun.ttc")};

// Options of kinds 2 and 3 at a single start, read from the stored indexes.
QStringList singleSheetOptions(bool image, const StoredOptions& stored, FirstStage& stage)
{
    QStringList list;
    if (!stored.fileExists)
        return list;
    if (const auto& dpi = image ? stored.imgDpi : stored.pdfDpi) {
        const QString value = options::dpiValue(*dpi);
        list << QStringLiteral("--geom_dpi") << value << QStringLiteral("--color_image_dpi")
             << value << QStringLiteral("--bw_image_dpi") << value << QStringLiteral("--hatch_dpi")
             << value;
    }
    const auto page =
        options::pageSize((image ? stored.imgPageSize : stored.pdfPageSize).value_or(0));
    stage.pageWidth = page ? QString::number(page->width) : QString();
    stage.pageHeight = page ? QString::number(page->height) : QString();
    list << QStringLiteral("--paper") << stage.pageWidth + QLatin1Char(',') + stage.pageHeight;
    if (image && stored.imgType) {
        if (auto type = options::imageTypeExtension(*stored.imgType))
            stage.imageFormat = *type;
    }
    list << QStringLiteral("--color_policy");
    const QString color =
        options::colourModeValue((image ? stored.imgColorMode : stored.pdfColorMode).value_or(0));
    if (!color.isEmpty())
        list << color;
    list << QStringLiteral("--background")
         << options::backgroundValue(
                (image ? stored.imgBackground : stored.pdfBackground).value_or(0));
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
        if (auto version =
                options::versionConversionToken(inputs.options.versionIndex.value_or(-1)))
            run.arguments << *version;
        run.arguments << stage.targetExt << row.stateFile;
        run.mode = PollMode::Steps;
        run.progressFile = row.stateFile;
        run.resultFile = stage.outputFile;
        // The whole path, type included: the open button then opens the file that was
        // written, even after the output type in the options has changed.
        stage.announcedFile = stage.outputFile;
        break;
    }
    case ConversionKind::DwgDxf: {
        stage.targetExt = dwgDxfTarget(row.inputFile);
        stage.outputFile = base + QLatin1Char('.') + stage.targetExt;
        run.arguments << row.inputFile << stage.outputFile;
        if (inputs.start == StartKind::Single)
            run.arguments << versionTokenForTarget(inputs.options.dwgDxfVersion, stage.targetExt);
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
                  << versionTokenForTarget(options.pdfToCadVersion, step.targetExt)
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
