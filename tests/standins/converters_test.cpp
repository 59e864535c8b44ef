// The converters convert the sample drawing for real, and fail cleanly on bad input.

#include "standin_runs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointF>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace standins_test;

namespace {

constexpr int kVersionFailed = 3;
constexpr int kFailed = 1;
constexpr int kRendered = 2;

QString ascii(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A page of a PDF as RGB pixels, through an independent renderer.
struct Picture
{
    int width = 0;
    int height = 0;
    QByteArray rgb;
    int count(const std::function<bool(int, int, int)>& wanted) const
    {
        int found = 0;
        for (int at = 0; at + 2 < rgb.size(); at += 3) {
            found +=
                wanted(static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                       static_cast<unsigned char>(rgb[at + 2]))
                    ? 1
                    : 0;
        }
        return found;
    }
    // The pixels around (x, y), `reach` pixels each way, that are `wanted`.
    int countAround(double x, double y, int reach,
                    const std::function<bool(int, int, int)>& wanted) const
    {
        int found = 0;
        for (int row = int(y) - reach; row <= int(y) + reach; ++row) {
            for (int column = int(x) - reach; column <= int(x) + reach; ++column) {
                if (row < 0 || column < 0 || row >= height || column >= width) {
                    continue;
                }
                const int at = (row * width + column) * 3;
                found += wanted(static_cast<unsigned char>(rgb[at]),
                                static_cast<unsigned char>(rgb[at + 1]),
                                static_cast<unsigned char>(rgb[at + 2]))
                             ? 1
                             : 0;
            }
        }
        return found;
    }
};

Picture renderPage(const QString& pdf, int page, const QString& scratch, int dpi = 30)
{
    const QString base = scratch + "/page";
    const Outcome rendered =
        run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", pdf, base});
    Picture picture;
    const QByteArray data = readFile(base + ".ppm");
    const QRegularExpression header(R"(^P6\s+(\d+)\s+(\d+)\s+255\s)");
    const auto match = header.match(QString::fromLatin1(data.left(64)));
    if (rendered.exitCode != 0 || !match.hasMatch()) {
        return picture;
    }
    picture.width = match.captured(1).toInt();
    picture.height = match.captured(2).toInt();
    picture.rgb = data.mid(match.capturedLength());
    return picture;
}

bool isMagenta(int red, int green, int blue)
{
    return red > 180 && blue > 180 && green < 90;
}

// The entries of a section of a DXF file, each as its group codes and values in order.
struct DxfEntity
{
    QString type;
    QList<QPair<int, QString>> groups;
    QString value(int code) const
    {
        for (const auto& group : groups) {
            if (group.first == code) {
                return group.second;
            }
        }
        return {};
    }
};

QList<DxfEntity> dxfEntities(const QByteArray& dxf, const QString& section = "ENTITIES")
{
    const QStringList lines = QString::fromUtf8(dxf).split(QRegularExpression(R"(\r?\n)"));
    QList<DxfEntity> entities;
    bool inEntities = false;
    for (int at = 0; at + 1 < lines.size(); at += 2) {
        const int code = lines[at].trimmed().toInt();
        const QString value = lines[at + 1].trimmed();
        if (code == 0) {
            if (value == "ENDSEC" && inEntities) {
                break;
            }
            if (inEntities) {
                entities.append({value, {}});
            }
        } else if (code == 2 && value == section && entities.isEmpty()) {
            inEntities = true;
        } else if (inEntities && !entities.isEmpty()) {
            entities.last().groups.append({code, value});
        }
    }
    return entities;
}

bool isInk(int red, int green, int blue)
{
    return red < 160 || green < 160 || blue < 160;
}

bool isColoured(int red, int green, int blue)
{
    return std::max({red, green, blue}) - std::min({red, green, blue}) > 40;
}

// A DXF text file of the given release with only a header and these entities.
QByteArray dxfOf(const char* release, const QByteArray& entities)
{
    return QByteArray("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + release +
           "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

const QByteArray kLine = "0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n"
                         "11\n100\n21\n50\n31\n0\n";

// A drawing made by the drawing engine itself, for content that takes more than a few
// lines to write: `script` saves the document `doc` made for it as `path`.
bool engineMadeDrawing(const QString& path, const QString& script)
{
    const QString program = "import ezdxf, sys\n"
                            "doc = ezdxf.new('R2000')\n"
                            "msp = doc.modelspace()\n" +
                            script + "\ndoc.saveas(sys.argv[1])\n";
    return run("/usr/bin/python3", {"-c", program, path}).exitCode == 0;
}

// The words of a PDF's first page with their boxes in points from the top left, as an
// independent reader finds them.
struct Word
{
    QString text;
    double left, top, right, bottom;
    double middleX() const { return (left + right) / 2; }
};

QList<Word> pageWords(const QString& pdf)
{
    const QString xml = QString::fromUtf8(
        run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}).standardOutput);
    const QRegularExpression word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    QList<Word> words;
    for (auto found = word.globalMatch(xml); found.hasNext();) {
        const auto match = found.next();
        words.append({match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}

class ConvertersTest : public ::testing::Test
{
protected:
    QTemporaryDir scratch;
    QString path(const QString& name) const { return scratch.filePath(name); }

    // The sample through the PDF converter with the options a row passes.
    Outcome drawPdf(const QString& target, const QStringList& options)
    {
        QStringList arguments{samplePath("sample.dwg"), target};
        arguments << options
                  << QStringList{"--solid_hatches_type", "drawing", "--default_font", "simsun.ttc"};
        return run(toolPath("sheetpress.exe"), arguments);
    }
};

TEST_F(ConvertersTest, VersionConversionWritesTheReleasesItCanAndRefusesTheOthers)
{
    struct Case
    {
        QString source, release, type, expectedCode; // an empty code: the release is refused
    };
    const QList<Case> cases{
        {"sample.dxf", "ACAD2007", "dwg", "AC1018"}, // 2007 has no valid writer: 2004 opens there
        {"sample.dxf", "ACAD2018", "dwg", "AC1032"}, {"sample.dwg", "ACAD14", "dwg", "AC1014"},
        {"sample.dwg", "ACAD2000", "dxf", "AC1015"}, {"sample.dxf", "ACAD2010", "dxf", "AC1024"},
        {"sample.dwg", "DWG2DXF", "dxf", "AC1032"}, // a direction keeps the drawing's release
        {"sample.dxf", "DXF2DWG", "dwg", "AC1032"},  {"sample.dxf", "ACAD12", "dwg", ""},
        {"sample.dwg", "ACAD9", "dxf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.source + " " + c.release + " " + c.type).toStdString());
        const QString target = path("out." + c.type);
        const QString state = path("state.ini");
        QFile::remove(target);
        const Outcome converted = run(toolPath("verwright.exe"),
                                      {samplePath(c.source), target, c.release, c.type, state});
        if (c.expectedCode.isEmpty()) {
            EXPECT_EQ(converted.exitCode, kVersionFailed);
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_TRUE(ascii(converted.standardError).contains("cannot be written"))
                << converted.standardError.data();
            continue;
        }
        ASSERT_EQ(converted.exitCode, 0) << converted.standardError.data();
        const QByteArray result = readFile(target);
        if (c.type == "dwg") {
            EXPECT_EQ(result.left(6), c.expectedCode.toLatin1());
        } else {
            EXPECT_TRUE(QRegularExpression(R"(\$ACADVER\r?\n\s*1\r?\n)" + c.expectedCode)
                            .match(ascii(result))
                            .hasMatch());
        }
        const QString progress = ascii(readFile(state));
        EXPECT_TRUE(progress.contains("step=3")) << progress.toStdString();
        EXPECT_TRUE(progress.contains(QString("filesize=%1").arg(result.size())))
            << progress.toStdString();
    }
}

// Small drawings that each carry one thing a conversion through the DWG engine lost or
// broke before; they are made by a script beside this test.
class DrawingFaultsTest : public ConvertersTest
{
protected:
    void SetUp() override
    {
        const Outcome made =
            run("/usr/bin/python3",
                {QStringLiteral(PLOTWISE_STANDINS_TEST_DIR) + "/make_drawings.py", scratch.path()});
        ASSERT_EQ(made.exitCode, 0) << made.standardError.data();
    }

    // Converts `source` to `release` of `type`; a DWG is then turned back into DXF 2018 so
    // that the result can be read as text. Returns the DXF, empty when a step failed.
    QByteArray convert(const QString& source, const QString& release, const QString& type)
    {
        const QString target = path("result." + type);
        QFile::remove(target);
        const Outcome converted =
            run(toolPath("verwright.exe"), {path(source), target, release, type});
        EXPECT_EQ(converted.exitCode, 0) << converted.standardError.data();
        if (converted.exitCode != 0 || type == "dxf") {
            return readFile(target);
        }
        const QString back = path("back.dxf");
        QFile::remove(back);
        const Outcome read = run(toolPath("verwright.exe"), {target, back, "ACAD2018", "dxf"});
        EXPECT_EQ(read.exitCode, 0) << read.standardError.data();
        return readFile(back);
    }
};

TEST_F(DrawingFaultsTest, AttributesStayWithTheirInsertWhereTheyStand)
{
    // The engine once applied an insert's placing to its attributes a second time, and lost
    // the attributes of R12 inserts, which name no owner.
    for (const char* source : {"attributes.dxf", "attributes_r12.dxf", "attributes_r12_bin.dxf"}) {
        for (const auto& [release, type] : QList<QPair<QString, QString>>{
                 {"ACAD2018", "dwg"}, {"ACAD2000", "dwg"}, {"ACAD14", "dwg"}, {"ACAD13", "dxf"}}) {
            SCOPED_TRACE((QString(source) + " " + release + " " + type).toStdString());
            const QList<DxfEntity> entities = dxfEntities(convert(source, release, type));
            int insert = -1;
            for (int at = 0; at < entities.size(); ++at) {
                insert = entities[at].type == "INSERT" ? at : insert;
            }
            ASSERT_GE(insert, 0);
            EXPECT_EQ(entities[insert].value(66).toInt(), 1) << "attributes follow";
            ASSERT_LT(insert + 1, entities.size());
            const DxfEntity& attribute = entities[insert + 1];
            ASSERT_EQ(attribute.type, "ATTRIB");
            EXPECT_EQ(attribute.value(1), "17");
            EXPECT_EQ(attribute.value(2), "NUMBER") << "its tag";
            EXPECT_NEAR(attribute.value(10).toDouble(), 103.0, 1e-6);
            EXPECT_NEAR(attribute.value(20).toDouble(), 52.0, 1e-6);
            EXPECT_NEAR(attribute.value(40).toDouble(), 1.0, 1e-6) << "its height";
        }
    }
}

TEST_F(DrawingFaultsTest, AttributesAreFollowedByOneEndMarkerAndNumberedInOrder)
{
    // The end marker was read as an attribute of its own; DWG before 2004 names only the
    // first and last attribute, so readers that take the handles between them saw too few
    // or twice the same; DXF got the end marker twice.
    for (const auto& [release, consecutive] :
         QList<QPair<QString, bool>>{{"ACAD2000", true}, {"ACAD14", true}, {"ACAD2018", false}}) {
        SCOPED_TRACE(release.toStdString());
        const QList<DxfEntity> entities =
            dxfEntities(convert("attributes_apart.dxf", release, "dwg"));
        QStringList after;
        QList<qulonglong> handles;
        bool seen = false;
        for (const DxfEntity& entity : entities) {
            seen = seen || entity.type == "INSERT";
            if (seen && entity.type != "INSERT") {
                after << entity.type + (entity.type == "ATTRIB" ? " " + entity.value(1) : "");
                handles << entity.value(5).toULongLong(nullptr, 16);
            }
        }
        ASSERT_EQ(after.join(", ").toStdString(), "ATTRIB A, ATTRIB B, SEQEND");
        if (consecutive) {
            EXPECT_EQ(handles[1], handles[0] + 1);
            EXPECT_EQ(handles[2], handles[1] + 1);
        }
    }
}

TEST_F(DrawingFaultsTest, AMultilineAttributeKeepsItsTextWhereParagraphsCannotBeHeld)
{
    // Tags were neither read from DXF nor written to it, and the lines of a multiline
    // attribute were lost wherever its paragraph could not be written.
    for (const auto& [release, type] : QList<QPair<QString, QString>>{
             {"ACAD2000", "dwg"}, {"ACAD2018", "dwg"}, {"ACAD13", "dxf"}}) {
        SCOPED_TRACE((release + " " + type).toStdString());
        const QByteArray dxf = convert("attributes_multiline.dxf", release, type);
        QStringList attributes;
        for (const char* section : {"BLOCKS", "ENTITIES"}) {
            for (const DxfEntity& entity : dxfEntities(dxf, section)) {
                if (entity.type == "ATTRIB" || entity.type == "ATTDEF") {
                    attributes << entity.type + " " + entity.value(2) + " " + entity.value(1);
                }
            }
        }
        EXPECT_EQ(attributes.join(", ").toStdString(), "ATTDEF NOTE , ATTRIB NOTE first second");
    }
}

TEST_F(DrawingFaultsTest, StructuresAndHeaderValuesSurviveEveryRelease)
{
    struct Case
    {
        QString source, release, type;
        std::function<void(const QByteArray&)> check;
    };
    const auto countOf = [](const QByteArray& dxf, const QString& type) {
        int found = 0;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            found += entity.type == type ? 1 : 0;
        }
        return found;
    };
    const auto polylineEnds = [&](const QByteArray& dxf) {
        // A polyline whose end marker went missing swallowed the solid after it.
        EXPECT_EQ(countOf(dxf, "SEQEND"), 1);
        EXPECT_EQ(countOf(dxf, "SOLID"), 1);
    };
    const auto tableKept = [&](const QByteArray& dxf) { EXPECT_EQ(countOf(dxf, "ACAD_TABLE"), 1); };
    const auto tableDrawn = [&](const QByteArray& dxf) {
        // DWG 2010 and later got a table without its rows, columns and cells; it now stands
        // as an insert of the block that draws it, where it was.
        EXPECT_EQ(countOf(dxf, "ACAD_TABLE"), 0);
        QStringList inserts;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            if (entity.type == "INSERT") {
                inserts << entity.value(2).left(2) + " " +
                               QString::number(entity.value(10).toDouble()) + "," +
                               QString::number(entity.value(20).toDouble());
            }
        }
        EXPECT_EQ(inserts.join(" | ").toStdString(), "*T 5,5");
    };
    const auto layersKept = [](const QByteArray& dxf) {
        // Names that are no valid DXF names to the engine's writer were left out of the layer
        // table while entities kept using them; Chinese ones are written escaped before 2007.
        QStringList layers;
        for (const DxfEntity& entry : dxfEntities(dxf, "TABLES")) {
            if (entry.type == "LAYER") {
                layers << entry.value(2);
            }
        }
        EXPECT_TRUE(layers.contains("PLAN|WALLS")) << layers.join(' ').toStdString();
        // Names too long for the release were left out of the table; now they are shortened.
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            EXPECT_TRUE(layers.contains(entity.value(8))) << entity.value(8).toStdString();
        }
        EXPECT_TRUE(layers.contains(QString::fromUtf8("墙体")) ||
                    layers.contains("\\U+5899\\U+4F53", Qt::CaseInsensitive))
            << layers.join(' ').toStdString();
    };
    const auto patternLinesInDegrees = [](const QByteArray& dxf) {
        // Written in radians, the line family at 90 degrees lay at 1.57 and filled the area.
        QStringList angles;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            for (const auto& [code, value] : entity.groups) {
                if (entity.type == "HATCH" && code == 53) {
                    angles << QString::number(value.toDouble());
                }
            }
        }
        EXPECT_EQ(angles, QStringList({"0", "90"}));
    };
    const auto circleKept = [](const QByteArray& dxf) {
        // A colour book's colour was written with an RGB value that readers do not expect
        // there, which shifted everything after it.
        const QList<DxfEntity> entities = dxfEntities(dxf);
        const auto circle =
            std::find_if(entities.begin(), entities.end(),
                         [](const DxfEntity& entity) { return entity.type == "CIRCLE"; });
        ASSERT_NE(circle, entities.end());
        EXPECT_EQ(circle->value(430), "BOOK$RED");
        EXPECT_EQ(circle->value(10).toDouble(), 5.0);
        EXPECT_EQ(circle->value(20).toDouble(), 5.0);
        EXPECT_EQ(circle->value(40).toDouble(), 2.0);
        EXPECT_EQ(circle->value(48).toDouble(), 1.0) << "its line type scale";
    };
    const auto leaderKept = [](const QByteArray& dxf) {
        // The leader's landing and its line were not read from DXF: DWG got zeros, and a
        // flag that readers take as saying no landing point follows.
        QList<QPair<int, QString>> groups;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            groups << (entity.type == "MULTILEADER" ? entity.groups : QList<QPair<int, QString>>{});
        }
        const auto after = [&](const QString& marker, int code) {
            bool inside = false;
            for (const auto& [groupCode, value] : groups) {
                inside = inside || value == marker;
                if (inside && groupCode == code) {
                    return value.toDouble();
                }
            }
            return -1.0;
        };
        EXPECT_EQ(after("LEADER{", 290), 1.0);
        EXPECT_EQ(after("LEADER{", 10), 30.0);
        EXPECT_EQ(after("LEADER{", 20), 13.0);
        EXPECT_EQ(after("LEADER{", 40), 8.0) << "its landing's length";
        EXPECT_EQ(after("LEADER_LINE{", 10), 10.0);
        EXPECT_EQ(after("LEADER_LINE{", 20), 10.0);
    };
    const auto lineColours = [](const QByteArray& dxf, int code) {
        QStringList colours;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            if (entity.type == "LINE") {
                colours << entity.value(code).trimmed();
            }
        }
        return colours.join(' ').toStdString();
    };
    const auto trueColourKept = [&](const QByteArray& dxf) {
        // DWG 2004 and later got red and blue swapped in every true colour.
        EXPECT_EQ(lineColours(dxf, 420), std::to_string(0x3366CC) + " " + std::to_string(0xFF));
    };
    const auto nearestIndex = [&](const QByteArray& dxf) {
        // Where only the palette can be held, a true colour became red or yellow whatever
        // it was; it is now the palette's nearest colour.
        EXPECT_EQ(lineColours(dxf, 62), "145 5");
    };
    const auto blockContent = [](const QByteArray& dxf, const QString& name) {
        QStringList types;
        bool inside = false;
        for (const DxfEntity& entity : dxfEntities(dxf, "BLOCKS")) {
            if (entity.type == "BLOCK") {
                inside = entity.value(2) == name;
            } else if (entity.type == "ENDBLK") {
                inside = false;
            } else if (inside) {
                types << entity.type + (entity.type == "INSERT" ? " " + entity.value(2) : "");
            }
        }
        return types.join(' ').toStdString();
    };
    const auto blocksKept = [&](const QByteArray& dxf) {
        // Blocks in millimetres or metres were taken for external references and written
        // to DWG without their content.
        EXPECT_EQ(blockContent(dxf, "INNER"), "CIRCLE LINE LINE");
        EXPECT_EQ(blockContent(dxf, "OUTER"), "LINE INSERT INNER");
    };
    const auto blocksAndUnitsKept = [&](const QByteArray& dxf) {
        blocksKept(dxf);
        QStringList units;
        for (const DxfEntity& entry : dxfEntities(dxf, "TABLES")) {
            if (entry.type == "BLOCK_RECORD" &&
                QStringList({"INNER", "OUTER"}).contains(entry.value(2))) {
                units << entry.value(2) + " " + entry.value(70);
            }
        }
        EXPECT_EQ(units.join(' ').toStdString(), "INNER 6 OUTER 4");
    };
    const auto dimensionsKept = [](const QByteArray& dxf) {
        // An aligned dimension that named a rotation became a rotated one, a rotated one
        // named its aligned part twice, and an arc length dimension lost all but its layer.
        QStringList dimensions;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            if (entity.type != "DIMENSION" && entity.type != "ARC_DIMENSION") {
                continue;
            }
            QStringList parts{entity.type};
            if (entity.type == "DIMENSION") {
                parts << entity.value(70);
            } else {
                parts << "centre " + QString::number(entity.value(15).toDouble());
            }
            for (const auto& [code, value] : entity.groups) {
                if (code == 100 && value != "AcDbEntity" && value != "AcDbDimension") {
                    parts << value;
                }
            }
            dimensions << parts.join(' ');
        }
        EXPECT_EQ(dimensions.join(", ").toStdString(),
                  "DIMENSION 32 AcDbAlignedDimension AcDbRotatedDimension, "
                  "DIMENSION 33 AcDbAlignedDimension, DIMENSION 34 AcDb2LineAngularDimension, "
                  "DIMENSION 37 AcDb3PointAngularDimension, DIMENSION 35 AcDbDiametricDimension, "
                  "DIMENSION 36 AcDbRadialDimension, DIMENSION 102 AcDbOrdinateDimension, "
                  "ARC_DIMENSION centre 140 AcDbArcDimension");
    };
    const auto shapeKept = [](const QByteArray& dxf) {
        // DWG got shape number 0 and no shape file, and DXF got the number for a name.
        QStringList shapes;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            if (entity.type == "SHAPE") {
                shapes << QString("%1 at %2,%3 size %4")
                              .arg(entity.value(2))
                              .arg(entity.value(10).toDouble())
                              .arg(entity.value(20).toDouble())
                              .arg(entity.value(40).toDouble());
            }
        }
        EXPECT_EQ(shapes.join(", ").toStdString(), "TRI at 5,5 size 2");
    };
    const auto associationKept = [](const QByteArray& dxf) {
        // DXF got neither the association nor anything it links: the dimension's dictionary
        // and the line's reactor named an object that was not there.
        const auto handleOf = [](const QList<DxfEntity>& entries, const QString& type) {
            const auto found =
                std::find_if(entries.begin(), entries.end(),
                             [&](const DxfEntity& entry) { return entry.type == type; });
            return found == entries.end() ? QString() : found->value(5);
        };
        const auto groupsOf = [](const QList<DxfEntity>& entries, const QString& type) {
            for (const DxfEntity& entry : entries) {
                if (entry.type == type) {
                    return entry.groups;
                }
            }
            return QList<QPair<int, QString>>{};
        };
        const QList<DxfEntity> entities = dxfEntities(dxf);
        const QList<DxfEntity> objects = dxfEntities(dxf, "OBJECTS");
        const QString line = handleOf(entities, "LINE");
        const QString dimension = handleOf(entities, "DIMENSION");
        const QString association = handleOf(objects, "DIMASSOC");
        ASSERT_FALSE(association.isEmpty());
        QStringList links;
        bool own = false; // the groups of the association itself, after its subclass marker
        for (const auto& [code, value] : groupsOf(objects, "DIMASSOC")) {
            own = own || value == "AcDbDimAssoc";
            if (own && (code == 330 || code == 331 || code == 40)) {
                links << QString::number(code) + " " +
                             (value == dimension ? "dimension"
                              : value == line    ? "line"
                                                 : value);
            }
        }
        EXPECT_EQ(links.join(", ").toStdString(), "330 dimension, 331 line, 40 0, 331 line, 40 1");
        QStringList reactors;
        bool inReactors = false;
        for (const auto& [code, value] : groupsOf(entities, "LINE")) {
            inReactors = code == 102 ? value == "{ACAD_REACTORS" : inReactors;
            if (inReactors && code == 330) {
                reactors << value;
            }
        }
        EXPECT_EQ(reactors, QStringList{association}) << "the line's reactors";
    };
    const QList<Case> cases{
        {"dimassoc.dxf", "ACAD2000", "dwg", associationKept},
        {"dimassoc.dxf", "ACAD2018", "dwg", associationKept},
        {"shapes.dxf", "ACAD2000", "dwg", shapeKept},
        {"shapes.dxf", "ACAD2018", "dwg", shapeKept},
        {"shapes.dxf", "ACAD13", "dxf", shapeKept},
        {"dimensions.dxf", "ACAD2000", "dwg", dimensionsKept},
        {"dimensions.dxf", "ACAD2007", "dwg", dimensionsKept},
        {"dimensions.dxf", "ACAD2018", "dwg", dimensionsKept},
        {"dimensions.dxf", "ACAD13", "dxf", dimensionsKept},
        {"nested.dxf", "ACAD14", "dwg", blocksKept},
        {"nested.dxf", "ACAD2000", "dwg", blocksKept},
        {"nested.dxf", "ACAD2007", "dwg", blocksKept},
        {"nested.dxf", "ACAD2010", "dwg", blocksAndUnitsKept},
        {"nested.dxf", "ACAD2018", "dwg", blocksAndUnitsKept},
        {"nested.dxf", "ACAD2018", "dxf", blocksAndUnitsKept},
        {"truecolor.dxf", "ACAD2018", "dwg", trueColourKept},
        {"truecolor.dxf", "ACAD2007", "dwg", trueColourKept},
        {"truecolor.dxf", "ACAD2000", "dwg", nearestIndex},
        {"hatch.dxf", "ACAD2018", "dxf", patternLinesInDegrees},
        {"hatch.dxf", "ACAD2018", "dwg", patternLinesInDegrees},
        {"hatch.dxf", "ACAD2000", "dxf", patternLinesInDegrees},
        {"multileader.dxf", "ACAD2018", "dwg", leaderKept},
        {"bookcolor.dxf", "ACAD2007", "dwg", circleKept},
        {"bookcolor.dxf", "ACAD2018", "dwg", circleKept},
        {"polyline.dxf", "ACAD13", "dxf", polylineEnds},
        {"polyline.dxf", "ACAD2018", "dwg", polylineEnds},
        {"table.dxf", "ACAD13", "dxf", tableKept},
        {"table.dxf", "ACAD2018", "dwg", tableDrawn},
        {"table.dxf", "ACAD2010", "dwg", tableDrawn},
        {"table.dxf", "ACAD2007", "dwg", tableKept},
        {"table.dxf", "ACAD2000", "dwg", tableKept},
        {"names.dxf", "ACAD13", "dxf", layersKept},
        {"names.dxf", "ACAD2000", "dwg", layersKept},
        {"names.dxf", "ACAD14", "dwg", layersKept},
        {"xclipframe.dxf", "ACAD2007", "dxf",
         [](const QByteArray& dxf) {
             // A boolean before 2010: 2 made strict readers refuse the file.
             EXPECT_TRUE(QRegularExpression(R"(\$XCLIPFRAME\r?\n\s*290\r?\n\s*1\r?\n)")
                             .match(QString::fromLatin1(dxf))
                             .hasMatch());
         }},
        {"xclipframe.dxf", "ACAD2013", "dxf",
         [](const QByteArray& dxf) {
             EXPECT_TRUE(QRegularExpression(R"(\$XCLIPFRAME\r?\n\s*280\r?\n\s*2\r?\n)")
                             .match(QString::fromLatin1(dxf))
                             .hasMatch());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.source + " " + c.release + " " + c.type).toStdString());
        const QByteArray dxf = convert(c.source, c.release, c.type);
        ASSERT_FALSE(dxf.isEmpty());
        c.check(dxf);
    }
}

TEST_F(DrawingFaultsTest, WhatTheEngineCannotReadIsNamedAfterTheConversion)
{
    // Entities of types the engine does not know vanished without a word.
    for (const auto& [release, type] :
         QList<QPair<QString, QString>>{{"ACAD2018", "dwg"}, {"ACAD13", "dxf"}}) {
        SCOPED_TRACE((release + " " + type).toStdString());
        const QString target = path("unknown." + type);
        const Outcome converted =
            run(toolPath("verwright.exe"), {path("unknown.dxf"), target, release, type});
        EXPECT_EQ(converted.exitCode, 0) << converted.standardError.data();
        EXPECT_TRUE(QFile::exists(target));
        EXPECT_TRUE(ascii(converted.standardError).contains("1 ACME_WIDGET could not be read"))
            << converted.standardError.data();
    }
}

TEST_F(DrawingFaultsTest, AShapeWhoseShapeFileIsMissingIsLeftOutOfDwgWithANote)
{
    // Without its shape file a shape has no number for DWG; DXF needs only its name.
    ASSERT_TRUE(QFile::remove(path("marks.shx")));
    for (const auto& [release, type] :
         QList<QPair<QString, QString>>{{"ACAD2018", "dwg"}, {"ACAD13", "dxf"}}) {
        SCOPED_TRACE((release + " " + type).toStdString());
        const QString target = path("shapes." + type);
        const Outcome converted =
            run(toolPath("verwright.exe"), {path("shapes.dxf"), target, release, type});
        EXPECT_EQ(converted.exitCode, 0) << converted.standardError.data();
        EXPECT_EQ(ascii(converted.standardError)
                      .contains("the shape file of the drawing's 1 SHAPE was not found"),
                  type == "dwg")
            << converted.standardError.data();
        QString readable = target;
        if (type == "dwg") {
            readable = path("back.dxf");
            QFile::remove(readable);
            run(toolPath("verwright.exe"), {target, readable, "ACAD2018", "dxf"});
        }
        const QByteArray dxf = readFile(readable);
        ASSERT_FALSE(dxf.isEmpty());
        QStringList shapes;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            shapes << (entity.type == "SHAPE" ? entity.value(2) : QString());
        }
        shapes.removeAll(QString());
        EXPECT_EQ(shapes, type == "dxf" ? QStringList{"TRI"} : QStringList{});
    }
}

TEST_F(DrawingFaultsTest, AShapeWithoutItsShapeFileIsNamedByItsNumberAndKeepsIt)
{
    // DXF got the number as the name where the file was missing, and DWG then got shape 0.
    const auto shapeNames = [](const QByteArray& dxf) {
        QStringList names;
        for (const DxfEntity& entity : dxfEntities(dxf)) {
            names << (entity.type == "SHAPE" ? entity.value(2) : QString());
        }
        names.removeAll(QString());
        return names.join(' ').toStdString();
    };
    const QString verwright = toolPath("verwright.exe");
    ASSERT_EQ(run(verwright, {path("shapes.dxf"), path("first.dwg"), "ACAD2018", "dwg"}).exitCode,
              0);
    const QByteArray shapeFile = readFile(path("marks.shx"));
    ASSERT_TRUE(QFile::remove(path("marks.shx")));
    ASSERT_EQ(run(verwright, {path("first.dwg"), path("numbered.dxf"), "ACAD2018", "dxf"}).exitCode,
              0);
    EXPECT_EQ(shapeNames(readFile(path("numbered.dxf"))), "133");
    ASSERT_EQ(
        run(verwright, {path("numbered.dxf"), path("second.dwg"), "ACAD2000", "dwg"}).exitCode, 0);
    writeFile(path("marks.shx"), shapeFile);
    EXPECT_EQ(shapeNames(convert("second.dwg", "ACAD2018", "dxf")), "TRI");
}

TEST_F(DrawingFaultsTest, ADimensionKeepsWhatItIsAssociatedWith)
{
    // DWG held only a point's snap type and object, where readers expect the object count,
    // the subentity, the parameter and the point as well; from DXF the object was lost. The
    // second step reads the first result, so the DWG layout is read back as it is written.
    const QString links = QStringLiteral(PLOTWISE_STANDINS_TEST_DIR) + "/dimension_links.mjs";
    const QString expected = "DIMENSION | 3 | 1 LINE 0 10,20 | 1 LINE 1 110,20";
    for (const QString release : {"ACAD2000", "ACAD2007", "ACAD2018"}) {
        SCOPED_TRACE(release.toStdString());
        QString source = path("dimassoc.dxf");
        for (const QString step : {"first.dwg", "second.dwg"}) {
            const QString target = path(step);
            QFile::remove(target);
            const Outcome converted =
                run(toolPath("verwright.exe"), {source, target, release, "dwg"});
            ASSERT_EQ(converted.exitCode, 0) << converted.standardError.data();
            const Outcome read = run("node", {links, stageDir() + "/tools", target});
            ASSERT_EQ(read.exitCode, 0) << read.standardError.data();
            EXPECT_EQ(ascii(read.standardOutput).trimmed().toStdString(), expected.toStdString())
                << step.toStdString();
            source = target;
        }
    }
}

TEST_F(DrawingFaultsTest, ATableCellOfDwg2007KeepsItsText)
{
    // The engine looked for the text of a DWG 2007 cell's value among the object's strings,
    // where it is not, read the rest of the table out of step and left the table out.
    const Outcome read =
        run("node", {QStringLiteral(PLOTWISE_STANDINS_TEST_DIR) + "/cell_value_2007.mjs",
                     stageDir() + "/tools"});
    ASSERT_EQ(read.exitCode, 0) << read.standardError.data();
    EXPECT_EQ(QString::fromUtf8(read.standardOutput).trimmed(),
              QString::fromUtf8("Größe\n2\n%tc1\nGröße\n1234"));
}

TEST_F(DrawingFaultsTest, TheSolidsOfDwg2013AndLaterAreReadWithTheirShapes)
{
    // The engine looked for a shape inside the solid, where DWG 2013 and later keep none, read
    // the rest one bit out of step and left every such solid out; their shapes stand in a data
    // section of their own, which it did not read.
    const Outcome read =
        run("node", {QStringLiteral(PLOTWISE_STANDINS_TEST_DIR) + "/solids_2013.mjs",
                     stageDir() + "/tools"});
    ASSERT_EQ(read.exitCode, 0) << read.standardError.data();
    EXPECT_EQ(ascii(read.standardOutput).trimmed().toStdString(),
              "3DSOLID 3,4,5\n2e1 ACIS BinaryFile and the rest of a shape\n"
              "37d ACIS BinaryFile and the rest of a shape");
}

TEST_F(ConvertersTest, ASectionPlaneIsKeptInDwgOrNamedWhereItIsLeftOut)
{
    // The engine did not know section planes, so every conversion dropped them. DWG before
    // 2004 has no agreed form for them, and DXF readers take their entity name for the start
    // of a section of the file: there they are left out, saying so.
    const QString planes = QStringLiteral(PLOTWISE_STANDINS_TEST_DIR) + "/section_planes.mjs";
    const QString tools = stageDir() + "/tools";
    const QString source = path("section.dwg");
    const Outcome made = run("node", {planes, "make", tools, source});
    ASSERT_EQ(made.exitCode, 0) << made.standardError.data();
    const QString plane = "Cut A | 1 5 | 5 15 | 3366cc | 2,1,0 12,8,0 18,2,0";
    struct Case
    {
        QString release, type, kept, note;
    };
    const QList<Case> cases{
        {"ACAD2018", "dwg", plane, ""},
        {"ACAD2007", "dwg", plane, ""},
        {"ACAD2000", "dwg", "", "DWG AC1015 has no form for 1 SECTION; they were left out"},
        {"ACAD2018", "dxf", "", "sections of the file: 1 SECTION; they were left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.release + " " + c.type).toStdString());
        const QString target = path("result." + c.type);
        QFile::remove(target);
        const Outcome converted =
            run(toolPath("verwright.exe"), {source, target, c.release, c.type});
        ASSERT_EQ(converted.exitCode, 0) << converted.standardError.data();
        EXPECT_TRUE(ascii(converted.standardError).contains(c.note))
            << converted.standardError.data();
        if (c.type == "dxf") {
            for (const DxfEntity& entity : dxfEntities(readFile(target))) {
                EXPECT_NE(entity.type, "SECTION");
            }
            continue;
        }
        const Outcome listed = run("node", {planes, "list", tools, target});
        ASSERT_EQ(listed.exitCode, 0) << listed.standardError.data();
        EXPECT_EQ(ascii(listed.standardOutput).trimmed().toStdString(), c.kept.toStdString());
    }
}

TEST_F(DrawingFaultsTest, AGeographicLocationStaysWhereTheReleaseHoldsIt)
{
    // DWG before 2010 got the location in the form of 2010, which its readers take apart;
    // there it is left out, saying so.
    const Outcome older =
        run(toolPath("verwright.exe"), {path("geodata.dxf"), path("old.dwg"), "ACAD2007", "dwg"});
    ASSERT_EQ(older.exitCode, 0) << older.standardError.data();
    EXPECT_TRUE(
        ascii(older.standardError).contains("cannot hold the drawing's geographic location"))
        << older.standardError.data();
    QStringList kept;
    for (const DxfEntity& object :
         dxfEntities(convert("geodata.dxf", "ACAD2018", "dwg"), "OBJECTS")) {
        if (object.type == "GEODATA") {
            kept << object.value(11) + "," + object.value(21);
        }
    }
    EXPECT_EQ(kept.join(' ').toStdString(), "1718030,5921660");
}

TEST_F(DrawingFaultsTest, ADwgOfRelease11IsReadWholeInEveryKindOrRefusedWhole)
{
    // No engine here reads DWG before release 13: such drawings were refused in every kind.
    for (const auto& [release, type] : QList<QPair<QString, QString>>{
             {"ACAD2018", "dxf"}, {"ACAD13", "dxf"}, {"ACAD2018", "dwg"}, {"ACAD14", "dwg"}}) {
        SCOPED_TRACE((release + " " + type).toStdString());
        const QByteArray dxf = convert("release11.dwg", release, type);
        const QList<DxfEntity> entities = dxfEntities(dxf);
        // Of the block TAG, the erased definition with a circle of radius 9 stays erased.
        QList<double> radii;
        for (const DxfEntity& entry : dxfEntities(dxf, "BLOCKS")) {
            if (entry.type == "CIRCLE") {
                radii.append(entry.value(40).toDouble());
            }
        }
        EXPECT_EQ(radii, QList<double>{1.0});
        QMap<QString, QList<DxfEntity>> byType;
        for (const DxfEntity& entity : entities) {
            byType[entity.type].append(entity);
        }
        ASSERT_EQ(byType["LINE"].size(), 1) << "the erased line stays erased";
        const DxfEntity& line = byType["LINE"].first();
        EXPECT_EQ(line.value(8), "WALLS");
        EXPECT_EQ(line.value(62), "1") << "its own colour";
        EXPECT_NEAR(line.value(11).toDouble(), 10.0, 1e-9);
        EXPECT_NEAR(line.value(21).toDouble(), 5.0, 1e-9);
        ASSERT_EQ(byType["CIRCLE"].size(), 1);
        EXPECT_NEAR(byType["CIRCLE"].first().value(10).toDouble(), 20.0, 1e-9);
        EXPECT_NEAR(byType["CIRCLE"].first().value(20).toDouble(), 30.0, 1e-9);
        EXPECT_NEAR(byType["CIRCLE"].first().value(40).toDouble(), 4.0, 1e-9);
        ASSERT_EQ(byType["TEXT"].size(), 1);
        EXPECT_EQ(byType["TEXT"].first().value(1), "FOO");
        EXPECT_EQ(byType["TEXT"].first().value(8), "WALLS");
        EXPECT_NEAR(byType["TEXT"].first().value(40).toDouble(), 2.5, 1e-9);
        ASSERT_EQ(byType["INSERT"].size(), 1);
        EXPECT_EQ(byType["INSERT"].first().value(2), "TAG");
        EXPECT_NEAR(byType["INSERT"].first().value(50).toDouble(), 30.0, 1e-6);
        ASSERT_EQ(byType["ATTRIB"].size(), 1);
        const DxfEntity& attribute = byType["ATTRIB"].first();
        EXPECT_EQ(attribute.value(1), "17");
        EXPECT_EQ(attribute.value(2), "NUMBER");
        EXPECT_NEAR(attribute.value(10).toDouble(), 103.0, 1e-6);
        EXPECT_NEAR(attribute.value(20).toDouble(), 52.0, 1e-6);
        const int polylines = byType["POLYLINE"].size() + byType["LWPOLYLINE"].size();
        EXPECT_EQ(polylines, 1) << "the polyline with its three vertices";
    }
    // The drawing kinds draw it, its text as text.
    const Outcome pdf = run(toolPath("sheetpress.exe"), {path("release11.dwg"), path("r11.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.standardError.data();
    const QList<Word> words = pageWords(path("r11.pdf"));
    EXPECT_TRUE(
        std::any_of(words.begin(), words.end(), [](const Word& w) { return w.text == "FOO"; }));
    EXPECT_TRUE(
        std::any_of(words.begin(), words.end(), [](const Word& w) { return w.text == "17"; }));
    const Outcome dwf = run(toolPath("plotweaver.exe"), {path("release11.dwg"), path("r11.dwf")});
    ASSERT_EQ(dwf.exitCode, 0) << dwf.standardError.data();
    EXPECT_TRUE(ascii(readFile(path("r11.dwf"))).contains("\nP "));

    // A record of a type that no release knows, or one whose check sum is wrong: the
    // drawing is refused, never drawn without the record or with its damage.
    for (const auto& [source, why] : QList<QPair<QString, QString>>{
             {"release11_unknown.dwg", "is of type 99"},
             {"release11_damaged.dwg", "its check sum does not match"}}) {
        for (const auto& [program, target, failure] :
             QList<std::tuple<QString, QString, int>>{{"verwright.exe", "out.dxf", kVersionFailed},
                                                      {"sheetpress.exe", "out.pdf", kFailed}}) {
            SCOPED_TRACE((source + " " + program).toStdString());
            QStringList arguments{path(source), path(target)};
            if (program == "verwright.exe") {
                arguments << "ACAD2018"
                          << "dxf";
            }
            const Outcome refused = run(toolPath(program), arguments);
            EXPECT_EQ(refused.exitCode, failure);
            const QStringList lines = ascii(refused.standardError).split('\n', Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 1) << refused.standardError.data();
            EXPECT_TRUE(lines[0].contains("is not a readable drawing")) << lines[0].toStdString();
            EXPECT_TRUE(lines[0].contains(why)) << lines[0].toStdString();
            EXPECT_FALSE(QFile::exists(path(target)));
        }
    }
}

TEST_F(DrawingFaultsTest, ADwgCutShortFailsWithinSeconds)
{
    ASSERT_EQ(
        run(toolPath("verwright.exe"), {path("many.dxf"), path("many.dwg"), "ACAD2000", "dwg"})
            .exitCode,
        0);
    const QByteArray whole = readFile(path("many.dwg"));
    for (const int percent : {50, 90}) {
        const QString cut = path(QString("cut%1.dwg").arg(percent));
        writeFile(cut, whole.left(whole.size() * percent / 100));
        for (const QString program : {"verwright.exe", "sheetpress.exe"}) {
            SCOPED_TRACE((program + " " + QString::number(percent)).toStdString());
            const QString target = path(program == "verwright.exe" ? "out.dxf" : "out.pdf");
            QStringList arguments{cut, target};
            if (program == "verwright.exe") {
                arguments << "ACAD2018"
                          << "dxf";
            }
            QElapsedTimer clock;
            clock.start();
            const Outcome failed = run(toolPath(program), arguments);
            EXPECT_LT(clock.elapsed(), 30000);
            EXPECT_NE(failed.exitCode, 0);
            EXPECT_TRUE(ascii(failed.standardError).contains("cut short"))
                << failed.standardError.data();
            EXPECT_FALSE(QFile::exists(target));
        }
    }
}

TEST_F(ConvertersTest, DwgOfEveryReleaseDrawsAgain)
{
    // Multiline text read with no direction was written with a zero one, which the drawing
    // engine cannot turn into axes.
    for (const char* release : {"ACAD2007", "ACAD2000", "ACAD14"}) {
        SCOPED_TRACE(release);
        const Outcome converted = run(toolPath("verwright.exe"),
                                      {samplePath("sample.dxf"), path("plan.dwg"), release, "dwg"});
        ASSERT_EQ(converted.exitCode, 0) << converted.standardError.data();
        QFile::remove(path("plan.pdf"));
        const Outcome drawn = run(toolPath("sheetpress.exe"), {path("plan.dwg"), path("plan.pdf")});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
    }
}

TEST_F(ConvertersTest, ConvertedDrawingsKeepLayersAndText)
{
    // Through DWG 2018 and back to DXF: names and Chinese text survive both engines.
    ASSERT_EQ(
        run(toolPath("verwright.exe"), {samplePath("sample.dxf"), path("a.dwg"), "ACAD2018", "dwg"})
            .exitCode,
        0);
    ASSERT_EQ(
        run(toolPath("verwright.exe"), {path("a.dwg"), path("b.dxf"), "ACAD2018", "dxf"}).exitCode,
        0);
    const QString back = QString::fromUtf8(readFile(path("b.dxf")));
    for (const char* expected : {"Walls", "Furniture", "标注", "Plotwise sample", "一层平面图"}) {
        EXPECT_TRUE(back.contains(QString::fromUtf8(expected))) << expected;
    }
}

TEST_F(ConvertersTest, PdfHonoursPaperBackgroundColourPolicyAndLayers)
{
    const QStringList paper{"--geom_dpi", "100", "--paper", "1024,768"};
    ASSERT_EQ(drawPdf(path("all.pdf"),
                      paper + QStringList{"--color_policy", "as_is", "--background", "black"})
                  .exitCode,
              0);
    const Outcome info = run("pdfinfo", {path("all.pdf")});
    EXPECT_TRUE(ascii(info.standardOutput).contains(QRegularExpression(R"(Pages:\s+2\b)")));
    EXPECT_TRUE(ascii(info.standardOutput).contains("737 x 553 pts")) << info.standardOutput.data();

    const Picture all = renderPage(path("all.pdf"), 1, scratch.path());
    ASSERT_GT(all.width, 0);
    EXPECT_EQ(all.count([](int r, int g, int b) { return r < 10 && g < 10 && b < 10; }) * 10 >
                  all.width * all.height * 8,
              true)
        << "a black background";
    EXPECT_GT(all.count(isMagenta), 20) << "the Chinese text on its magenta layer";

    ASSERT_EQ(drawPdf(path("some.pdf"),
                      paper + QStringList{"--background", "white", "--layers", "Walls,Doors"})
                  .exitCode,
              0);
    const Picture some = renderPage(path("some.pdf"), 1, scratch.path());
    EXPECT_EQ(some.count(isMagenta), 0) << "the text layer is left out";
    EXPECT_GT(some.count([](int r, int g, int b) { return r > 180 && g < 90 && b < 90; }), 20)
        << "red walls stay";

    ASSERT_EQ(drawPdf(path("mono.pdf"),
                      paper + QStringList{"--color_policy", "mono", "--background", "white"})
                  .exitCode,
              0);
    const Picture mono = renderPage(path("mono.pdf"), 1, scratch.path());
    EXPECT_EQ(mono.count([](int r, int g, int b) { return r != g || g != b; }), 0)
        << "no colour left";
    EXPECT_GT(mono.count([](int r, int, int) { return r < 100; }), 50)
        << "but the drawing is there";
}

TEST_F(ConvertersTest, ImagesOfEveryTypeWithPageProgress)
{
    ASSERT_EQ(drawPdf(path("pages.pdf"), {"--paper", "1280,720", "--background", "white"}).exitCode,
              0);
    const QMap<QString, QByteArray> signatures{
        {"png", "\x89PNG"},          {"jpg", "\xFF\xD8\xFF"}, {"bmp", "BM"},  {"tiff", "II*"},
        {"wmf", "\xD7\xCD\xC6\x9A"}, {"gif", "GIF8"},         {"svg", "<svg"}};
    for (auto it = signatures.cbegin(); it != signatures.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString folder = path("images-" + it.key());
        QDir().mkpath(folder);
        QStringList arguments{"-a", path("pages.state")};
        if (it.key() != "svg") {
            arguments << "-B"
                      << "1000";
        }
        arguments << "-w"
                  << "1280"
                  << "-h"
                  << "720"
                  << "-o" << folder + "/%d." + it.key() << path("pages.pdf");
        const Outcome rendered = run(toolPath("mudraw.exe"), arguments);
        ASSERT_EQ(rendered.exitCode, kRendered) << rendered.standardError.data();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
        for (const char* page : {"/1.", "/2."}) {
            EXPECT_TRUE(readFile(folder + page + it.key()).startsWith(it.value()));
        }
        const QString progress = ascii(readFile(path("pages.state")));
        EXPECT_TRUE(progress.contains("currpage=2") && progress.contains("totalpage=2"))
            << progress.toStdString();
        if (it.key() == "png") {
            const QByteArray header = readFile(folder + "/1.png").mid(16, 8);
            EXPECT_EQ(header, QByteArray::fromHex("00000500000002d0")); // 1280 x 720
        }
    }
}

TEST_F(ConvertersTest, APageWhoseOnlyShapeSpansItIsNoBlankPage)
{
    // The white background, then one black triangle as wide and high as the page.
    const QByteArray content = "1 1 1 rg 0 0 200 200 re f 0 0 0 rg 0 0 m 200 10 l 100 200 l f\n";
    writeFile(path("triangle.pdf"), "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]"
                                    "/Contents 4 0 R>>endobj\n4 0 obj<</Length " +
                                        QByteArray::number(content.size()) + ">>stream\n" +
                                        content +
                                        "endstream endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    QDir().mkpath(path("pages"));
    const Outcome rendered =
        run(toolPath("mudraw.exe"),
            {"-a", path("pages.state"), "-o", path("pages/%d.png"), path("triangle.pdf")});
    EXPECT_EQ(rendered.exitCode, kRendered) << rendered.standardError.data();
    const Outcome traced =
        run(toolPath("tracewright.exe"), {path("triangle.pdf"), path("triangle.dxf")});
    EXPECT_EQ(traced.exitCode, 0) << traced.standardError.data();

    // A drawing of one slanted solid fills its page but for the margin: no background.
    writeFile(path("solid.dxf"),
              dxfOf("AC1015", "0\nSOLID\n100\nAcDbEntity\n8\n0\n100\nAcDbTrace\n10\n0\n20\n0\n"
                              "30\n0\n11\n100\n21\n10\n31\n0\n12\n10\n22\n100\n32\n0\n13\n"
                              "100\n23\n100\n33\n0\n"));
    ASSERT_EQ(run(toolPath("sheetpress.exe"), {path("solid.dxf"), path("solid.pdf")}).exitCode, 0);
    const Outcome solid = run(toolPath("mudraw.exe"), {"-a", path("solid.state"), "-o",
                                                       path("pages/%d.png"), path("solid.pdf")});
    EXPECT_EQ(solid.exitCode, kRendered) << solid.standardError.data();
}

TEST_F(ConvertersTest, PdfBackToADrawingOfTheChosenRelease)
{
    ASSERT_EQ(drawPdf(path("plan.pdf"), {"--paper", "1280,720"}).exitCode, 0);
    const Outcome traced = run(toolPath("tracewright.exe"), {path("plan.pdf"), path("plan.dxf")});
    ASSERT_EQ(traced.exitCode, 0) << traced.standardError.data();
    const QString dxf = ascii(readFile(path("plan.dxf")));
    EXPECT_GT(dxf.count(QRegularExpression(R"(\n\s*0\r?\n(LINE|SPLINE|POLYLINE)\r?\n)")), 10);
    const Outcome versioned =
        run(toolPath("verwright.exe"),
            {path("plan.dxf"), path("plan.dwg"), "ACAD2007", "dwg", path("plan.state")});
    ASSERT_EQ(versioned.exitCode, 0) << versioned.standardError.data();
    EXPECT_EQ(readFile(path("plan.dwg")).left(6), "AC1018");
}

TEST_F(ConvertersTest, ATracedPageHoldsTheDrawingAndNotItsBackground)
{
    // The white page and the drawing's background were painted, and traced as two frames.
    writeFile(path("line.dxf"), dxfOf("AC1015", kLine));
    ASSERT_EQ(run(toolPath("sheetpress.exe"), {path("line.dxf"), path("line.pdf")}).exitCode, 0);
    const Outcome traced = run(toolPath("tracewright.exe"), {path("line.pdf"), path("line.dxf")});
    ASSERT_EQ(traced.exitCode, 0) << traced.standardError.data();
    const auto entities = dxfEntities(readFile(path("line.dxf")));
    ASSERT_EQ(entities.size(), 1);
    EXPECT_EQ(entities[0].type, "LINE");
}

TEST_F(ConvertersTest, DwfCarriesGeometryAndColours)
{
    const Outcome written =
        run(toolPath("plotweaver.exe"), {samplePath("sample.dwg"), path("plan.dwf"), "A4"});
    ASSERT_EQ(written.exitCode, 0) << written.standardError.data();
    const QString dwf = ascii(readFile(path("plan.dwf")));
    EXPECT_TRUE(dwf.startsWith("(DWF V00.55)\n(View 0,0 "));
    EXPECT_TRUE(dwf.endsWith("(EndOfDWF)\n"));
    EXPECT_TRUE(dwf.contains("(Color 255,0,0,255)")) << "the red walls";
    EXPECT_TRUE(dwf.contains("(Color 0,0,255,255)")) << "the blue furniture";
    EXPECT_GT(dwf.count(QRegularExpression("\nP \\d+ ")), 20);
}

TEST_F(ConvertersTest, DrawingsGiveWhatCanBeDrawnOrFailSayingWhy)
{
    struct Case
    {
        QString name;
        QByteArray dxf;
        QStringList options; // of the PDF converter
        QString failure;     // empty: both converters draw the drawing
        QString note;        // a line after success
    };
    const QList<Case> cases{
        {"custom.dxf",
         dxfOf("AC1015", "0\nAEC_WALL\n100\nAcDbEntity\n8\n0\n"),
         {},
         "nothing in this drawing can be drawn: 1 object of another program (AEC_WALL) stored "
         "without its graphics",
         {}},
        {"hidden.dxf",
         dxfOf("AC1015", kLine),
         {"--layers", "Other"},
         "nothing on the chosen layers can be drawn",
         {}},
        // A leader without its second vertex stops the engine: the rest is drawn.
        {"leader.dxf",
         dxfOf("AC1015", "0\nLEADER\n100\nAcDbEntity\n8\n0\n100\nAcDbLeader\n76\n1\n10\n5\n"
                         "20\n5\n30\n0\n" +
                             kLine),
         {},
         {},
         "left out 1 damaged entity (LEADER)"},
        // A proxy graphic whose second record claims no size held the engine for ever.
        {"proxy.dxf",
         dxfOf("AC1015", "0\nACAD_PROXY_ENTITY\n100\nAcDbEntity\n8\n0\n100\nAcDbProxyEntity\n"
                         "90\n498\n92\n16\n310\n10000000020000000000000000000000\n" +
                             kLine),
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        writeFile(path(c.name), c.dxf);
        const Outcome pdf = run(toolPath("sheetpress.exe"),
                                QStringList{path(c.name), path("out.pdf")} + c.options, 60000);
        const Outcome dwf =
            run(toolPath("plotweaver.exe"), {path(c.name), path("out.dwf"), "A4"}, 60000);
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(pdf.exitCode, kFailed);
            EXPECT_EQ(ascii(pdf.standardError).trimmed().toStdString(),
                      ("sheetpress: " + c.failure).toStdString());
            EXPECT_FALSE(QFile::exists(path("out.pdf")));
            if (c.options.isEmpty()) {
                EXPECT_EQ(dwf.exitCode, kFailed);
                EXPECT_EQ(ascii(dwf.standardError).trimmed().toStdString(),
                          ("plotweaver: " + c.failure).toStdString());
            }
            continue;
        }
        ASSERT_EQ(pdf.exitCode, 0) << pdf.standardError.data();
        EXPECT_EQ(ascii(pdf.standardError).trimmed().toStdString(),
                  c.note.isEmpty() ? std::string() : ("sheetpress: " + c.note).toStdString());
        EXPECT_GT(renderPage(path("out.pdf"), 1, scratch.path()).count(isInk), 20);
        ASSERT_EQ(dwf.exitCode, 0) << dwf.standardError.data();
        EXPECT_TRUE(ascii(readFile(path("out.dwf"))).contains("\nP ")) << "the line is there";
        QFile::remove(path("out.pdf"));
        QFile::remove(path("out.dwf"));
    }
}

TEST_F(ConvertersTest, TheEngineKeepsItsDoubtsToItselfWithoutTheWarmService)
{
    // The engine doubts geodata of version 1, and logged so between the converter's lines.
    ASSERT_TRUE(engineMadeDrawing(path("geodata.dxf"), "doc = ezdxf.new('R2010')\n"
                                                       "msp = doc.modelspace()\n"
                                                       "msp.add_line((0, 0), (1, 1))\n"
                                                       "msp.new_geodata().dxf.version = 1"));
    QProcessEnvironment cold = QProcessEnvironment::systemEnvironment();
    cold.insert("PLOTWISE_WARM_ENGINES", "0");
    const Outcome converted =
        run(toolPath("verwright.exe"), {path("geodata.dxf"), path("out.dxf"), "ACAD2018", "dxf"},
            120000, cold);
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.standardError.toStdString(), "");
}

TEST_F(ConvertersTest, ADrawingWithoutEntitiesBecomesABlankSheetInEveryKind)
{
    // What such a drawing is: its page, pictures, DWF and trace are blank, and say nothing.
    writeFile(path("empty.dxf"), dxfOf("AC1015", ""));
    const Outcome pdf = run(toolPath("sheetpress.exe"), {path("empty.dxf"), path("empty.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.standardError.data();
    EXPECT_TRUE(pdf.standardError.isEmpty()) << pdf.standardError.data();
    const Picture page = renderPage(path("empty.pdf"), 1, scratch.path(), 10);
    EXPECT_NEAR(page.width, 165, 1) << "A3 across";
    EXPECT_NEAR(page.height, 117, 1);
    EXPECT_EQ(page.count(isInk), 0);

    QDir().mkpath(path("img"));
    const Outcome pictures =
        run(toolPath("mudraw.exe"), {"-a", path("state"), "-w", "400", "-h", "283", "-o",
                                     path("img/%d.png"), path("empty.pdf")});
    ASSERT_EQ(pictures.exitCode, kRendered) << pictures.standardError.data();
    EXPECT_TRUE(QFile::exists(path("img/1.png")));

    const Outcome traced =
        run(toolPath("tracewright.exe"), {path("empty.pdf"), path("traced.dxf")});
    ASSERT_EQ(traced.exitCode, 0) << traced.standardError.data();
    const QByteArray trace = readFile(path("traced.dxf"));
    EXPECT_TRUE(trace.contains("ENTITIES"));
    EXPECT_TRUE(dxfEntities(trace).isEmpty()) << "not even the page's frame";

    const Outcome dwf = run(toolPath("plotweaver.exe"), {path("empty.dxf"), path("empty.dwf")});
    ASSERT_EQ(dwf.exitCode, 0) << dwf.standardError.data();
    const QString sheet = ascii(readFile(path("empty.dwf")));
    EXPECT_TRUE(sheet.endsWith("(EndOfDWF)\n"));
    EXPECT_FALSE(sheet.contains("\nP ")) << sheet.toStdString();
    // A blank PDF of any other making still fails to render and to trace (see the bad
    // input below), as does a drawing with entities that draws blank.
}

TEST_F(ConvertersTest, TextIsSearchableInOneInkUnderMonoAndEscapesAreCharacters)
{
    // A red TEXT with an escaped degree sign, as the DWG reader hands it on, and an MTEXT
    // whose colours are inline codes: both used to stay in colour under mono.
    writeFile(path("text.dxf"),
              dxfOf("AC1032", "0\nTEXT\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbText\n10\n0\n20\n0\n"
                              "30\n0\n40\n10\n1\nangle 90\\U+00B0\n100\nAcDbText\n"
                              "0\nMTEXT\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n10\n0\n20\n-20\n"
                              "30\n0\n40\n5\n1\n{\\C1;red} and {\\C3;green}\n"));
    const QStringList paper{"--paper", "800,400"};
    ASSERT_EQ(
        run(toolPath("sheetpress.exe"),
            QStringList{path("text.dxf"), path("colour.pdf"), "--color_policy", "as_is"} + paper)
            .exitCode,
        0);
    ASSERT_EQ(run(toolPath("sheetpress.exe"),
                  QStringList{path("text.dxf"), path("mono.pdf"), "--color_policy", "mono"} + paper)
                  .exitCode,
              0);
    const Picture colour = renderPage(path("colour.pdf"), 1, scratch.path());
    EXPECT_GT(colour.count(isColoured), 20) << "the text is drawn in its colours";
    const Picture mono = renderPage(path("mono.pdf"), 1, scratch.path());
    EXPECT_EQ(mono.count(isColoured), 0);
    EXPECT_GT(mono.count(isInk), 20);

    const QString text =
        QString::fromUtf8(run("pdftotext", {path("mono.pdf"), "-"}).standardOutput).simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8("angle 90°"))) << text.toStdString();
    EXPECT_TRUE(text.contains("red and green")) << text.toStdString();

    // The metafile and the DWF hold paths only: the text comes as its outlines.
    ASSERT_EQ(run(toolPath("plotweaver.exe"), {path("text.dxf"), path("text.dwf")}).exitCode, 0);
    EXPECT_GT(ascii(readFile(path("text.dwf"))).count("\nP "), 20);
    QDir().mkpath(path("wmf"));
    ASSERT_EQ(run(toolPath("mudraw.exe"),
                  {"-a", path("wmf.state"), "-o", path("wmf/%d.wmf"), path("colour.pdf")})
                  .exitCode,
              kRendered);
    EXPECT_GT(readFile(path("wmf/1.wmf")).size(), 4000) << "more than a handful of records";
}

TEST_F(ConvertersTest, VerticalTextStandsInColumnsAndHorizontalTextStaysALine)
{
    // A line in a vertical style stacks its characters downwards; a paragraph's lines
    // stand as columns from right to left. Both were drawn as horizontal lines.
    ASSERT_TRUE(engineMadeDrawing(
        path("vertical.dxf"),
        "doc.styles.new('TATE', dxfattribs={'font': 'txt', 'flags': 4})\n"
        "msp.add_text('ABC', dxfattribs={'style': 'TATE', 'height': 10, 'insert': (0, 0)})\n"
        "msp.add_text('FLAT', dxfattribs={'height': 10, 'insert': (40, 0)})\n"
        "msp.add_mtext('XY\\\\PUV', dxfattribs={'style': 'TATE', 'char_height': 10,\n"
        "                                      'insert': (120, 0)})"));
    const Outcome drawn = run(toolPath("sheetpress.exe"),
                              {path("vertical.dxf"), path("vertical.pdf"), "--paper", "400,300"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
    QMap<QString, Word> at;
    for (const Word& word : pageWords(path("vertical.pdf"))) {
        at.insert(word.text, word);
    }
    ASSERT_TRUE(at.contains("FLAT")) << "horizontal text stays one word";
    for (const char* character : {"A", "B", "C", "X", "Y", "U", "V"}) {
        ASSERT_TRUE(at.contains(character)) << character << " stands alone";
    }
    const auto column = [&at](const QString& upper, const QString& lower) {
        SCOPED_TRACE((upper + " above " + lower).toStdString());
        EXPECT_NEAR(at[upper].middleX(), at[lower].middleX(), 3);
        EXPECT_LT(at[upper].bottom, at[lower].bottom);
    };
    column("A", "B");
    column("B", "C");
    column("X", "Y");
    column("U", "V");
    EXPECT_GT(at["X"].left, at["U"].right) << "the first line is the right column";
    EXPECT_NEAR(at["X"].top, at["U"].top, 1);
}

TEST_F(ConvertersTest, AttributesStandOnThePageWhereTheDrawingPlacesThem)
{
    // Three inserts, scaled, whose attributes stand 100 apart across and 50 up; straight
    // and through a DWG, where the insertion was once applied to attributes twice.
    ASSERT_TRUE(engineMadeDrawing(
        path("tags.dxf"),
        "block = doc.blocks.new('TAG')\n"
        "block.add_circle((0, 0), 1)\n"
        "block.add_attdef('NAME', (1, 1), dxfattribs={'height': 2})\n"
        "for name, x, y in (('first', 0, 0), ('second', 100, 0), ('third', 0, 50)):\n"
        "    insert = msp.add_blockref('TAG', (x + 40, y + 30),\n"
        "                              dxfattribs={'xscale': 2, 'yscale': 2})\n"
        "    insert.add_attrib('NAME', name, (x + 42, y + 32), "
        "dxfattribs={'height': 4})"));
    ASSERT_EQ(run(toolPath("verwright.exe"),
                  {path("tags.dxf"), path("tags.dwg"), "ACAD2018", "dwg", path("state.ini")})
                  .exitCode,
              0);
    for (const QString& source : {QString("tags.dxf"), QString("tags.dwg")}) {
        SCOPED_TRACE(source.toStdString());
        const Outcome drawn = run(toolPath("sheetpress.exe"), {path(source), path("tags.pdf")});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
        QMap<QString, Word> at;
        for (const Word& word : pageWords(path("tags.pdf"))) {
            at.insert(word.text, word);
        }
        ASSERT_TRUE(at.contains("first") && at.contains("second") && at.contains("third"));
        const double across = at["second"].left - at["first"].left;
        const double up = at["first"].bottom - at["third"].bottom; // pages count downwards
        EXPECT_GT(across, 0);
        EXPECT_NEAR(at["second"].bottom, at["first"].bottom, 0.02 * across);
        EXPECT_NEAR(at["third"].left, at["first"].left, 0.02 * across);
        EXPECT_NEAR(up / across, 0.5, 0.02);
        QFile::remove(path("tags.pdf"));
    }
}

TEST_F(ConvertersTest, SolidsOfFlatFacesAreDrawnAndHatchPatternsStayOpen)
{
    ASSERT_TRUE(engineMadeDrawing(path("solid.dxf"),
                                  "from ezdxf.acis import api as acis\n"
                                  "from ezdxf.render import forms\n"
                                  "body = acis.body_from_mesh(forms.cube().scale_uniform(10))\n"
                                  "acis.export_dxf(msp.add_3dsolid(), [body])"));
    const Outcome solid = run(toolPath("sheetpress.exe"),
                              {path("solid.dxf"), path("solid.pdf"), "--paper", "400,400"});
    ASSERT_EQ(solid.exitCode, 0) << solid.standardError.data();
    EXPECT_GT(renderPage(path("solid.pdf"), 1, scratch.path()).count(isInk), 40)
        << "the cube's outline";

    // A dense pattern filled its whole area once its lines were drawn at full weight.
    ASSERT_TRUE(engineMadeDrawing(
        path("hatch.dxf"),
        "hatch = msp.add_hatch()\n"
        "hatch.set_pattern_fill('ANSI31', scale=0.2)\n"
        "hatch.paths.add_polyline_path([(0, 0), (100, 0), (100, 100), (0, 100)])"));
    const Outcome hatch = run(toolPath("sheetpress.exe"),
                              {path("hatch.dxf"), path("hatch.pdf"), "--paper", "400,400"});
    ASSERT_EQ(hatch.exitCode, 0) << hatch.standardError.data();
    const Picture hatched = renderPage(path("hatch.pdf"), 1, scratch.path(), 150);
    const int inked = hatched.count(isInk);
    EXPECT_GT(inked, 100);
    EXPECT_LT(inked, hatched.width * hatched.height / 2) << "pattern lines leave room between them";
}

TEST_F(ConvertersTest, SolidsRegionsAndBodiesAreDrawnAsTheirEdges)
{
    // The drawing engine loads few of the shapes that CAD programs write: those of early
    // releases, those kept as text in binary data and any with curved edges came out as
    // nothing. Each shape stands in a frame of 200 by 100 that fixes the page; its edges
    // must be inked where they run and nowhere else.
    const QString shapes = R"(
import math
def shape_text(version, records):
    # An int field stands for a pointer to that record, None for no record.
    def token(field):
        return '$-1' if field is None else f'${field}' if isinstance(field, int) else str(field)
    lines = [f'{version} 0 1 0']
    if version >= 200:
        lines += ['@7 fixture 4 ACIS 0', '1 9.9999999999999995e-07 1e-10']
    prefix = ['$-1', '-1', '$-1'] if version >= 700 else ['$-1']
    lines += [' '.join([kind, *prefix, *map(token, fields), '#']) for kind, fields in records]
    return lines + ['End-of-ACIS-data']
def shape(version, edges, placed=None):
    # A body of one lump, shell and face whose loop runs through the edges, each given as
    # (curve type, curve fields, start, end, reversed, start and end parameter).
    forward, reverse = ('forward', 'reversed') if version >= 200 else (0, 1)
    loop = 5 if placed else 4
    first = loop + 1
    corners = sorted({point for edge in edges for point in edge[2:4]})
    vertex = {point: first + 3 * len(edges) + 2 * index for index, point in enumerate(corners)}
    surface = first + 3 * len(edges) + 2 * len(corners)
    records = [('body', [1, None, 4 if placed else None]), ('lump', [None, 2, 0]),
               ('shell', [None, None, 3, 1] if version < 200 else [None, None, 3, None, 1]),
               ('face', [None, loop, 2, None, surface, forward, 'double', 'out'])]
    if placed:
        records.append(('transform', [*map(float, (1, 0, 0, 0, 1, 0, 0, 0, 1, *placed, 1)),
                                      'no_rotate', 'no_reflect', 'no_shear']))
    records.append(('loop', [None, first, 3]))
    count = len(edges)
    for index, (curve, fields, start, end, against, parameters) in enumerate(edges):
        coedge = first + 3 * index
        sense = reverse if against else forward
        low, high = ([float(p)] for p in parameters) if version >= 500 else ([], [])
        records += [('coedge', [first + 3 * ((index + 1) % count), first + 3 * ((index - 1) % count),
                                None, coedge + 1, sense, loop, None]),
                    ('edge', [vertex[start], *low, vertex[end], *high, coedge, coedge + 2, sense]),
                    (curve, [*fields, 'I', 'I'])]
    for point in corners:
        records += [('vertex', [None, vertex[point] + 1]), ('point', list(map(float, point)))]
    records.append(('plane-surface', [0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 'forward_v', 'I', 'I', 'I', 'I']))
    return shape_text(version, records)
def line(start, end):
    return ('straight-curve', [*map(float, start), *(float(b - a) for a, b in zip(start, end))], start, end, False, (0, 1))
def box(version, placed):
    corners = [(0, 0, 0), (40, 0, 0), (40, 20, 0), (0, 20, 0)]
    return shape(version, [line(a, b) for a, b in zip(corners, corners[1:] + corners[:1])], placed)
circle = [100.0, 50.0, 0.0, 0.0, 0.0, 1.0, 30.0, 0.0, 0.0, 1.0]
east, west = (130, 50, 0), (70, 50, 0)
def half_disc(version):
    # The upper half: from west to east against the circle's own direction.
    return shape(version, [('ellipse-curve', circle, west, east, True, (-math.pi, 0)), line(east, west)])
def disc(version):
    return shape(version, [('ellipse-curve', circle, east, east, False, (0, 2 * math.pi))])
def spline_bow(version):
    # One cubic span from west to east that rises to 80 under control points at 90.
    spline = ('forward { exactcur full nubs 3 open 2 0 3 1 3 70 50 0 80 90 0 120 90 0 130 50 0 0 '
              'null_surface null_surface nullbs nullbs }').split()
    return shape(version, [('intcurve-curve', spline, west, east, False, (0, 1)), line(east, west)])
def sphere(version):
    # A body of one face on a sphere, bounded by no loop: it has no edge at all.
    return shape_text(version, [('body', [1, None, None]), ('lump', [None, 2, 0]),
                                ('shell', [None, None, 3, None, 1]),
                                ('face', [None, None, 2, None, 4, 'forward', 'double', 'out']),
                                ('sphere-surface', [100.0, 50.0, 0.0, 20.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0,
                                                    'forward_v', 'I', 'I', 'I', 'I'])])
def add(kind, lines, space=msp):
    entity = space.add_3dsolid() if kind == '3DSOLID' else space.add_region()
    if doc.dxfversion >= 'AC1027':
        entity.sab = '\n'.join(lines).encode()  # as DWG sources reach the drawing
    else:
        entity.sat = lines
msp.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True)
)";
    struct Case
    {
        const char* name;
        QString made;
        QList<QPointF> inked;
        QList<QPointF> blank;
    };
    const QList<QPointF> boxEdges{{120, 50}, {120, 70}, {100, 60}, {140, 60}};
    const QList<QPointF> besideBox{{120, 60}, {20, 10}, {60, 60}}; // (20, 10): were it not placed
    const QList<Case> cases{
        {"a box of an early release, placed by its transform",
         "add('3DSOLID', box(106, (100, 50, 0)))", boxEdges, besideBox},
        {"a box in text form kept as binary data",
         "doc = ezdxf.new('R2018')\nmsp = doc.modelspace()\n" + shapes +
             "add('3DSOLID', box(400, (100, 50, 0)))",
         boxEdges, besideBox},
        {"a box in a block, placed by the reference",
         "add('3DSOLID', box(106, None), doc.blocks.new('BOX'))\n"
         "msp.add_blockref('BOX', (50, 25), dxfattribs={'xscale': 2, 'yscale': 2})",
         {{90, 25}, {90, 65}, {50, 45}, {130, 45}},
         {{90, 45}, {20, 10}}},
        {"a half disc whose arc runs against its circle",
         "add('REGION', half_disc(700))",
         {{100, 80}, {100, 50}, {78.8, 71.2}, {121.2, 71.2}},
         {{100, 20}, {100, 65}}},
        {"a whole circle placed by its vertex alone",
         "add('REGION', disc(400))",
         {{100, 80}, {100, 20}, {70, 50}, {130, 50}},
         {{100, 50}}},
        {"a spline edge",
         "add('REGION', spline_bow(700))",
         {{100, 80}, {100, 50}},
         {{100, 90}, {100, 65}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString script = test.made.startsWith("doc =") ? test.made : shapes + test.made;
        ASSERT_TRUE(engineMadeDrawing(path("shape.dxf"), script));
        QFile::remove(path("shape.pdf"));
        const Outcome drawn = run(toolPath("sheetpress.exe"),
                                  {path("shape.dxf"), path("shape.pdf"), "--paper", "800,400"});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
        const Picture page = renderPage(path("shape.pdf"), 1, scratch.path(), 72);
        ASSERT_GT(page.width, 0);
        // The frame fills the page but for a margin of 2 % of its shorter side.
        const double margin = 0.02 * std::min(page.width, page.height);
        const double scale =
            std::min((page.width - 2 * margin) / 200, (page.height - 2 * margin) / 100);
        const auto inkAt = [&](const QPointF& at) {
            return page.countAround(page.width / 2.0 + (at.x() - 100) * scale,
                                    page.height / 2.0 - (at.y() - 50) * scale, 3, isInk);
        };
        for (const QPointF& at : test.inked) {
            EXPECT_GT(inkAt(at), 0) << "an edge through " << at.x() << ", " << at.y();
        }
        for (const QPointF& at : test.blank) {
            EXPECT_EQ(inkAt(at), 0) << "nothing at " << at.x() << ", " << at.y();
        }
    }
    // A shape without edges (a sphere) has nothing to draw: it is named, not passed over.
    ASSERT_TRUE(engineMadeDrawing(path("shape.dxf"), shapes + "add('3DSOLID', sphere(700))"));
    const Outcome sphere = run(toolPath("sheetpress.exe"), {path("shape.dxf"), path("shape.pdf")});
    EXPECT_EQ(sphere.exitCode, 0) << sphere.standardError.data();
    EXPECT_TRUE(ascii(sphere.standardError)
                    .contains("left out 1 3D solid, whose shape has no edge to draw"))
        << sphere.standardError.data();
}

TEST_F(ConvertersTest, ArcsOfPolylinesTakeTheDrawingEnginesOwnPaths)
{
    // The drawing converters make the paths of polylines with arcs on their own, faster; each
    // point must come out as the drawing engine computes it.
    const QString script = R"(
import math, sys
sys.path.insert(0, sys.argv[1])
import ezdxf
from ezdxf import path
from ezdxf.path import tools
own = tools.add_2d_polyline
import drawing  # puts the faster paths in place
faster = tools.add_2d_polyline
assert faster is not own
doc = ezdxf.new("R2000")
msp = doc.modelspace()
cases = [
    ([(0, 0, 1), (10, 0, 0)], False),                      # half circles, both ways
    ([(0, 0, -1), (10, 0, 0)], False),
    ([(0, 0, 0.3), (7, 3, -2.5), (1, 9, 0.0000005), (-4, 2, 0)], True),  # closed by an arc
    ([(5, 5, 0.5), (5, 5, 0.5), (6, 5, 0)], True),          # a repeated vertex
    ([(1e6, 2e6, 0.1), (1e6 + 1e-3, 2e6, 0)], False),       # a short arc far out
    ([(0, 0, 40), (1, 1, 0)], False),                       # nearly a whole circle
]
for number, (points, closed) in enumerate(cases):
    line = msp.add_lwpolyline(points, format="xyb", close=closed, dxfattribs={"elevation": number})
    results = []
    for maker in (own, faster):
        tools.add_2d_polyline = maker
        try:
            made = path.make_path(line)
            results.append(([c.type for c in made.commands()], [tuple(v) for v in made.control_vertices()]))
        except Exception as error:
            results.append(type(error).__name__)
    assert results[0] == results[1], (number, results)
print("same")
)";
    const Outcome compared =
        run("/usr/bin/python3", {"-c", script, stageDir() + "/tools/engines"}, 60000);
    EXPECT_EQ(compared.exitCode, 0) << compared.standardError.data();
    EXPECT_EQ(compared.standardOutput.trimmed(), "same");
}

TEST_F(ConvertersTest, ASolidKeepsItsShapeInDwgOrIsNamedWhereItCannot)
{
    // DWG got every solid without its shape, an empty entity that nothing draws, and a DXF
    // source lost the shapes before the DWG engine saw them. A shape held in binary form
    // (DXF 2018) was left out of DWG before 2013, which holds shapes only as text. The
    // shape read back from a DXF written from the DWG must hold the source's records: its
    // version, the type of each record in order, and the cube's corners.
    const QString shapes = R"(
import ezdxf, sys
from ezdxf.acis import sab
def shape(path):
    solids = ezdxf.readfile(path).modelspace().query('3DSOLID')
    if not solids:
        return None
    solid = solids[0]
    if solid.has_binary_data:
        decoder = sab.Decoder(solid.sab)
        version = decoder.read_header().version
        records = [(r[0].value, [t.value for t in r[1:]]) for r in decoder.read_records()][:-1]
        points = [tuple(r[1][-1]) for r in records if r[0] == 'point']
    else:
        lines = '\n'.join(solid.sat).split('\n')
        version = int(lines[0].split()[0])
        records = [(r.split()[0], r.split()[1:]) for r in ' '.join(lines[3:]).split('#') if r.split()][:-1]
        points = [tuple(map(float, r[1][-3:])) for r in records if r[0] == 'point']
    return version, [r[0] for r in records], sorted(points)
source, result = shape(sys.argv[1]), shape(sys.argv[2])
print('none' if result is None else 'same' if source == result else f'{source} became {result}',
      len(source[2]))
)";
    const QString cube = "from ezdxf.acis import api as acis\n"
                         "from ezdxf.render import forms\n"
                         "body = acis.body_from_mesh(forms.cube().scale_uniform(10))\n"
                         "acis.export_dxf(msp.add_3dsolid(), [body])";
    const QString binaryCube = "doc = ezdxf.new('R2018')\nmsp = doc.modelspace()\n" + cube;
    struct Case
    {
        const char* form;
        QString made;
        const char* readBack; // what the comparison prints
        const char* note;
    };
    const QList<Case> cases{
        {"text", cube, "same 8", ""},
        {"binary", binaryCube, "same 8", ""},
        // A record whose text form is unknown leaves the whole solid out, never a part.
        {"unknown binary",
         binaryCube + "\nsolid = msp.query('3DSOLID')[0]\n"
                      "solid.sab = solid.sab.replace(b'\\x0d\\x05point', "
                      "b'\\x0d\\x05pixel', 1)",
         "none 7",
         "holds shapes only as text, and none is known for the shapes of 1 3DSOLID; they were "
         "left out\n"},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(engineMadeDrawing(path("solid.dxf"), test.made));
        // DXF to DXF is ezdxf's job, DXF to DWG the DWG engine's.
        for (const QString target : {"ACAD2000 dwg", "ACAD2007 dwg", "ACAD2010 dxf"}) {
            SCOPED_TRACE(QString("%1 shape to %2").arg(test.form, target).toStdString());
            const QString release = target.section(' ', 0, 0), type = target.section(' ', 1);
            const QString result = path("solid." + type);
            QFile::remove(path("solid.dwg"));
            QFile::remove(path("back.dxf"));
            const Outcome converted =
                run(toolPath("verwright.exe"),
                    {path("solid.dxf"), type == "dxf" ? path("back.dxf") : result, release, type});
            ASSERT_EQ(converted.exitCode, 0) << converted.standardError.data();
            EXPECT_EQ(converted.standardError.isEmpty(), *test.note == '\0')
                << converted.standardError.data();
            EXPECT_TRUE(ascii(converted.standardError).contains(test.note));
            if (type == "dwg") {
                ASSERT_EQ(
                    run(toolPath("verwright.exe"), {result, path("back.dxf"), "ACAD2000", "dxf"})
                        .exitCode,
                    0);
            }
            const Outcome compared =
                run("/usr/bin/python3", {"-c", shapes, path("solid.dxf"), path("back.dxf")});
            EXPECT_EQ(ascii(compared.standardOutput).trimmed().toStdString(), test.readBack)
                << compared.standardError.data();
        }
    }
    // From 2013 on the shapes stand in a section that the engine does not write.
    const Outcome newer =
        run(toolPath("verwright.exe"), {path("solid.dxf"), path("solid.dwg"), "ACAD2018", "dwg"});
    ASSERT_EQ(newer.exitCode, 0) << newer.standardError.data();
    EXPECT_TRUE(ascii(newer.standardError).contains("cannot hold the shapes of 1 3DSOLID"))
        << newer.standardError.data();
    // A solid of DWG 2013 and later whose shape is not in the drawing's data section would
    // stand empty in the result: it is left out as unread.
    ASSERT_TRUE(engineMadeDrawing(path("empty.dxf"),
                                  "doc = ezdxf.new('R2018')\nmsp = doc.modelspace()\n"
                                  "msp.add_3dsolid()\nmsp.add_line((0, 0), (1, 1))"));
    QFile::remove(path("empty.dwg"));
    ASSERT_EQ(
        run(toolPath("verwright.exe"), {path("empty.dxf"), path("empty.dwg"), "ACAD2018", "dwg"})
            .exitCode,
        0);
    QFile::remove(path("solid.dwg"));
    const Outcome shapeless =
        run(toolPath("verwright.exe"), {path("empty.dwg"), path("solid.dwg"), "ACAD2000", "dwg"});
    ASSERT_EQ(shapeless.exitCode, 0) << shapeless.standardError.data();
    EXPECT_TRUE(ascii(shapeless.standardError).contains("1 3DSOLID could not be read"))
        << shapeless.standardError.data();
}

TEST_F(ConvertersTest, RasterImagesAreDrawnFromThePictureBesideTheDrawing)
{
    // The drawing names a folder of another machine, as drawings often do: the picture
    // is found by its name beside the drawing. Red above, green below.
    const QString imageScript =
        "import os, struct, zlib\n"
        "def chunk(kind, data):\n"
        "    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', "
        "zlib.crc32(kind "
        "+ data))\n"
        "rows = b''.join(b'\\0' + bytes([255, 0, 0] if y < 8 else [0, 160, 0]) * 16 for y in "
        "range(16))\n"
        "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, "
        "2, 0, "
        "0, 0))\n"
        "png += chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')\n"
        "open(os.path.join(os.path.dirname(sys.argv[1]), 'plan.png'), 'wb').write(png)\n"
        "picture = doc.add_image_def(filename='C:\\\\scans\\\\plan.png', size_in_pixel=(16, "
        "16))\n"
        "msp.add_image(picture, insert=(0, 0), size_in_units=(20, 20))";
    ASSERT_TRUE(engineMadeDrawing(path("image.dxf"), imageScript));
    ASSERT_TRUE(engineMadeDrawing(path("image_line.dxf"),
                                  imageScript + "\nmsp.add_line((0, 0), (30, 30))"));
    const Outcome drawn = run(toolPath("sheetpress.exe"),
                              {path("image.dxf"), path("image.pdf"), "--paper", "300,300"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
    const Picture page = renderPage(path("image.pdf"), 1, scratch.path());
    ASSERT_GT(page.height, 0);
    // The upper and lower 40 % of the page: the rows where the halves meet may blend.
    const auto rowsOf = [&page](bool upper, bool (*wanted)(int, int, int)) {
        Picture part = page;
        const int rowBytes = page.width * 3;
        const int rows = page.height * 2 / 5;
        part.rgb = upper ? page.rgb.left(rowBytes * rows) : page.rgb.right(rowBytes * rows);
        return part.count(wanted);
    };
    const auto red = [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; };
    const auto green = [](int r, int g, int b) { return g > 100 && r < 80 && b < 80; };
    EXPECT_GT(rowsOf(true, red), 100);
    EXPECT_GT(rowsOf(false, green), 100);
    EXPECT_EQ(rowsOf(true, green) + rowsOf(false, red), 0) << "the picture is upright";

    QFile::remove(path("plan.png"));
    const Outcome missing =
        run(toolPath("sheetpress.exe"), {path("image.dxf"), path("missing.pdf")});
    EXPECT_EQ(missing.exitCode, kFailed);
    EXPECT_EQ(ascii(missing.standardError).trimmed().toStdString(),
              "sheetpress: nothing in this drawing can be drawn: its raster image refers to a file "
              "that is not there");
    // Beside what can be drawn, the image is left out with a line that says why.
    const Outcome partly =
        run(toolPath("sheetpress.exe"), {path("image_line.dxf"), path("partly.pdf")});
    EXPECT_EQ(partly.exitCode, 0);
    EXPECT_EQ(ascii(partly.standardError).trimmed().toStdString(),
              "sheetpress: left out 1 raster image, which refers to a file that is not there");

    // Without its file, an underlay is named in the line that says why nothing is drawn.
    ASSERT_TRUE(engineMadeDrawing(
        path("underlay.dxf"), "sheet = doc.add_underlay_def('C:\\\\plans\\\\gone.pdf', fmt='pdf')\n"
                              "msp.add_underlay(sheet, insert=(0, 0))"));
    const Outcome underlay =
        run(toolPath("sheetpress.exe"), {path("underlay.dxf"), path("underlay.pdf")});
    EXPECT_EQ(underlay.exitCode, kFailed);
    EXPECT_EQ(ascii(underlay.standardError).trimmed().toStdString(),
              "sheetpress: nothing in this drawing can be drawn: its PDF underlay refers to a file "
              "that is not there");
}

TEST_F(ConvertersTest, APdfUnderlayShowsItsPageWherePlacedTurnedAndClipped)
{
    // A page two inches wide, red on the left and blue on the right, beside a drawing in
    // inches that names it by a folder of another machine. Underlays were never drawn.
    writeFile(path("sheet.pdf"), "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
                                 "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                                 "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 144 72]"
                                 "/Contents 4 0 R>> endobj\n4 0 obj <</Length 49>> stream\n"
                                 "1 0 0 rg 0 0 72 72 re f 0 0 1 rg 72 0 72 72 re f\n"
                                 "endstream endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n");
    struct Case
    {
        const char* name;
        int rotation;
        bool clipped;   // to the page's left inch
        int redToBlueX; // where the blue half lies from the red one, across and up;
        int redToBlueY; // 0: there is no blue
    };
    const QList<Case> cases{
        {"placed", 0, false, 1, 0},
        {"turned", 90, false, 0, 1},
        {"clipped", 0, true, 0, 0},
    };
    const auto red = [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; };
    const auto blue = [](int r, int g, int b) { return b > 180 && r < 80 && g < 80; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dxf = path(QString(c.name) + ".dxf");
        ASSERT_TRUE(engineMadeDrawing(
            dxf,
            QString("doc.units = 1\n"
                    "sheet = doc.add_underlay_def('C:\\\\plans\\\\sheet.pdf', fmt='pdf')\n"
                    "underlay = msp.add_underlay(sheet, insert=(0, 0), scale=10, rotation=%1)\n"
                    "underlay.boundary_path = [(0, 0), (1, 1)]\n"
                    "underlay.dxf.flags = %2  # the boundary turned clipping on\n"
                    "msp.add_line((-30, -30), (-29, -29))")
                .arg(c.rotation)
                .arg(c.clipped ? 3 : 2)));
        const QString pdf = path(QString(c.name) + ".pdf");
        const Outcome drawn = run(toolPath("sheetpress.exe"), {dxf, pdf, "--paper", "300,300"});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.standardError.data();
        EXPECT_TRUE(drawn.standardError.isEmpty()) << drawn.standardError.data();
        const Picture page = renderPage(pdf, 1, scratch.path());
        ASSERT_GT(page.width, 0);
        // The middle of each colour's pixels, in pixels from the bottom left.
        const auto middle = [&page](const std::function<bool(int, int, int)>& wanted) {
            double x = 0, y = 0;
            int found = 0;
            for (int at = 0; at + 2 < page.rgb.size(); at += 3) {
                if (wanted(static_cast<unsigned char>(page.rgb[at]),
                           static_cast<unsigned char>(page.rgb[at + 1]),
                           static_cast<unsigned char>(page.rgb[at + 2]))) {
                    x += (at / 3) % page.width;
                    y += page.height - (at / 3) / page.width;
                    ++found;
                }
            }
            return found > 0 ? QPointF(x / found, y / found) : QPointF(-1, -1);
        };
        EXPECT_GT(page.count(red), 100);
        // A DWF holds paths only: there the page comes as its own paths, cut alike.
        const QString dwf = path(QString(c.name) + ".dwf");
        ASSERT_EQ(run(toolPath("plotweaver.exe"), {dxf, dwf}).exitCode, 0);
        const QString sheet = ascii(readFile(dwf));
        EXPECT_TRUE(sheet.contains("(Color 255,0,0,255)"));
        EXPECT_EQ(sheet.contains("(Color 0,0,255,255)"), c.redToBlueX != 0 || c.redToBlueY != 0);
        if (c.redToBlueX == 0 && c.redToBlueY == 0) {
            EXPECT_EQ(page.count(blue), 0) << "the clipped half stays hidden";
            continue;
        }
        const QPointF apart = middle(blue) - middle(red);
        EXPECT_GT(page.count(blue), 100);
        EXPECT_GT(apart.x() * c.redToBlueX + apart.y() * c.redToBlueY, 10)
            << apart.x() << "," << apart.y();
        EXPECT_LT(std::abs(apart.x() * c.redToBlueY) + std::abs(apart.y() * c.redToBlueX), 3)
            << apart.x() << "," << apart.y();
    }
    // Beside what can be drawn, an underlay without its file is left out, and named.
    QFile::remove(path("sheet.pdf"));
    const Outcome partly =
        run(toolPath("sheetpress.exe"), {path("placed.dxf"), path("partly.pdf")});
    EXPECT_EQ(partly.exitCode, 0);
    EXPECT_EQ(ascii(partly.standardError).trimmed().toStdString(),
              "sheetpress: left out 1 PDF underlay, which refers to a file that is not there");
}

TEST_F(ConvertersTest, BadInputFailsWithOneLineAndLeavesNothingBehind)
{
    const QByteArray sample = readFile(samplePath("sample.dwg"));
    QByteArray noise(20000, '\0');
    QRandomGenerator random(7);
    for (auto& byte : noise) {
        byte = static_cast<char>(random.bounded(256));
    }
    writeFile(path("empty.dwg"), {});
    writeFile(path("cut.dwg"), sample.left(2000));
    // Cut late: the DWG engine read such a file for minutes before it gave up.
    writeFile(path("cut90.dwg"), sample.left(sample.size() * 9 / 10));
    // Cut where its readers still find whole entities: it would pass for a smaller drawing.
    const QByteArray text = readFile(samplePath("sample.dxf"));
    writeFile(path("cut.dxf"), text.left(text.size() * 9 / 10));
    writeFile(path("noise.dwg"), noise);
    writeFile(path("r11.dwg"), "AC1009" + noise.left(5000)); // release 11 in its header only
    writeFile(path("r10.dwg"), "AC1006" + noise.left(5000)); // a release nothing here reads
    writeFile(path("empty.pdf"), {});
    writeFile(path("noise.pdf"), noise);
    // A valid PDF whose page is blank: the tracer's engine writes an empty drawing for it.
    writeFile(path("blank.pdf"), "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                 "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                 "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                                 "trailer<</Root 1 0 R>>\n%%EOF\n");
    // A page painted all white, as a converter paints its background, and nothing else.
    writeFile(path("white.pdf"), "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                 "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                 "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]"
                                 "/Contents 4 0 R>>endobj\n"
                                 "4 0 obj<</Length 26>>stream\n1 1 1 rg 0 0 200 200 re f\n"
                                 "endstream endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    // Two NUL bytes after a section name: the readers skip the section and find nothing.
    writeFile(path("nul.dxf"),
              dxfOf("AC1015", kLine).replace("ENTITIES\n", QByteArray("ENTITIES\0\0\n", 11)));
    QFile::copy(samplePath("sample.dwg"), path("good.dwg"));
    ASSERT_EQ(drawPdf(path("good.pdf"), {}).exitCode, 0);

    struct Program
    {
        QString name, target;
        int failure;
        QStringList (*arguments)(const QString& source, const QString& target);
        QStringList sources;
    };
    const QList<Program> programs{
        {"verwright.exe",
         "out.dwg",
         kVersionFailed,
         [](const QString& s, const QString& t) {
             return QStringList{s, t, "ACAD2004", "dwg"};
         },
         {"missing.dwg", "empty.dwg", "cut.dwg", "cut90.dwg", "cut.dxf", "noise.dwg", "r11.dwg",
          "r10.dwg", "nul.dxf"}},
        {"sheetpress.exe",
         "out.pdf",
         kFailed,
         [](const QString& s, const QString& t) {
             return QStringList{s, t};
         },
         {"missing.dwg", "empty.dwg", "cut.dwg", "cut90.dwg", "cut.dxf", "noise.dwg", "r11.dwg",
          "r10.dwg", "nul.dxf"}},
        {"plotweaver.exe",
         "out.dwf",
         kFailed,
         [](const QString& s, const QString& t) {
             return QStringList{s, t, "A4"};
         },
         {"missing.dwg", "empty.dwg", "cut.dwg", "cut90.dwg", "cut.dxf", "noise.dwg", "r11.dwg",
          "r10.dwg", "nul.dxf"}},
        {"tracewright.exe",
         "out.dxf",
         kFailed,
         [](const QString& s, const QString& t) {
             return QStringList{s, t};
         },
         {"missing.pdf", "empty.pdf", "noise.pdf", "blank.pdf", "white.pdf"}},
        {"mudraw.exe",
         "img/%d.png",
         kFailed,
         [](const QString& s, const QString& t) {
             return QStringList{"-a", s + ".state", "-o", t, s};
         },
         {"missing.pdf", "empty.pdf", "noise.pdf", "blank.pdf", "white.pdf"}},
    };
    QDir().mkpath(path("img"));
    for (const auto& program : programs) {
        QStringList cases = program.sources;
        cases << "unwritable"; // a good source into a folder that cannot be written
        for (const QString& source : cases) {
            SCOPED_TRACE((program.name + " " + source).toStdString());
            const bool unwritable = source == "unwritable";
            const QString input =
                unwritable ? path(program.name == "tracewright.exe" || program.name == "mudraw.exe"
                                      ? "good.pdf"
                                      : "good.dwg")
                           : path(source);
            const QString target =
                unwritable ? "/proc/" + QFileInfo(program.target).fileName() : path(program.target);
            const QByteArray before = readFile(input);
            QElapsedTimer clock;
            clock.start();
            const Outcome failed = run(toolPath(program.name), program.arguments(input, target));
            EXPECT_LT(clock.elapsed(), 30000) << "a damaged file fails quickly";
            EXPECT_EQ(failed.exitCode, program.failure);
            EXPECT_FALSE(failed.crashed);
            const QStringList lines = ascii(failed.standardError).split('\n', Qt::SkipEmptyParts);
            EXPECT_EQ(lines.size(), 1) << failed.standardError.data();
            if (source == "r11.dwg") {
                EXPECT_TRUE(ascii(failed.standardError).contains("is not a readable drawing"))
                    << failed.standardError.data();
            }
            if (source == "r10.dwg") {
                EXPECT_TRUE(ascii(failed.standardError).contains("release 10 or earlier"))
                    << failed.standardError.data();
            }
            EXPECT_EQ(readFile(input), before) << "the source is untouched";
            EXPECT_FALSE(QFile::exists(path(program.target))) << "no partial result";
            EXPECT_TRUE(QDir(path("img")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
}

} // namespace
