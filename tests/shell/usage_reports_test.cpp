// The click reports of a whole run of the real main window, as the collector receives them: a
// start, one choice in an option panel and the close button send the reports of what the user
// did, and nothing for what the program set up by itself.

#include "context/appcontext.h"
#include "jobs/filelistwindow.h"
#include "open_main_window.h"
#include "options/pdfsetwindow.h"
#include "scratch/scratchfolder.h"

#include <collector.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Click = std::tuple<std::string, std::string, std::string>; // title, name, aname

std::vector<Click> clicksAt(const loopback::Server& server)
{
    std::vector<Click> clicks;
    for (const Json::Value& event : testing_collector::receivedEvents(server)) {
        if (event["event"].asString() != "CxEventClick")
            continue;
        const Json::Value& properties = event["properties"];
        clicks.emplace_back(properties["cx_title"].asString(), properties["cx_name"].asString(),
                            properties["cx_aname"].asString());
    }
    return clicks;
}

std::string printed(const std::vector<Click>& clicks)
{
    std::string text;
    for (const auto& [title, name, aname] : clicks)
        text += title + " | " + name + " | " + aname + "\n";
    return text;
}

// The stored monochrome choices make the panels couple their lists while they are built.
constexpr char kStoredOptions[] = "[dwg2pdf]\ncolormode=1\nbackgroudcolor=0\npagesize=3\n"
                                  "[dwg2img]\ncolormode=1\nbackgroudcolor=0\n";

TEST(UsageReports, ARunSendsTheClicksOfWhatTheUserDid)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Server server;
    server.setReply("/sa", loopback::Reply());
    scratch::writeProgramFile(QStringLiteral("config.ini"), "[state]\r\nfirst=102\r\n");
    scratch::writeProgramFile(QStringLiteral("services.ini"), QByteArray("[Hosts]\r\ncollector=") +
                                                                  server.baseUrl().c_str() +
                                                                  "\r\n");
    scratch::writeProgramFile(QStringLiteral("convert.ini"), kStoredOptions);
    AppContext::instance()->initTracker();

    auto window = openWindow();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("dwgtopdf")), Qt::LeftButton);
    filelistwindow* list = window->fileList(2);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    auto* panel = list->findChild<PdfsetWindow*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(panel, nullptr);
    panel->findChild<QComboBox*>(QStringLiteral("pagesize"))->setCurrentIndex(5);

    // The close button ends the tracker, which sends what is pending.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("closebutton")),
                      Qt::LeftButton);
    const std::vector<Click> expected = {
        {"侧边栏", "CAD转PDF", ""},
        // The stored page size 3 was restored, its first save in this panel.
        {"CAD转PDF", "页面大小", "1280 * 800"},
        {"导航栏", "关闭软件", ""},
    };
    const std::vector<Click> clicks = clicksAt(server);
    EXPECT_EQ(clicks, expected) << printed(clicks);
}

} // namespace
