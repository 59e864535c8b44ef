#include "engine_support.h"

#include <CDownloadInstaller.h>
#include <InstallerConfig.h>
#include <loopback/server.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <curl/curl.h>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ControllerTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        curl_global_init(CURL_GLOBAL_ALL);
        useTestTimings();
        InstallerConfig::get().DownloadType = GetParam();
        InstallerConfig::get().InstCmd.clear();
        package = packageBytes(1536 * 1024);
        md5 = md5Of(package);
        loopback::Reply reply;
        reply.body = package;
        server.setReply(packagePath(), reply);
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        // The installer's temporary folder lies in TMPDIR, in this test's scratch folder.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            savedRuntime = runtime;
        ::unsetenv("XDG_RUNTIME_DIR");
        setPackageScript(scratch / "package.script",
                         {"args " + (scratch / "package-ran").string(), "say Progress=0.5",
                          "install", "say State=Success"});
    }
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        if (savedRuntime)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
    }

    std::string packagePath() const { return "/files/" + md5 + "/pkg.exe"; }

    void start(CDownloadInstaller& controller, const fs::path& folder,
               const std::string& oldUninstaller = "")
    {
        controller.SetOptions(server.url(packagePath()), "", oldUninstaller, folder.string(), true,
                              true, false, false);
        controller.Start();
    }

    ScratchFolder scratch;
    loopback::Server server;
    std::string package;
    std::string md5;
    std::optional<std::string> savedRuntime;
    Recorder recorder;
};

} // namespace

TEST_P(ControllerTest, DownloadsChecksAndRunsThePackageThenDeletesIt)
{
    const fs::path folder = scratch / "Apps" / "MlPlotwise";
    auto controller =
        std::make_unique<CDownloadInstaller>(recorder.callback(), "", "", "", true, true, true);
    start(*controller, folder);
    ASSERT_EQ(recorder.waitForAny({INSTALL_SUCCESS, IST_CODE_FAIL, DL_CODE_FAIL}), INSTALL_SUCCESS);
    const fs::path packageFile = controller->GetPackagePath();
    controller.reset();
    const std::vector<int> codes = recorder.codes();
    EXPECT_EQ(codes.front(), DL_CODE_START);
    EXPECT_EQ(codes.back(), INSTALL_SUCCESS);
    EXPECT_TRUE(fs::exists(folder / "Plotwise"));
    EXPECT_TRUE(fs::exists(folder / "uninst.ep"));
    EXPECT_FALSE(fs::exists(packageFile));
}

TEST_P(ControllerTest, PackageThatFailsItsCheckNeverRuns)
{
    const std::string wrong(32, 'b');
    loopback::Reply reply;
    reply.body = package;
    server.setReply("/files/" + wrong + "/pkg.exe", reply);
    auto controller =
        std::make_unique<CDownloadInstaller>(recorder.callback(), "", "", "", true, true, true);
    controller->SetOptions(server.url("/files/" + wrong + "/pkg.exe"), "", "",
                           (scratch / "MlPlotwise").string(), true, true, false, false);
    controller->Start();
    ASSERT_EQ(recorder.waitForAny({INSTALL_SUCCESS, IST_CODE_FAIL, DL_CODE_FAIL}), DL_CODE_FAIL);
    const fs::path packageFile = controller->GetPackagePath();
    controller.reset();
    EXPECT_EQ(recorder.count(IST_CODE_START), 0);
    EXPECT_GE(recorder.count(DL_CODE_MD5_MISMATCH), 1);
    EXPECT_FALSE(fs::exists(scratch / "package-ran"));
    EXPECT_FALSE(fs::exists(packageFile));
}

TEST_P(ControllerTest, RecordedUninstallerRunsFirstAndItsFailureStopsEverything)
{
    const fs::path old = scratch / "old" / "MlPlotwise";
    writeFile(old / "uninst.ep", packageBytes(0));
    fs::permissions(old / "uninst.ep", fs::perms::owner_all);

    setUninstallerScript(scratch / "u.script", {"say State=Success", "say State=Success"});
    {
        CDownloadInstaller controller(recorder.callback(), "", "", "", true, true, true);
        start(controller, scratch / "new", (old / "uninst.ep").string());
        ASSERT_EQ(recorder.waitForAny({INSTALL_SUCCESS, IST_CODE_FAIL, DL_CODE_FAIL}),
                  INSTALL_SUCCESS);
    }
    std::vector<int> codes = recorder.codes();
    EXPECT_EQ(codes.front(), UNIST_CODE_SUCCESS);
    EXPECT_EQ(recorder.count(UNIST_CODE_SUCCESS), 1);
    EXPECT_EQ(recorder.count(DL_CODE_START), 1);
    EXPECT_TRUE(fs::exists(Utils::GetTempDir() / CDownloadInstaller::UninstallerCopyName()));

    Recorder failed;
    setUninstallerScript(scratch / "u.script", {"say State=Fail"});
    {
        CDownloadInstaller controller(failed.callback(), "", "", "", true, true, true);
        start(controller, scratch / "new2", (old / "uninst.ep").string());
        ASSERT_TRUE(failed.waitForCode(UNIST_CODE_ERROR));
    }
    EXPECT_EQ(failed.count(DL_CODE_START), 0);
}

TEST_P(ControllerTest, ATemporaryFolderThatAnotherUserMadeIsNeitherWrittenThroughNorRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user is made by root";
    // Another local user made the installer's temporary folder first, under each name that it
    // may have, open to all, and put a link where the old uninstaller's copy goes.
    const fs::path victim = scratch / "victim";
    writeFile(victim, "precious");
    const std::string name = "~CorvexTemp.92482B06FB471E17";
    for (const std::string& folderName : {name, name + "-" + std::to_string(::geteuid())}) {
        const fs::path folder = scratch / folderName;
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::all);
        ASSERT_EQ(::chown(folder.c_str(), 4321, 4321), 0);
        fs::create_symlink(victim, folder / CDownloadInstaller::UninstallerCopyName());
    }
    const fs::path old = scratch / "old" / "MlPlotwise";
    writeFile(old / "uninst.ep", packageBytes(0));
    fs::permissions(old / "uninst.ep", fs::perms::owner_all);
    setUninstallerScript(scratch / "u.script", {"say State=Success"});

    CDownloadInstaller controller(recorder.callback(), "", "", "", true, true, true);
    start(controller, scratch / "new", (old / "uninst.ep").string());
    ASSERT_TRUE(recorder.waitForCode(UNIST_CODE_FAIL));
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(recorder.count(UNIST_CODE_SUCCESS), 0);
    EXPECT_EQ(recorder.count(DL_CODE_START), 0);
}

TEST_P(ControllerTest, RetryAfterAFailedDownloadUsesTheFolderChosenNow)
{
    loopback::Reply missing;
    missing.status = 404;
    loopback::Reply good;
    good.body = package;
    server.setReply(packagePath(), missing);
    CDownloadInstaller controller(recorder.callback(), "", "", "", true, true, true);
    start(controller, scratch / "first");
    ASSERT_EQ(recorder.waitForAny({INSTALL_SUCCESS, DL_CODE_FAIL}), DL_CODE_FAIL);

    server.setReply(packagePath(), good);
    start(controller, scratch / "second");
    ASSERT_EQ(recorder.waitForAny({INSTALL_SUCCESS, IST_CODE_FAIL}, std::chrono::seconds(20)),
              INSTALL_SUCCESS);
    EXPECT_TRUE(fs::exists(scratch / "second" / "Plotwise"));
    EXPECT_FALSE(fs::exists(scratch / "first" / "Plotwise"));
}

TEST_P(ControllerTest, DestroyingItEndsARunningPackage)
{
    setPackageScript(scratch / "package.script", {"sleep 60000"});
    auto controller =
        std::make_unique<CDownloadInstaller>(recorder.callback(), "", "", "", true, true, true);
    start(*controller, scratch / "MlPlotwise");
    ASSERT_TRUE(recorder.waitForCode(IST_CODE_START));
    const auto started = std::chrono::steady_clock::now();
    controller.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(DownloadTypes, ControllerTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "type" + std::to_string(info.param);
                         });
