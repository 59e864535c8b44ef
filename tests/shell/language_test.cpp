// The main window follows a language switch: its form, the texts it sets itself, and the
// stored choice.

#include "context/configfile.h"
#include "context/language.h"
#include "scratch/scratchfolder.h"
#include "shell/mainwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString textOf(const MainWindow& window, const char* name)
{
    const QWidget* widget = window.findChild<QWidget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget ? widget->property("text").toString() : QString();
}

TEST(MainWindowLanguage, SwitchesLiveAndKeepsWhatTheWindowSetItself)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    MainWindow window;
    ASSERT_EQ(textOf(window, "usernamelb_13"), QStringLiteral("CAD转PDF"));
    const QString version = textOf(window, "versioninfo");
    ASSERT_FALSE(version.isEmpty());

    // Qt delivers the change to the windows through the event loop.
    ASSERT_TRUE(plotwise::switchLanguage(2));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textOf(window, "usernamelb_13") == QStringLiteral("CAD to PDF"); }, 2000));
    EXPECT_EQ(textOf(window, "versioninfo"), version);
    EXPECT_EQ(textOf(window, "projectname"),
              QStringLiteral("Award-Winning ZID Conversion Solution"));
    EXPECT_EQ(ConfigFile().language(0), 2);
    // Every option panel speaks the new language, that of DWG to DXF and back too.
    for (const char* panel : {"DwfsetWindow", "DwgsetWindow", "DxfsetWindow"}) {
        const QWidget* caption = window.findChild<QWidget*>(QLatin1String(panel))
                                     ->findChild<QWidget*>(QStringLiteral("outputsetlb_12"));
        ASSERT_NE(caption, nullptr) << panel;
        EXPECT_EQ(caption->property("text").toString(), QStringLiteral("Version")) << panel;
    }

    ASSERT_TRUE(plotwise::switchLanguage(3));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textOf(window, "usernamelb_13") != QStringLiteral("CAD to PDF"); }, 2000));
    EXPECT_NE(textOf(window, "usernamelb_13"), QStringLiteral("CAD转PDF"));

    ASSERT_TRUE(plotwise::switchLanguage(1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textOf(window, "usernamelb_13") == QStringLiteral("CAD转PDF"); }, 2000));
    EXPECT_EQ(textOf(window, "versioninfo"), version);
}

} // namespace
