// The windows that draw their own title strip and borders: none of them gets the window
// manager's frame as well, and a soft shadow is drawn only where the desktop blends it.

#include "account/forgetwindow.h"
#include "account/wechatwnd.h"
#include "dialogs/aboutusw.h"
#include "dialogs/messagewindow.h"
#include "dialogs/sharefile.h"
#include "dialogs/updatew.h"
#include "jobs/layershow.h"
#include "login_chooser.h"
#include "resources/artwork.h"
#include "scratch/scratchfolder.h"
#include "widgets/ownchrome.h"

#include <QGraphicsEffect>
#include <QLayout>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

TEST(OwnChrome, NoWindowWithItsOwnTitleStripGetsANativeFrame)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    plotwise::initArtwork();
    scratch::writeProgramFile(QStringLiteral("result.pdf"), "%PDF-1.4\n");
    QWidget owner;
    std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> windows;
    windows.emplace_back("about box", std::make_unique<AboutUsW>(&owner));
    windows.emplace_back("update dialog", std::make_unique<UpdateW>(&owner));
    windows.emplace_back(
        "share dialog",
        std::make_unique<ShareFile>(scratch::programFolder().filePath("result.pdf"), &owner));
    windows.emplace_back("message window", std::make_unique<MessageWindow>(0, &owner));
    windows.emplace_back("layer dialog", std::make_unique<LayerShow>("0,Walls", &owner));
    windows.emplace_back("reset dialog", std::make_unique<ForgetWindow>(&owner));
    windows.emplace_back("login chooser", std::make_unique<WechatWnd>(&owner));
    windows.emplace_back("login window, SMS page", openChoosing("smsButton"));
    windows.emplace_back(
        "login window, password change",
        std::make_unique<LoginWindow>(nullptr, LoginWindow::Opening::ChangePassword));
    for (const auto& [name, window] : windows) {
        EXPECT_TRUE(window->isWindow()) << name;
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint) << name;
    }
}

TEST(OwnChrome, TheLoginChooserDrawsItsShadowOnlyWhereTheDesktopBlendsIt)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    plotwise::initArtwork();
    WechatWnd chooser(nullptr);
    const bool shadow = desktopDrawsShadows();
    EXPECT_EQ(chooser.testAttribute(Qt::WA_TranslucentBackground), shadow);
    auto* card = chooser.findChild<QWidget*>(QStringLiteral("widget_bg"));
    ASSERT_NE(card, nullptr);
    card->parentWidget()->layout()->activate();
    EXPECT_EQ(card->graphicsEffect() != nullptr, shadow);
    if (!shadow) {
        // Only the white card shows: the margin around it, where the shadow would lie, is
        // cut away rather than painted black.
        const QRegion shown = chooser.mask();
        const QRect cardArea(card->mapTo(&chooser, QPoint()), card->size());
        EXPECT_FALSE(shown.contains(QPoint(2, 2)));
        EXPECT_FALSE(shown.contains(QPoint(chooser.width() - 3, chooser.height() - 3)));
        EXPECT_TRUE(shown.contains(cardArea.center()));
        EXPECT_TRUE(shown.contains(cardArea.topLeft() + QPoint(4, 4)));
    }
}

} // namespace
