// The engine library beside the program, driven through the engine table. The stand-in in
// engine/ answers every call with what it was given.

#include "platform/folders.h"
#include "platform/systemwebengine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Notices
{
    std::vector<std::string> urls;
    std::vector<std::string> titles;
    int paints = 0;
};

const platform::webengine::Api* engineBesideTests()
{
    return platform::webengine::systemEngine(platform::folders::executablePath().parent_path() /
                                             "engine");
}

} // namespace

TEST(SystemWebEngine, CallsAndNoticesPassThroughTheTable)
{
    const platform::webengine::Api* api = engineBesideTests();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->version, platform::webengine::kApiVersion);
    EXPECT_EQ(engineBesideTests(), api);

    platform::webengine::View view = api->createView();
    ASSERT_NE(view, nullptr);
    Notices notices;
    api->onUrlChanged(
        view,
        [](platform::webengine::View, void* user, const char* text) {
            static_cast<Notices*>(user)->urls.emplace_back(text);
        },
        &notices);
    api->onTitleChanged(
        view,
        [](platform::webengine::View, void* user, const char* text) {
            static_cast<Notices*>(user)->titles.emplace_back(text);
        },
        &notices);
    api->onPaintUpdated(
        view, [](platform::webengine::View, void* user) { ++static_cast<Notices*>(user)->paints; },
        &notices);

    api->loadUrl(view, u8"https://example.test/登录?a=1");
    api->loadFile(view, u8"C:\\页面\\scan.html");
    EXPECT_EQ(notices.urls, std::vector<std::string>{u8"https://example.test/登录?a=1"});
    EXPECT_EQ(notices.titles, std::vector<std::string>{u8"C:\\页面\\scan.html"});

    EXPECT_FALSE(api->canGoForward(view));
    api->setUserAgent(view, "forward");
    EXPECT_TRUE(api->canGoForward(view));
    api->setTransparent(view, true);
    EXPECT_TRUE(api->isTransparent(view));
    EXPECT_FALSE(api->isDirty(view));
    api->setDirty(view, true);
    EXPECT_TRUE(api->isDirty(view));

    api->resize(view, 3, 2);
    EXPECT_EQ(notices.paints, 1);
    std::vector<unsigned> pixels(6, 0);
    api->paint(view, pixels.data(), 0);
    EXPECT_EQ(pixels, (std::vector<unsigned>{0xff000000u, 0xff000001u, 0xff000002u, 0xff000100u,
                                             0xff000101u, 0xff000102u}));

    EXPECT_TRUE(api->fireMouseEvent(view, 0x201, 10, 20, 0x05));
    EXPECT_TRUE(api->fireMouseWheelEvent(view, 3, 4, -120, 0x08));
    EXPECT_TRUE(api->fireKeyDownEvent(view, 0x41, 0x4000, false));
    EXPECT_TRUE(api->fireKeyUpEvent(view, 0x0D, 0x100, true));
    EXPECT_TRUE(api->fireKeyPressEvent(view, 0x56FE, 0, false));
    EXPECT_TRUE(api->fireContextMenuEvent(view, 7, 8, 0x04));

    int x = -1, y = -1, width = -1, height = -1;
    api->setFocus(view);
    api->getCaretRect(view, &x, &y, &width, &height);
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{2, 2, 1, 16}));
    api->killFocus(view);
    api->getCaretRect(view, &x, &y, &width, &height);
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{0, 0, 0, 0}));

    api->destroyView(view);
}
