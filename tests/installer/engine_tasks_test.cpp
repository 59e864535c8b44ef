#include "engine_support.h"

#include <CInstallTask.h>
#include <CUninstallTask.h>
#include <InstallerConfig.h>
#include <PackageOutput.h>

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;

namespace {

class InstallTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallerConfig::get().InstCmd.clear();
        package = scratch / "__Package_Plotwise.exe";
        writeFile(package, packageBytes(0));
        fs::permissions(package, fs::perms::owner_all);
    }

    // Runs the package with `script` and waits for its outcome.
    std::vector<Notification> run(const std::vector<std::string>& script,
                                  const std::string& dir = "")
    {
        setPackageScript(scratch / "package.script", script);
        CInstallTask task(recorder.callback(), package, dir, true, false, true);
        task.Start();
        EXPECT_NE(recorder.waitForAny({INSTALL_SUCCESS, IST_CODE_FAIL}), 0);
        return recorder.all();
    }

    ScratchFolder scratch;
    fs::path package;
    Recorder recorder;
};

// Waits until the scripted program has written `marker`, then a little longer for the task
// to read what came before it.
void waitForMarker(const fs::path& marker)
{
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            result.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return result;
}

} // namespace

TEST_F(InstallTaskTest, CommandLineHasTheSwitchesInOrder)
{
    CInstallTask task(recorder.callback(), "/opt/p/__Package_Plotwise.exe", "/opt/Apps/MlPlotwise",
                      true, false, true);
    EXPECT_EQ(task.BuildCommandLine(),
              "\"/opt/p/__Package_Plotwise.exe\" /S -console=show -version=1.0.0 -adminact=true "
              "-authorizationact=true -dsc=true -ssc=false -instdir=\"/opt/Apps/MlPlotwise\" "
              "/D=/opt/Apps/MlPlotwise");
    CInstallTask noFolder(recorder.callback(), "/p", "", false, false, false);
    EXPECT_EQ(noFolder.BuildCommandLine(), "\"/p\" /S -console=show -version=1.0.0 -adminact=false "
                                           "-authorizationact=true -dsc=false -ssc=false");
}

TEST_F(InstallTaskTest, FolderNameCannotAddSwitches)
{
    InstallerConfig::get().InstCmd = "-extra=1";
    const std::string folder = (scratch / "My Apps -adminact=false \" /X\\").string();
    run({"args " + (scratch / "args.txt").string(), "say State=Success"}, folder);
    EXPECT_EQ(lines(readFile(scratch / "args.txt")),
              (std::vector<std::string>{"/S", "-console=show", "-version=1.0.0", "-adminact=true",
                                        "-authorizationact=true", "-dsc=true", "-ssc=false",
                                        "-extra=1", "-instdir=" + folder, "/D=" + folder}));
    InstallerConfig::get().InstCmd.clear();
}

TEST_F(InstallTaskTest, LinesCutByReadsAreJoinedAndCarriageReturnsDropped)
{
    const auto all =
        run({"write Progress=4", "sleep 100", "write 5.5\\r\\nInstPath=/opt/x\\r\\n",
             "say Encode=UTF8", "say Message=安装完毕", "say TopShowDetention=-1",
             "say StartupStyle= UserStartup ", "say UninstExePath=/u", "write State=Success"});
    std::vector<int> codes;
    for (const Notification& n : all)
        codes.push_back(n.code);
    EXPECT_EQ(codes,
              (std::vector<int>{IST_CODE_START, IST_CODE_PROGRESS, IST_CODE_PROGRESS,
                                IST_INFO_INST_PATH, IST_INFO_MESSAGE, IST_INFO_TOP_SHOW_DETENTION,
                                IST_INFO_STARTUP_STYLE, IST_INFO_UNINST_EXE, INSTALL_SUCCESS}));
    EXPECT_DOUBLE_EQ(all[2].value, 45.5);
    EXPECT_EQ(all[3].text, "/opt/x");
    EXPECT_EQ(all[4].text, "安装完毕");
    EXPECT_DOUBLE_EQ(all[5].value, 4294967295.0);
    EXPECT_DOUBLE_EQ(all[6].value, 2.0);
    EXPECT_DOUBLE_EQ(all.back().value, 0.0);
}

TEST(PackageOutput, KeysKeepTheirCaseAndValuesTheirFirst771Characters)
{
    std::string longMessage = "Message=";
    for (int i = 0; i < 800; ++i)
        longMessage += "字";
    const auto line = PackageOutput::Parse(longMessage);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rest.size(), 771u * 3);
    EXPECT_FALSE(PackageOutput::Parse("state=Success"));
    EXPECT_EQ(PackageOutput::Parse("UninstExePath=/u")->key, PackageOutput::Key::UninstExePath);
}

TEST_F(InstallTaskTest, OneRunHasOneOutcome)
{
    setPackageScript(scratch / "package.script",
                     {"say State=Success", "say Error=late", "say State=Fail",
                      "args " + (scratch / "done").string(), "sleep 100"});
    CInstallTask task(recorder.callback(), package, "", true, false, true);
    task.Start();
    ASSERT_TRUE(recorder.waitForCode(INSTALL_SUCCESS));
    waitForMarker(scratch / "done");
    EXPECT_EQ(recorder.count(INSTALL_SUCCESS), 1);
    EXPECT_EQ(recorder.count(IST_CODE_FAIL), 0);
}

TEST_F(InstallTaskTest, EndWithoutVerdictCountsAsSuccessOnlyWithExitCodeZero)
{
    struct Case
    {
        std::vector<std::string> script;
        int code;
        double value;
    } cases[] = {
        {{}, INSTALL_SUCCESS, 1.0},
        {{"exit 3"}, IST_CODE_FAIL, 3.0},
        {{"crash"}, IST_CODE_FAIL, -1.0},
        {{"say Error=磁盘已满"}, IST_CODE_FAIL, 1000.0},
    };
    for (const Case& c : cases) {
        Recorder caseRecorder;
        setPackageScript(scratch / "case.script", c.script);
        CInstallTask task(caseRecorder.callback(), package, "", true, true, true);
        task.Start();
        ASSERT_EQ(caseRecorder.waitForAny({INSTALL_SUCCESS, IST_CODE_FAIL}), c.code);
        EXPECT_DOUBLE_EQ(caseRecorder.all().back().value, c.value);
    }
}

TEST_F(InstallTaskTest, StandardErrorIsDrainedSoTheVerdictArrives)
{
    run({"noise 300000", "say State=Success"});
    EXPECT_EQ(recorder.count(INSTALL_SUCCESS), 1);
}

TEST_F(InstallTaskTest, PackageThatCannotStartFails)
{
    fs::remove(package);
    run({});
    EXPECT_EQ(recorder.codes(), (std::vector<int>{IST_CODE_START, IST_CODE_FAIL}));
    EXPECT_DOUBLE_EQ(recorder.all().back().value, 2.0);
}

TEST_F(InstallTaskTest, DestroyingTheTaskEndsAHangingPackage)
{
    setPackageScript(scratch / "hang.script", {"sleep 60000"});
    const auto started = std::chrono::steady_clock::now();
    {
        CInstallTask task(recorder.callback(), package, "", true, true, true);
        task.Start();
        ASSERT_TRUE(recorder.waitForCode(IST_CODE_PROGRESS));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(UninstallTask, RunsTheCopyAgainstTheOldFolderWithOneOutcome)
{
    ScratchFolder scratch;
    const fs::path uninstaller = scratch / "MlPlotwise_un_asa.exe";
    writeFile(uninstaller, packageBytes(0));
    fs::permissions(uninstaller, fs::perms::owner_all);
    const std::string oldFolder = (scratch / "old folder").string();

    struct Case
    {
        std::vector<std::string> script;
        std::vector<int> codes;
        double lastValue;
    } cases[] = {
        {{"args " + (scratch / "args.txt").string(), "say Progress=50", "say State=Success",
          "say Error=late", "args " + (scratch / "done").string(), "sleep 100"},
         {UNIST_CODE_SUCCESS},
         0.0},
        {{}, {UNIST_CODE_SUCCESS}, 1.0},
        {{"exit 1"}, {UNIST_CODE_ERROR}, 0.0},
        {{"say InstPath=/ignored", "say State=Fail"}, {UNIST_CODE_ERROR}, 0.0},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        setUninstallerScript(scratch / "u.script", c.script);
        CUninstallTask task(recorder.callback(), uninstaller, oldFolder);
        task.Start();
        ASSERT_NE(recorder.waitForAny({UNIST_CODE_SUCCESS, UNIST_CODE_ERROR}), 0);
        if (c.script.size() > 4)
            waitForMarker(scratch / "done");
        EXPECT_EQ(recorder.codes(), c.codes);
        EXPECT_DOUBLE_EQ(recorder.all().back().value, c.lastValue);
    }
    const std::string args = readFile(scratch / "args.txt");
    EXPECT_NE(args.find("/S\n"), std::string::npos);
    EXPECT_NE(args.find("-console=show\n"), std::string::npos);
    EXPECT_NE(args.find("_?=" + oldFolder + "\n"), std::string::npos);

    Recorder missing;
    CUninstallTask task(missing.callback(), scratch / "absent", oldFolder);
    task.Start();
    ASSERT_TRUE(missing.waitForCode(UNIST_CODE_FAIL));
    EXPECT_EQ(missing.all().back().text, "可执行卸载文件不存在");
}
