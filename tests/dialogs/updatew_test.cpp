#include "dialogs/updatew.h"

#include "loopback/gzipbody.h"
#include "loopback/server.h"
#include "publisher/publisher.h"
#include "scratch/scratchfolder.h"
#include "textfit/textfit.h"

#include "context/language.h"
#include "resources/artwork.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/resource.h>

namespace {

TEST(UpdateCheckBody, CarriesTheValuesInOrderEscapedAndAsSingleBytes)
{
    EXPECT_EQ(updateCheckBody(QStringLiteral("plotwise"), QStringLiteral("2.7.3.36"),
                              QStringLiteral("PlotwiseSetup"), 1600000000),
              QByteArray("{\"software_name\":\"plotwise\",\"software_version\":\"2.7.3.36\","
                         "\"software_package\":\"PlotwiseSetup\",\"machine_code\":\"1600000000\","
                         "\"guid\":\"1600000000\",\"time\":\"\",\"token\":\"\"}"));
    const QByteArray body = updateCheckBody(QStringLiteral("a\"b\\c\n"), QStringLiteral("2é"),
                                            QStringLiteral("Setupé乗"), 1);
    EXPECT_TRUE(body.contains(R"("software_name":"a\"b\\c\u000a")")) << body.constData();
    EXPECT_TRUE(body.contains("\"software_version\":\"2?\""));
    EXPECT_TRUE(body.contains("\"software_package\":\"Setup\xe9?\""));
}

TEST(UpdateAnswer, OffersOnlyForCodeOne)
{
    EXPECT_FALSE(parseUpdateAnswer("not json"));
    EXPECT_FALSE(parseUpdateAnswer("[1]"));
    EXPECT_FALSE(parseUpdateAnswer(R"({"code":0})")->newer);
    EXPECT_FALSE(parseUpdateAnswer(R"({"code":2})")->newer);
    const auto offer = parseUpdateAnswer(
        R"({"code":1,"responseData":{"software_download":"https://d/x.exe","software_version":"3.0","software_info":"notes"}})");
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->newer);
    EXPECT_EQ(offer->download, "https://d/x.exe");
    EXPECT_EQ(offer->version, "3.0");
    EXPECT_EQ(offer->notes, "notes");
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The dialog against a loopback update service, from a program folder of its own.
class UpdateDialogTest : public ::testing::Test
{
protected:
    void prepare(loopback::Reply checkAnswer)
    {
        const QDir folder = scratch::programFolder();
        publisher = testpublisher::make(folder.path().toStdString(), "publisher");
        stranger = testpublisher::make(folder.path().toStdString(), "stranger");
        scratch::writeProgramFile(
            "config.ini", "[Install]\r\nProductName=Plotwise\r\nUrlName=plotwise\r\nSetupName="
                          "PlotwiseSetup\r\n");
        scratch::writeProgramFile("services.ini",
                                  QByteArray("[Hosts]\nupdate=") +
                                      QByteArray::fromStdString(server.baseUrl()) +
                                      "\n[Trust]\npublisherCertificates=publisher.pem\n");
        server.setReply("/ver1/checkUpdate", checkAnswer);
        argsFile = folder.filePath("setup.args");
        qputenv("SCRIPTED_ARGS", argsFile.toUtf8());
    }

    loopback::Reply offer() const
    {
        loopback::Reply reply;
        reply.contentType = "application/json";
        reply.body = R"({"code":1,"responseData":{"software_download":")" +
                     server.url("/files/setup.exe") +
                     R"(","software_version":"3.0.0.1","software_info":"Faster PDF export"}})";
        return reply;
    }

    // The stand-in setup program, as the server offers it.
    std::string setupProgram(const testpublisher::Publisher* signer) const
    {
        const QString copy = scratch::programFolder().filePath("offered.exe");
        QFile::remove(copy);
        QFile::copy(QStringLiteral(SCRIPTED_CONVERTER), copy);
        if (signer)
            signer->sign(QFile::encodeName(copy).toStdString());
        QFile file(copy);
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }

    static loopback::Reply answerWith(const std::string& body)
    {
        loopback::Reply reply;
        reply.body = body;
        reply.contentType = "application/octet-stream";
        return reply;
    }

    static loopback::Reply failedAnswer()
    {
        loopback::Reply reply;
        reply.status = 404;
        reply.body = "<html>not found</html>";
        return reply;
    }

    template <typename T> T* child(UpdateW& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    loopback::Server server;
    testpublisher::Publisher publisher;
    testpublisher::Publisher stranger;
    QString argsFile;
};

TEST_F(UpdateDialogTest, AFailedCheckDoesNotClaimTheLatestVersion)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Reply failure;
    failure.status = 500;
    prepare(failure);
    UpdateW dialog(nullptr);
    auto* message = child<QLabel>(dialog, "label_3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() >= 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->text().contains("失败"); }, 5000))
        << message->text().toStdString();
    EXPECT_FALSE(message->text().contains("最新"));
    EXPECT_FALSE(child<QWidget>(dialog, "fupdate")->isVisibleTo(&dialog));

    const loopback::Request check = server.requests("/ver1/checkUpdate").at(0);
    EXPECT_EQ(check.method, "POST");
    EXPECT_EQ(check.header("Content-Type"), "application/raw");
    EXPECT_EQ(check.body.rfind("{\"software_name\":\"plotwise\",\"software_version\":\"", 0), 0u);
}

// The update check's answer is decoded from gzip within a bound: an offer whose text passes
// it is a failed check, and a small body that decodes to gigabytes is stopped early.
TEST_F(UpdateDialogTest, AnAnswerPastItsBoundIsAFailedCheck)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // Notes of 3 MB that hardly compress, so that nothing but the bound stands in the way.
    std::string notes;
    std::uint32_t state = 12345;
    while (notes.size() < 3 * 1024 * 1024) {
        state = state * 1103515245u + 12345u;
        notes.push_back(static_cast<char>('a' + (state >> 16) % 26));
    }
    loopback::Reply padded = offer();
    const std::string marker = R"("software_info":")";
    padded.body.insert(padded.body.find(marker) + marker.size(), notes);
    padded.body = loopback::gzipped(padded.body);
    padded.contentType = "application/octet-stream"; // a type that the server sends as it is
    padded.headers.emplace_back("Content-Encoding", "gzip");
    prepare(padded);
    {
        UpdateW dialog(nullptr);
        auto* message = child<QLabel>(dialog, "label_3");
        EXPECT_TRUE(QTest::qWaitFor([&] { return message->text().contains("失败"); }, 10000))
            << message->text().toStdString();
        EXPECT_FALSE(child<QWidget>(dialog, "fupdate")->isVisibleTo(&dialog));
    }

    loopback::Reply bomb;
    bomb.body = loopback::gzippedZeros(3 * 1024);
    bomb.contentType = "application/octet-stream";
    bomb.headers.emplace_back("Content-Encoding", "gzip");
    server.setReply("/ver1/checkUpdate", bomb);
    const long peakBefore = peakResidentKb();
    UpdateW dialog(nullptr);
    auto* message = child<QLabel>(dialog, "label_3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->text().contains("失败"); }, 20000))
        << message->text().toStdString();
    EXPECT_LT(peakResidentKb() - peakBefore, 256 * 1024);
}

TEST_F(UpdateDialogTest, NoNewerVersionSaysSo)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Reply latest;
    latest.body = R"({"code":0})";
    prepare(latest);
    UpdateW dialog(nullptr);
    auto* message = child<QLabel>(dialog, "label_3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->text() == "当前版本已是最新版本"; }, 5000));
}

TEST_F(UpdateDialogTest, ASignedUpdateIsStartedWithoutParameters)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare(offer());
    loopback::Reply program;
    program.body = setupProgram(&publisher);
    program.contentType = "application/octet-stream";
    server.setReply("/files/setup.exe", program);

    UpdateW dialog(nullptr);
    auto* info = child<QLabel>(dialog, "updateinfo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return info->text() == "发现新版本：V3.0.0.1"; }, 5000));
    EXPECT_TRUE(child<QWidget>(dialog, "fupdate")->isVisibleTo(&dialog));
    QTest::mouseClick(child<QPushButton>(dialog, "install"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(argsFile); }, 10000));
    QFile args(argsFile);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return args.size() >= 0 && args.open(QIODevice::ReadOnly); }));
    EXPECT_EQ(args.readAll(), QByteArray()); // the updater is started with no parameters
    EXPECT_EQ(child<QProgressBar>(dialog, "rate")->value(), 65);
    EXPECT_EQ(child<QLabel>(dialog, "rateno")->text(), "65%");
    EXPECT_EQ(child<QLabel>(dialog, "downloadinfo")->text(), "正在安装软件，请稍后...");
    EXPECT_TRUE(child<QPushButton>(dialog, "install")->isEnabled());
}

TEST_F(UpdateDialogTest, UnsignedAlteredAndForeignUpdatesAreDeletedAndNeverStarted)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare(offer());
    const std::string bySigner = setupProgram(&publisher);
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<std::size_t> corruptAt;
    };
    const Case cases[] = {
        {"unsigned", setupProgram(nullptr), {}},
        {"altered", bySigner, {bySigner.size() / 2}},
        {"signed by a stranger", setupProgram(&stranger), {}},
    };
    UpdateW dialog(nullptr);
    auto* info = child<QLabel>(dialog, "updateinfo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return info->text().endsWith("3.0.0.1"); }, 5000));
    auto* install = child<QPushButton>(dialog, "install");
    auto* message = child<QLabel>(dialog, "downloadinfo");
    for (const Case& c : cases) {
        loopback::Reply program;
        program.body = c.body;
        program.corruptAt = c.corruptAt;
        program.contentType = "application/octet-stream";
        server.setReply("/files/setup.exe", program);
        message->clear();
        QTest::mouseClick(install, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return message->text().contains("签名"); }, 10000))
            << c.what;
        EXPECT_FALSE(QFile::exists(UpdateW::setupProgramPath())) << c.what;
        EXPECT_TRUE(install->isEnabled()) << c.what;
    }
    QTest::qWait(300); // a started program would have recorded its arguments by now
    EXPECT_FALSE(QFile::exists(argsFile));
}

TEST_F(UpdateDialogTest, AnAddressThatIsNotAProgramIsRefusedSilently)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    loopback::Reply upper = offer();
    upper.body.replace(upper.body.find("setup.exe"), 9, "setup.EXE");
    prepare(upper);
    UpdateW dialog(nullptr);
    auto* info = child<QLabel>(dialog, "updateinfo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return info->text().endsWith("3.0.0.1"); }, 5000));
    QTest::mouseClick(child<QPushButton>(dialog, "install"), Qt::LeftButton);
    EXPECT_TRUE(child<QPushButton>(dialog, "install")->isEnabled());
    EXPECT_FALSE(child<QWidget>(dialog, "updaterate")->isVisibleTo(&dialog));
    EXPECT_EQ(server.requests("/files/setup.EXE").size(), 0u);
}

// Every text of the dialog fits, in each language, from the check to a failed or refused
// download.
TEST_F(UpdateDialogTest, EveryStateFitsInEveryLanguage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    plotwise::initArtwork();
    plotwise::installFonts();
    prepare(offer());
    for (int language : {1, 2, 3}) {
        scratch::writeProgramFile("config.ini",
                                  "[Install]\r\nProductName=Plotwise\r\nUrlName=plotwise\r\n"
                                  "[core]\r\nlang=" +
                                      QByteArray::number(language) + "\r\n");
        ASSERT_TRUE(plotwise::applyLanguage(language));
        UpdateW dialog(nullptr);
        dialog.show();
        const auto look = [&](const char* state) {
            QCoreApplication::processEvents();
            for (const QString& cut : textfit::cutTexts(dialog))
                ADD_FAILURE() << "language " << language << ", " << state << ": "
                              << cut.toStdString();
        };
        look("checking");
        auto* info = child<QLabel>(dialog, "updateinfo");
        ASSERT_TRUE(QTest::qWaitFor([&] { return info->text().endsWith("3.0.0.1"); }, 5000));
        look("offer");
        auto* message = child<QLabel>(dialog, "downloadinfo");
        const struct
        {
            const char* state;
            loopback::Reply reply;
        } downloads[] = {{"refused download", answerWith(setupProgram(nullptr))},
                         {"failed download", failedAnswer()}};
        for (const auto& download : downloads) {
            server.setReply("/files/setup.exe", download.reply);
            message->clear();
            QTest::mouseClick(child<QPushButton>(dialog, "install"), Qt::LeftButton);
            look("downloading");
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return child<QPushButton>(dialog, "install")->isEnabled(); }, 10000));
            look(download.state);
        }
    }
    plotwise::applyLanguage(1);
}

} // namespace
