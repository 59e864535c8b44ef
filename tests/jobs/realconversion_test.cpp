// The shipped converters, through the real file list and rows: the sample drawing converted
// by every kind, and each result read back.
#include "jobs_fixture.h"

#include "jobs/filelistwindow.h"
#include "jobs/progresswindow.h"

#include "options/convertsettings.h"
#include "scratch/scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>

using fixture::program;

namespace {

// The scratch program folder gets the staged converters (they are large, so linked).
void linkStagedConverters()
{
    ASSERT_TRUE(QFile::link(QStringLiteral(PLOTWISE_STAGE_DIR "/tools"), program("tools")));
    ASSERT_TRUE(
        QFile::link(QStringLiteral(PLOTWISE_STAGE_DIR "/mudraw.exe"), program("mudraw.exe")));
}

QByteArray head(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// The one result the row announced, found below the output folder.
QString onlyResult(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            for (const QFileInfo& inner : QDir(entry.filePath()).entryInfoList(QDir::Files))
                files << inner.filePath();
        } else {
            files << entry.filePath();
        }
    }
    EXPECT_FALSE(files.isEmpty()) << folder.toStdString();
    return files.isEmpty() ? QString() : files.first();
}

struct RealKind
{
    int kind;
    QString source;
    std::function<bool(const QString& result)> readsBack;
};

// Runs one kind in its own list and returns the result's path ("" on failure).
QString convert(int kind, const QString& source, const QString& outFolder)
{
    ConvertSettings().setText(ConvertText::OutputPath, outFolder);
    QWidget window;
    filelistwindow list(kind, &window);
    list.addFiles({source});
    EXPECT_EQ(list.rowCount(), 1);
    if (list.rowCount() != 1)
        return {};
    ProgressWindow* row = fixture::row(list, 0);
    list.on_beginconvert_clicked();
    EXPECT_TRUE(fixture::waitUntilIdle(list, 180000));
    EXPECT_FALSE(row->hasFailed()) << row->statusText().toStdString();
    EXPECT_EQ(row->progressValue(), 100);
    return row->hasFailed() ? QString() : onlyResult(outFolder);
}

TEST(RealConverters, EveryKindConvertsTheSampleDrawing)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    linkStagedConverters();
    ASSERT_TRUE(QDir().mkpath(program("in")));
    const QString drawing = program("in/样例 plan.dwg");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLOTWISE_SAMPLES_DIR "/sample.dwg"), drawing));

    const auto startsWith = [](const char* magic) {
        return [magic](const QString& result) { return head(result, 64).startsWith(magic); };
    };
    const auto isImage = [](const QString& result) {
        QImageReader reader(result);
        return reader.canRead() && reader.size().width() > 0;
    };

    // PDF to drawing needs a PDF: the PDF kind's own result serves.
    QString pdf;
    const RealKind kinds[] = {
        {1, drawing, startsWith("AC10")},
        {2, drawing,
         [&](const QString& result) {
             pdf = result;
             return head(result, 8).startsWith("%PDF");
         }},
        {3, drawing, isImage},
        {5, drawing, [](const QString& result) { return head(result, 4096).contains("SECTION"); }},
        {8, drawing, startsWith("(DWF V")},
    };
    int index = 0;
    for (const RealKind& c : kinds) {
        SCOPED_TRACE(c.kind);
        const QString result = convert(c.kind, c.source, program("out" + QString::number(index++)));
        ASSERT_FALSE(result.isEmpty());
        EXPECT_TRUE(c.readsBack(result)) << result.toStdString();
    }

    ASSERT_FALSE(pdf.isEmpty());
    const QString scan = program("in/scan.pdf");
    ASSERT_TRUE(QFile::copy(pdf, scan));
    const QString traced = convert(4, scan, program("out-pdf"));
    ASSERT_FALSE(traced.isEmpty());
    EXPECT_TRUE(head(traced, 64).startsWith("AC10")) << traced.toStdString();
}

} // namespace
