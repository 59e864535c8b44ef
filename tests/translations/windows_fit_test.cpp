// Every window of the program in every language, in the states that show texts: no text is
// cut off by the widget that shows it.

#include "account/forgetwindow.h"
#include "account/userinfow.h"
#include "context/language.h"
#include "dialogs/aboutusw.h"
#include "dialogs/guidepagedialog.h"
#include "dialogs/menuw.h"
#include "dialogs/messagewindow.h"
#include "dialogs/setting.h"
#include "dialogs/sharefile.h"
#include "jobs/filelistwindow.h"
#include "jobs/layershow.h"
#include "jobs/pageshow.h"
#include "jobs/progresswindow.h"
#include "languages_param.h"
#include "login_chooser.h"
#include "resources/artwork.h"
#include "scratch/scratchfolder.h"
#include "shell/mainwindow.h"
#include "textfit/textfit.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using plotwise::Language;

class WindowTexts : public ::testing::TestWithParam<Language>
{
protected:
    void SetUp() override
    {
        plotwise::initArtwork();
        plotwise::installFonts();
    }
    void TearDown() override { plotwise::applyLanguage(static_cast<int>(Language::Chinese)); }

    // Shows the program's configuration in the language of the test.
    void prepare()
    {
        const int language = static_cast<int>(GetParam());
        scratch::writeProgramFile(QStringLiteral("config.ini"),
                                  QByteArray("[state]\r\nfirst=102\r\n[core]\r\nlang=") +
                                      QByteArray::number(language) + "\r\n");
        scratch::writeProgramFile(QStringLiteral("services.ini"),
                                  "[Links]\nserviceChat=https://chat.plotwise.test/kf\n"
                                  "groupJoin=https://group.plotwise.test/join?k=g7\n"
                                  "[Contact]\nserviceQq=800012345\ngroupNumber=612345678\n"
                                  "websiteCaption=www.plotwise.test\nhotline=400-000-0000\n");
        ASSERT_TRUE(plotwise::applyLanguage(language));
    }

    // Shows `window` and records what it cuts, under `state`.
    void look(QWidget& window, const char* state)
    {
        if (!window.isVisible()) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << state;
        }
        QCoreApplication::processEvents();
        for (const QString& cut : textfit::cutTexts(window))
            ADD_FAILURE() << state << ": " << cut.toStdString();
    }
};

TEST_P(WindowTexts, TheMainWindowAndItsPages)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    MainWindow window;
    window.resize(996, 650);
    look(window, "main window");
    for (const char* kind :
         {"dwgtodwf", "dwgtopdf", "dwgtojpg", "pdftodwg", "dwgtodxf", "cadtodwf"}) {
        QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(kind)), Qt::LeftButton);
        look(window, kind);
    }
    // The side bar: each caption ends before the value beside it begins.
    const auto* caption = window.findChild<QLabel*>(QStringLiteral("label_3"));
    const auto* link = window.findChild<QPushButton*>(QStringLiteral("openwebsit"));
    const int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    const int linkText =
        link->x() + (link->width() - link->fontMetrics().horizontalAdvance(link->text())) / 2;
    EXPECT_LT(captionEnd, linkText) << caption->text().toStdString();
}

TEST_P(WindowTexts, AFileListWithItsRows)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    const QString path = scratch::programFolder().filePath(
        QStringLiteral("Floor plan of the north wing, second storey, revision 12 final.dwg"));
    QFile(path).open(QIODevice::WriteOnly);
    QWidget owner;
    owner.resize(996, 650);
    filelistwindow list(2, &owner);
    list.setlang(static_cast<int>(GetParam()));
    list.resize(794, 589);
    list.addFiles({path});
    owner.show();
    look(owner, "a waiting row");
    auto* row = list.findChild<ProgressWindow*>();
    ASSERT_NE(row, nullptr);
    row->progressstatus(3, QStringLiteral("60%/1024.00KB"));
    look(owner, "a converting row");
    row->progressstatus(6, QString());
    look(owner, "a failed row");
}

TEST_P(WindowTexts, TheDialogs)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    scratch::writeProgramFile(QStringLiteral("result.pdf"), "%PDF-1.4\n");
    QWidget owner;
    owner.resize(996, 650);
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"about box", [&] { return std::make_unique<AboutUsW>(&owner); }},
        {"menu", [&] { return std::make_unique<menuW>(nullptr); }},
        {"settings", [&] { return std::make_unique<setting>(nullptr); }},
        {"message", [&] { return std::make_unique<MessageWindow>(0, &owner); }},
        {"layer dialog", [&] { return std::make_unique<LayerShow>("0,Walls,W1,ff0000,1"); }},
        {"share dialog",
         [&] {
             return std::make_unique<ShareFile>(scratch::programFolder().filePath("result.pdf"),
                                                &owner);
         }},
        {"reset dialog", [&] { return std::make_unique<ForgetWindow>(&owner); }},
        {"login chooser", [&] { return std::make_unique<WechatWnd>(&owner); }},
        {"login window", [&] { return openChoosing("smsButton"); }},
        {"user centre", [&] { return std::make_unique<UserInfoW>(nullptr); }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> window = make();
        look(*window, name);
    }

    // The reset dialog's send button counts down each second, then offers itself again.
    ForgetWindow reset(&owner);
    for (int second = 1; second <= 60; ++second) {
        QMetaObject::invokeMethod(&reset, "updatesendsms");
        if (second == 1 || second == 60)
            look(reset, second == 1 ? "reset dialog counting down" : "reset dialog after it");
    }
}

TEST_P(WindowTexts, TheGuidePages)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    QWidget owner;
    owner.resize(996, 650);
    owner.show();
    GuidePageDialog guide(&owner);
    guide.setWindowFlags(Qt::FramelessWindowHint);
    guide.setFixedSize(owner.size());
    guide.show();
    // Each page's button sits inside its bubble: just below the button the bubble is painted.
    const auto buttonInBubble = [&](const char* bubbleName, const char* buttonName) {
        auto* bubble = guide.findChild<QWidget*>(QLatin1String(bubbleName));
        auto* button = guide.findChild<QPushButton*>(QLatin1String(buttonName));
        const QImage picture = bubble->grab().toImage();
        const QPoint below(button->geometry().center().x(), button->geometry().bottom() + 2);
        const qreal scale = picture.devicePixelRatio();
        EXPECT_TRUE(bubble->rect().contains(below) &&
                    qAlpha(picture.pixel(int(below.x() * scale), int(below.y() * scale))) > 128)
            << buttonName << " hangs below its bubble";
    };
    look(guide, "guide page 1");
    buttonInBubble("widget12", "btnGuide1");
    QTest::mouseClick(guide.findChild<QPushButton*>(QStringLiteral("btnGuide1")), Qt::LeftButton);
    look(guide, "guide page 2");
    buttonInBubble("widget22", "btnGuide2");
}

TEST_P(WindowTexts, ThePreviewThatCannotOpenItsDrawing)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    // No page viewer is installed, so the drawing cannot be opened.
    PageShow preview(2, scratch::programFolder().filePath("missing.dwg"), 0);
    preview.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.failedToOpen(); }, 10000));
    look(preview, "preview failure");
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts, translations_test::allLanguages(),
                         translations_test::languageName);

} // namespace
