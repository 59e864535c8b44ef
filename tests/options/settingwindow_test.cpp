// The settings dialog of a conversion kind: the kind's panel in a modal dialog.
#include "panel_fixture.h"

#include "dialogs/settingwindow.h"
#include "options/dwfsetwindow.h"
#include "options/dwgsetwindow.h"
#include "options/dxfsetwindow.h"
#include "options/imgsetwindow.h"
#include "options/optionpanels.h"
#include "options/pdfsetwindow.h"

#include <QFile>
#include <QTimer>

using namespace paneltest;

TEST(SettingWindow, HoldsThePanelOfItsKind)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    QWidget owner;
    const struct
    {
        int kind;
        const char* panelClass; // nullptr: none
    } cases[] = {{1, "DwfsetWindow"}, {2, "PdfsetWindow"},  {3, "ImgsetWindow"},
                 {4, "DwgsetWindow"}, {10, "DwgsetWindow"}, {5, "DxfsetWindow"},
                 {8, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SettingWindow dialog(c.kind, &owner);
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_TRUE(dialog.isModal());
        if (c.panelClass) {
            ASSERT_NE(dialog.panel(), nullptr);
            EXPECT_STREQ(dialog.panel()->metaObject()->className(), c.panelClass);
            EXPECT_EQ(dialog.panel()->parent(), &dialog);
        } else {
            EXPECT_EQ(dialog.panel(), nullptr);
        }
    }
}

TEST(SettingWindow, ReloadsWhatAnotherPanelStored)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    SettingWindow dialog(2, nullptr);
    PdfsetWindow underTheList(nullptr);
    list(underTheList, "outputdpi")->setCurrentIndex(6);
    EXPECT_EQ(shown(*dialog.panel(), "outputdpi"), "600 DPI");
    dialog.loadSetting();
    EXPECT_EQ(shown(*dialog.panel(), "outputdpi"), "2400 DPI");
    takeReports();

    // It runs modally until it is closed.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST(OptionPanels, RelabellingKeepsEveryChoiceAndStoresNothing)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    writeConvertIni("[dwg2dwf]\nfiletype=1\nversion=11\n[dwg2pdf]\ncolormode=1\npagesize=4\n"
                    "[dwg2img]\nimgtype=5\n[pdf2dwg]\nfiletype=1\nversion=2\n"
                    "[dwg2dxf]\nversion=9\n");
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        std::unique_ptr<OptionPanel> panel(createOptionPanel(kind, nullptr));
        ASSERT_NE(panel, nullptr);
        takeReports();
        const QList<QComboBox*> lists = panel->findChildren<QComboBox*>();
        QList<int> rows;
        QStringList texts;
        for (const QComboBox* combo : lists) {
            rows << combo->currentIndex();
            texts << combo->currentText();
        }
        QFile file(convertIni());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        for (int lang : {3, 2, 1}) {
            panel->setlang(lang);
            for (int i = 0; i < lists.size(); ++i) {
                EXPECT_EQ(lists.at(i)->currentIndex(), rows.at(i)) << lang;
                EXPECT_EQ(lists.at(i)->currentText(), texts.at(i)) << lang;
            }
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_TRUE(takeReports().isEmpty());
    }
}
