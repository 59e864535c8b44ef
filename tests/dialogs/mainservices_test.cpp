#include "dialogs/mainservices.h"

#include "../runner/archive_fixture.h"
#include "loopback/server.h"
#include "platform/registry.h"
#include "publisher/publisher.h"
#include "scratch/scratchfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainServicesTest : public ::testing::Test
{
protected:
    void prepare()
    {
        appDir = scratch::programFolder().path();
        publisher = testpublisher::make(appDir.toStdString(), "publisher");
        scratch::writeProgramFile("config.ini", "[Install]\r\nUrlName=plotwise\r\n");
        const QByteArray base = QByteArray::fromStdString(server.baseUrl());
        scratch::writeProgramFile("services.ini", "[Hosts]\ndownload=" + base +
                                                      "\nredirect=" + base +
                                                      "\n[Trust]\npublisherCertificates="
                                                      "publisher.pem\n");
        argsFile = appDir + "/started.args";
        qputenv("SCRIPTED_ARGS", argsFile.toUtf8());
    }

    // `bytes` signed by the publisher.
    std::string signedBytes(const QByteArray& bytes)
    {
        const QString scratchFile = appDir + "/signing.tmp";
        scratch::writeProgramFile("signing.tmp", bytes);
        publisher.sign(QFile::encodeName(scratchFile).toStdString());
        return readFile(scratchFile).toStdString();
    }

    QByteArray fontPack()
    {
        const QString path = appDir + "/pack.7z";
        EXPECT_TRUE(write7z(path, {{"fonts/simplex.shx", QByteArray(5000, 's')},
                                   {"fonts/宋体.ttf", QByteArray(20000, 't')}}));
        return readFile(path);
    }

    static loopback::Reply answer(int status, std::string body)
    {
        loopback::Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.contentType = "application/octet-stream";
        return reply;
    }

    QString appDir;
    QString argsFile;
    testpublisher::Publisher publisher;
    loopback::Server server;
};

TEST_F(MainServicesTest, ADamagedFontPackLeavesNoMarkerAndARealOneUnlocksTheKinds)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    const QByteArray pack = fontPack();
    server.setReplies("/software/plotwise/res/fontsadvance.7z",
                      {answer(200, signedBytes(pack.left(pack.size() / 2))),
                       answer(200, std::string(pack.constData(), pack.size())),
                       answer(200, signedBytes(pack))});
    FontPackInstaller fonts(appDir);
    fonts.setRetryInterval(100);
    QSignalSpy ready(&fonts, &FontPackInstaller::readyChanged);
    fonts.RequestFonts();
    ASSERT_EQ(ready.count(), 1);
    EXPECT_FALSE(ready.at(0).at(0).toBool());

    // Damaged, then unsigned, then whole: only the last one unpacks and leaves the marker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fonts.isReady(); }, 20000));
    EXPECT_EQ(server.requests("/software/plotwise/res/fontsadvance.7z").size(), 3u);
    EXPECT_TRUE(QFile::exists(FontPackInstaller::markerPath(appDir)));
    EXPECT_EQ(readFile(appDir + "/tools/fonts/宋体.ttf"), QByteArray(20000, 't'));
    EXPECT_TRUE(ready.last().at(0).toBool());
    EXPECT_EQ(std::vector<int>(std::begin(FontPackInstaller::kKindsNeedingFonts),
                               std::end(FontPackInstaller::kKindsNeedingFonts)),
              (std::vector<int>{2, 3, 8}));

    // Later starts go straight to ready.
    FontPackInstaller again(appDir);
    QSignalSpy readyAgain(&again, &FontPackInstaller::readyChanged);
    again.RequestFonts();
    ASSERT_EQ(readyAgain.count(), 1);
    EXPECT_TRUE(readyAgain.at(0).at(0).toBool());
    EXPECT_EQ(server.requests("/software/plotwise/res/fontsadvance.7z").size(), 3u);
}

TEST_F(MainServicesTest, TheUpdaterStartsWithItsExactParameters)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    ASSERT_TRUE(write7z(appDir + "/cadupdate.7z",
                        {{"CorvexTechUpdate.exe", readFile(QStringLiteral(SCRIPTED_CONVERTER))}}));
    UpdateHandOff handOff(appDir);
    QSignalSpy started(&handOff, &UpdateHandOff::updaterStarted);
    handOff.start();
    ASSERT_TRUE(started.wait(10000));
    EXPECT_TRUE(started.at(0).at(0).toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(argsFile); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(readFile(argsFile).trimmed(),
              QStringLiteral("software_name=plotwise,parent_process=%1,")
                  .arg(QCoreApplication::applicationPid())
                  .toLatin1());
    EXPECT_EQ(UpdateHandOff::updateFolder(QStringLiteral("C:/Tools/Conv")), "C:/Tools/cadupdate/");
    EXPECT_EQ(UpdateHandOff::updaterParameters(QStringLiteral("a乗"), 7),
              "software_name=a?,parent_process=7,");
}

TEST_F(MainServicesTest, ASiblingButtonStartsTheRegisteredProgram)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    const QString program = appDir + "/sightline";
    QFile::copy(QStringLiteral(SCRIPTED_CONVERTER), program);
    ASSERT_TRUE(platform::registry::writeString(
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\sightline", "",
        QFile::encodeName(program).toStdString()));
    SiblingProduct viewer(SiblingProduct::Product::Viewer, appDir);
    QSignalSpy finished(&viewer, &SiblingProduct::finished);
    viewer.activate(QStringLiteral("0123456789abcdef0123456789abcdef"));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(argsFile); }, 5000));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MainServicesTest, ASiblingButtonComesBackAfterEveryFailedDownload)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    const std::string path = "/redirect/ver1/sightline/download_silent/1.0/installer/id";
    loopback::Reply toPage;
    toPage.redirectTo = server.url("/landing.html");
    loopback::Reply toUpperCase;
    toUpperCase.redirectTo = server.url("/files/sightline.EXE");
    loopback::Reply toInstaller;
    toInstaller.redirectTo = server.url("/files/sightline.exe");
    loopback::Reply cut = answer(200, signedBytes(QByteArray(50000, 'x')));
    cut.cutAfter = 1000;
    struct Case
    {
        const char* what;
        loopback::Reply first;
        loopback::Reply installer;
        bool started;
    };
    const Case cases[] = {
        {"not found", answer(404, "missing"), {}, false},
        {"a redirect to a page", toPage, {}, false},
        {"a redirect to .EXE", toUpperCase, {}, false},
        {"an unsigned installer", toInstaller, answer(200, "#!/bin/sh\n"), false},
        {"a cut download", toInstaller, cut, false},
        {"a signed installer", toInstaller,
         answer(200, signedBytes(readFile(QStringLiteral(SCRIPTED_CONVERTER)))), true},
    };
    SiblingProduct viewer(SiblingProduct::Product::Viewer, appDir);
    for (const Case& c : cases) {
        server.setReply(path, c.first);
        server.setReply("/files/sightline.exe", c.installer);
        QSignalSpy finished(&viewer, &SiblingProduct::finished);
        QSignalSpy downloading(&viewer, &SiblingProduct::downloading);
        viewer.activate(QStringLiteral("id"));
        ASSERT_TRUE(finished.wait(10000)) << c.what;
        EXPECT_EQ(finished.at(0).at(0).toBool(), c.started) << c.what;
        EXPECT_FALSE(downloading.last().at(0).toBool()) << c.what;
        EXPECT_EQ(QFile::exists(viewer.downloadTarget()), c.started) << c.what;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(argsFile); }, 5000));
}

TEST_F(MainServicesTest, RedirectLinksCarryVersionExeNameAndId)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare();
    EXPECT_EQ(redirectUrl(RedirectLink::Welcome, "2.7.3.36", "Plotwise.exe", "abc").toString(),
              QString::fromStdString(
                  server.url("/redirect/ver1/Plotwise/welcome/2.7.3.36/Plotwise.exe/abc")));
    EXPECT_EQ(redirectUrl(RedirectLink::CustomerService, "2.7.3.36", "a b", "id").path(),
              "/redirect/ver1/Plotwise/qq/2.7.3.36/a b/id");
}

} // namespace
