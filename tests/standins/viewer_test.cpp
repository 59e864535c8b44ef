// The page viewer over the viewer link, as the preview window drives it.

#include "platform/viewerlink.h"
#include "standin_runs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

using namespace standins_test;
using platform::viewerlink::Host;
using platform::viewerlink::Message;

namespace {

constexpr std::int64_t kHandleReport = 0;
constexpr std::int64_t kPageReport = 3;
constexpr std::chrono::milliseconds kPatience{10000};

class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unique per run, as a window handle is unique while its window lives.
        hostHandle = 700000000 + QCoreApplication::applicationPid();
        std::string error;
        host = Host::listen(hostHandle, error);
        ASSERT_TRUE(host) << error;
    }

    void TearDown() override
    {
        if (viewer.state() != QProcess::NotRunning) {
            viewer.kill();
            viewer.waitForFinished(5000);
        }
    }

    void startViewer(const QString& drawing)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        viewer.setProcessEnvironment(environment);
        viewer.start(toolPath("pageglass.exe"),
                     {drawing, "__corvexpara__", QString::number(hostHandle), "60", "50", "600",
                      "400", "16777215", "1"});
        ASSERT_TRUE(viewer.waitForStarted(5000));
    }

    // Waits for the next notification of the given kind; others wait their turn.
    std::optional<Message> next(std::int64_t kind)
    {
        const auto take = [&]() -> std::optional<Message> {
            for (const Message& message : host->receive()) {
                inbox.push_back(message);
            }
            for (auto it = inbox.begin(); it != inbox.end(); ++it) {
                if (it->lParam == kind) {
                    const Message found = *it;
                    inbox.erase(it);
                    return found;
                }
            }
            return std::nullopt;
        };
        std::optional<Message> found;
        [[maybe_unused]] const bool arrived =
            QTest::qWaitFor([&] { return (found = take()).has_value(); }, 30000);
        return found;
    }

    std::int64_t hostHandle = 0;
    std::unique_ptr<Host> host;
    std::deque<Message> inbox;
    QProcess viewer;
};

TEST_F(ViewerTest, ReportsItsWindowAndPagesAndFollowsPageCommands)
{
    startViewer(samplePath("sample.dwg"));
    const auto handle = next(kHandleReport);
    ASSERT_TRUE(handle);
    EXPECT_NE(handle->wParam, 0u);
    const auto first = next(kPageReport);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->wParam, 2u) << "page 1 of 2: the model and the sheet";

    ASSERT_TRUE(host->send(handle->wParam, 1, 101, kPatience));
    const auto second = next(kPageReport);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wParam, 102u);

    EXPECT_FALSE(host->send(handle->wParam + 1, 0, 101, kPatience))
        << "another window is not the viewer";
    ASSERT_TRUE(host->send(handle->wParam, 0, 100, kPatience));
    EXPECT_TRUE(viewer.waitForFinished(10000));
}

TEST_F(ViewerTest, ReportsLayersInItsTitleAndSwitchesThemLive)
{
    startViewer(samplePath("sample.dxf"));
    const auto handle = next(kHandleReport);
    ASSERT_TRUE(handle && handle->wParam != 0);

    ASSERT_TRUE(host->send(handle->wParam, 0, 102, kPatience));
    const QString title = QString::fromStdString(host->windowText());
    const QStringList fields = title.split(',');
    ASSERT_EQ(fields.size() % 5, 1)
        << title.toStdString(); // five fields per layer, then the trailing comma
    const int walls = fields.indexOf("Walls");
    ASSERT_GE(walls, 0) << title.toStdString();
    EXPECT_EQ(fields[walls + 1], "Walls");
    EXPECT_EQ(fields[walls + 2], "ff0000");
    EXPECT_EQ(fields[walls + 3], "1");
    const int chinese = fields.indexOf(QString::fromUtf8("标注"));
    ASSERT_GE(chinese, 0);
    EXPECT_EQ(fields[chinese + 1], "%E6%A0%87%E6%B3%A8") << "the converter's name holds no comma";

    const int layer = (walls - 1) / 5;
    ASSERT_TRUE(host->send(handle->wParam, static_cast<std::uint64_t>(layer), 104, kPatience));
    ASSERT_TRUE(host->send(handle->wParam, 0, 102, kPatience));
    EXPECT_EQ(QString::fromStdString(host->windowText()).split(',')[walls + 3], "0")
        << "the layer is off now";
    ASSERT_TRUE(host->send(handle->wParam, static_cast<std::uint64_t>(layer), 103, kPatience));
    ASSERT_TRUE(host->send(handle->wParam, 0, 102, kPatience));
    EXPECT_EQ(QString::fromStdString(host->windowText()).split(',')[walls + 3], "1");
}

TEST_F(ViewerTest, ABadDrawingReportsHandleZero)
{
    startViewer(samplePath("missing.dwg"));
    const auto handle = next(kHandleReport);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->wParam, 0u);
    EXPECT_TRUE(viewer.waitForFinished(10000));
    EXPECT_NE(viewer.exitCode(), 0);
}

TEST_F(ViewerTest, TheViewerEndsWithItsHost)
{
    startViewer(samplePath("sample.dxf"));
    ASSERT_TRUE(next(kHandleReport));
    host.reset(); // the preview window goes away without a word
    EXPECT_TRUE(viewer.waitForFinished(10000));
}

TEST_F(ViewerTest, AHungViewerHoldsNobodyUp)
{
    std::string error;
    const auto path = platform::viewerlink::endpointPath(hostHandle, error);
    ASSERT_TRUE(path) << error;
    QLocalSocket hung; // reports its window, then never answers a command
    hung.connectToServer(QString::fromStdString(path->string()));
    ASSERT_TRUE(hung.waitForConnected(5000));
    hung.write("notify 2024 4242 0\n");
    ASSERT_TRUE(hung.waitForBytesWritten(5000));
    const auto handle = next(kHandleReport);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->wParam, 4242u);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(host->send(4242, 0, 102, std::chrono::milliseconds(300)));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(hung.waitForReadyRead(2000));
    EXPECT_TRUE(hung.readAll().startsWith("command 1 2124 0 102\n")) << "the command did go out";
}

} // namespace
