// The file list's column headers in every language: each caption fits its fixed column, so
// none is clipped at both ends as a centred text wider than its section is.

#include "jobs/filelistwindow.h"

#include "context/language.h"
#include "languages_param.h"
#include "scratch/scratchfolder.h"

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using plotwise::Language;

class FileListHeader : public ::testing::TestWithParam<Language>
{
protected:
    void TearDown() override { plotwise::applyLanguage(static_cast<int>(Language::Chinese)); }
};

TEST_P(FileListHeader, EveryCaptionFitsItsColumn)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    ASSERT_TRUE(plotwise::applyLanguage(static_cast<int>(GetParam())));
    filelistwindow list(2, nullptr);
    list.setlang(static_cast<int>(GetParam()));
    list.resize(797, 589);
    list.show();
    QHeaderView* header =
        list.findChild<QTableWidget*>(QStringLiteral("filelisttb"))->horizontalHeader();
    const QImage shot = header->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    // A caption wider than its section is cut off at the section's inner edges (inside the
    // one-pixel white border), so ink in those two columns means a clipped caption.
    const auto inked = [&](int x) {
        for (int y = 0; y < header->height(); ++y)
            if (qGray(shot.pixel(int(x * scale), int(y * scale))) < 160)
                return true;
        return false;
    };
    for (int column = 0; column < header->count(); ++column) {
        const int left = header->sectionViewportPosition(column);
        const int right = left + header->sectionSize(column) - 1;
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_FALSE(inked(left + 1) || inked(right - 1)) << caption.trimmed().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FileListHeader, translations_test::allLanguages(),
                         translations_test::languageName);

} // namespace
