// The installer's real window against a loopback server and the scripted package.
#include "engine_support.h"

#include <InstallerConfig.h>
#include <MainWnd.h>
#include <Skin.h>
#include <Timings.h>
#include <common/installrecord.h>
#include <loopback/server.h>
#include <platform/profile.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QShowEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <deque>

namespace fs = std::filesystem;

namespace {

// Answers every message box the window opens with the next button of a script, and keeps
// what the boxes said.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(std::deque<QString> buttons, std::function<void()> onShow = {})
        : m_buttons(std::move(buttons)), m_onShow(std::move(onShow))
    {
        qApp->installEventFilter(this);
    }
    ~BoxAnswerer() override { qApp->removeEventFilter(this); }

    QStringList shown; // "layout class: text"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<kit::CMessageBoxWnd*>(watched);
        if (box && event->type() == QEvent::Show) {
            const auto* text = box->FindControl<kit::Label>("textLbl");
            shown << box->GetWindowClassName() + ": " + (text ? text->GetText() : QString());
            if (m_onShow)
                m_onShow();
            const QString button = m_buttons.empty() ? "closebtn" : m_buttons.front();
            if (!m_buttons.empty())
                m_buttons.pop_front();
            QTimer::singleShot(0, box, [box, button] {
                if (auto* control = box->FindControl<kit::Button>(button))
                    control->Activate();
            });
        }
        return false;
    }

private:
    std::deque<QString> m_buttons;
    std::function<void()> m_onShow;
};

class WindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        curl_global_init(CURL_GLOBAL_ALL);
        useTestTimings();
        QFile resource(":/ZIPRES/147");
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        ASSERT_TRUE(kit::Skin::instance().openFromMemory(resource.readAll()));
    }

    void SetUp() override
    {
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"})
            ::setenv(variable, (scratch / "home").c_str(), 1);
        fs::create_directories(scratch / "home");
        ::setenv("SCRIPTED_STARTED_FILE", (scratch / "started.txt").c_str(), 1);
        clearRecordedEvents();

        package = packageBytes(1536 * 1024);
        const std::string md5 = md5Of(package);
        packagePath = "/files/" + md5 + "/pkg.exe";
        loopback::Reply reply;
        reply.body = package;
        server.setReply(packagePath, reply);

        InstallerConfig& config = InstallerConfig::get();
        config = InstallerConfig();
        // A name no other program on the machine runs under, for the running-program check.
        config.appName = "PlotwiseUnderTest";
        config.DownloadUrl = server.url(packagePath);
        setPackageScript(scratch / "package.script",
                         {"args " + (scratch / "package-args.txt").string(), "say Progress=0.5",
                          "sleep 300", "install", "reportpaths", "say StartupStyle=AutoStartup",
                          "say StartUrl=", "say State=Success"});
    }

    void TearDown() override
    {
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"})
            ::unsetenv(variable);
    }

    std::unique_ptr<CMainWnd> openWindow()
    {
        auto window = std::make_unique<CMainWnd>();
        EXPECT_TRUE(window->Create("Plotwise"));
        window->show();
        return window;
    }

    static kit::Button* button(CMainWnd& window, const char* name)
    {
        return window.FindControl<kit::Button>(name);
    }

    bool waitForPage(CMainWnd& window, int page, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return window.currentPage() == page; }, timeoutMs);
    }

    std::string registryValue(const char* name)
    {
        std::string value;
        Utils::ReadRegString(name, value);
        return value;
    }

    ScratchFolder scratch;
    loopback::Server server;
    std::string package;
    std::string packagePath;
};

bool hasEvent(const std::string& kind, const std::string& name)
{
    for (const RecordedEvent& event : recordedEvents())
        if (event.kind == kind && event.name == name && event.abGroup == "IN")
            return true;
    return false;
}

} // namespace

TEST_F(WindowTest, FirstInstallationLeavesTheRecordsAndStartsTheProgram)
{
    auto window = openWindow();
    EXPECT_EQ(window->currentPage(), 0);
    // The quick-install button sits in the middle of the window's lower half.
    const QRect installButton = button(*window, "defaultInstallBtn")->geometry().translated(0, 35);
    EXPECT_EQ(installButton.size(), QSize(230, 75));
    EXPECT_EQ(installButton.left() + 115, 300);
    EXPECT_EQ(installButton.top() + 37, 270);

    button(*window, "defaultInstallBtn")->Activate();
    ASSERT_TRUE(waitForPage(*window, 2));
    window->close(); // refused while installing
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitForPage(*window, 3));

    const QString folder = window->GetDefaultInstallDir();
    EXPECT_EQ(registryValue("InstallPath"), folder.toStdString());
    EXPECT_EQ(registryValue("UnInstallEp"),
              (fs::path(folder.toStdString()) / "uninst.ep").string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(scratch / "started.txt"); }, 10000));

    // What the program reads of the record.
    const InstallRecord record = InstallRecord::inFolder(folder.toStdString());
    EXPECT_EQ(record.appStore(),
              QCoreApplication::applicationFilePath().section('/', -1).toStdString());
    EXPECT_EQ(record.appName(), "Plotwise");
    EXPECT_EQ(record.deviceId().size(), 32u);
    ASSERT_FALSE(record.analyticsFile().empty());
    EXPECT_TRUE(
        platform::profile::readString(record.analyticsFile(), "Init", "UpdateTime").has_value());

    for (const auto& [kind, name] :
         std::vector<std::pair<std::string, std::string>>{{"click", "立即安装"},
                                                          {"view", "安装中"},
                                                          {"task", "下载器启动"},
                                                          {"task", "开始下载大包"},
                                                          {"task", "大包下载完毕"},
                                                          {"task", "安装成功"}})
        EXPECT_TRUE(hasEvent(kind, name)) << kind << " " << name;
    EXPECT_FALSE(fs::exists(fs::path(folder.toStdString()) / "__Package_Plotwise.exe"));
}

TEST_F(WindowTest, UpdateOverAnEarlierInstallationRunsItsUninstallerFirst)
{
    const fs::path old = scratch / "old" / "MlPlotwise";
    writeFile(old / "uninst.ep", packageBytes(0));
    fs::permissions(old / "uninst.ep", fs::perms::owner_all);
    Utils::WriteRegString("InstallPath", old.string());
    setUninstallerScript(
        scratch / "u.script",
        {"args " + (scratch / "uninstaller-args.txt").string(), "say State=Success"});

    BoxAnswerer answerer({"okBtn"});
    auto window = openWindow();
    ASSERT_TRUE(waitForPage(*window, 3));
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_TRUE(answerer.shown[0].startsWith("InstalledPathTipWnd"));
    EXPECT_NE(readFile(scratch / "uninstaller-args.txt").find("_?=" + old.string()),
              std::string::npos);
    EXPECT_EQ(registryValue("InstallPath"), old.string());
    EXPECT_TRUE(fs::exists(old / "Plotwise"));
}

TEST_F(WindowTest, CustomFolderGetsTheProductFolderAndTheChosenShortcuts)
{
    auto window = openWindow();
    button(*window, "customeBtn")->Activate();
    ASSERT_EQ(window->currentPage(), 1);
    window->FindControl<kit::Option>("createDSCb")->Activate(); // untick the desktop shortcut
    window->FindControl<kit::Edit>("installDirEdit")
        ->SetText(QString::fromStdString((scratch / "D Apps").string()));
    button(*window, "customeInstallBtn")->Activate();
    ASSERT_TRUE(waitForPage(*window, 3));

    const fs::path folder = scratch / "D Apps" / "MlPlotwise";
    EXPECT_TRUE(fs::exists(folder / "Plotwise"));
    EXPECT_EQ(registryValue("InstallPath"), folder.string());
    const std::string args = readFile(scratch / "package-args.txt");
    EXPECT_NE(args.find("-dsc=false\n-ssc=true\n"), std::string::npos);
    EXPECT_NE(args.find("-instdir=" + folder.string() + "\n"), std::string::npos);
}

TEST_F(WindowTest, FailedDownloadLeavesTheProgressPageAndARetryInstalls)
{
    loopback::Reply missing;
    missing.status = 404;
    server.setReply(packagePath, missing);
    // The retry asked for in the tip finds the package in place.
    BoxAnswerer answerer({"okBtn"}, [this] {
        loopback::Reply good;
        good.body = package;
        server.setReply(packagePath, good);
    });
    auto window = openWindow();
    button(*window, "defaultInstallBtn")->Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.shown.isEmpty(); }, 30000));
    EXPECT_TRUE(answerer.shown[0].startsWith("NetworkTipWnd"));
    ASSERT_TRUE(waitForPage(*window, 3));
    EXPECT_TRUE(hasEvent("task", "下载失败原因"));
}

TEST_F(WindowTest, FailedPackageReturnsToTheFirstPageWithItsMessage)
{
    setPackageScript(scratch / "package.script",
                     {"say Encode=UTF8", "say Progress=0.2", "say Error=磁盘写入失败"});
    BoxAnswerer answerer({"closebtn"});
    auto window = openWindow();
    button(*window, "defaultInstallBtn")->Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.shown.isEmpty(); }, 30000));
    EXPECT_EQ(answerer.shown[0].toStdString(), "MessageBox2Wnd: 磁盘写入失败");
    ASSERT_TRUE(waitForPage(*window, 0));
    EXPECT_TRUE(hasEvent("task", "安装失败原因"));
    EXPECT_EQ(registryValue("InstallPath"), "");
}

TEST_F(WindowTest, RunningProgramStopsTheInstallationAndClosesTheWindow)
{
    // The installed program, still running under the product's name. The name is this test's
    // own, so that the other tests of the window, which run beside it, do not see it running.
    InstallerConfig::get().appName = "PlotwiseRunning";
    const fs::path running = scratch / InstallerConfig::get().appName;
    writeFile(running, packageBytes(0));
    fs::permissions(running, fs::perms::owner_all);
    setPackageScript(scratch / "running.script", {"sleep 20000"});
    QProcess program;
    program.start(QString::fromStdString(running.string()), QStringList());
    ASSERT_TRUE(program.waitForStarted());

    BoxAnswerer answerer({"okBtn"});
    auto window = openWindow();
    button(*window, "defaultInstallBtn")->Activate();
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_EQ(answerer.shown[0].toStdString(),
              "MessageBox1Wnd: 安装程序检测到Plotwise\r\n正在运行，请退出程序后再安装");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_FALSE(hasEvent("view", "安装中"));
    program.kill();
    program.waitForFinished();
}
