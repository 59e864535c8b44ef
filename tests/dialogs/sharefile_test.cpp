#include "dialogs/sharefile.h"

#include "loopback/gzipbody.h"
#include "loopback/server.h"
#include "scratch/scratchfolder.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <mutex>

#include <sys/resource.h>

namespace {

TEST(ShareQuery, KeysInTheServiceOrderWithEveryValuePercentEncoded)
{
    ShareChunkQuery first;
    first.accountName = QStringLiteral("+86 138&x=1");
    first.fileName = shareFileName(QStringLiteral("D:/out/a#b&c=d+e.dwg"));
    first.chunks = 3;
    EXPECT_EQ(first.fileName, "a_b_c_d_e.dwg");
    EXPECT_EQ(shareFileName(QStringLiteral("plain?.dwg")), "plain_.dwg");
    EXPECT_EQ(shareChunkUrl(QStringLiteral("https://share.example"), first).toEncoded(),
              "https://share.example/api/shareCAD?sharehours=72&softname=plotwise&softversion=1.0"
              "&sharetag=&chunk=0&phoneemail=%2B86%20138%26x%3D1&filename=a_b_c_d_e.dwg&chunks=3");

    ShareChunkQuery later = first;
    later.accountName.clear();
    later.chunk = 1;
    later.uploadTime = QStringLiteral("2024-01-01 10:00");
    later.shareTag = QStringLiteral("t&g");
    EXPECT_EQ(shareChunkUrl(QStringLiteral("https://share.example"), later).toEncoded(),
              "https://share.example/api/shareCAD?sharehours=72&softname=plotwise&softversion=1.0"
              "&phoneemail=&filename=a_b_c_d_e.dwg&chunk=1&chunks=3"
              "&uplodatime=2024-01-01%2010%3A00&sharetag=t%26g");
}

TEST(ShareQrImage, SavedAsPngUnlessTheChosenNameHasAnExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Desktop/x7k2", "/home/u/Desktop/x7k2.png"},
        {"/home/u/my.dir/x7k2", "/home/u/my.dir/x7k2.png"},
        {"/home/u/Desktop/qr.png", "/home/u/Desktop/qr.png"},
        {"/home/u/Desktop/qr.jpg", "/home/u/Desktop/qr.jpg"},
        {"", ""},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(qrImageFileName(QString::fromUtf8(chosen)), QString::fromUtf8(saved)) << chosen;
}

TEST(ShareChunks, ThreeMegabytesMakeOneChunkAndOneByteMoreMakesTwo)
{
    const int size = ShareFile::kChunkSize;
    EXPECT_EQ(cutIntoChunks(QByteArray(size, 'a'), size).size(), 1);
    const QList<QByteArray> two = cutIntoChunks(QByteArray(size + 1, 'a'), size);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(1).size(), 1);
    EXPECT_TRUE(cutIntoChunks(QByteArray(), size).isEmpty());
}

// A share service that puts the chunks of each upload together again.
struct ShareService
{
    std::mutex mutex;
    std::map<std::string, std::string> assembled; // by share tag
    int uploads = 0;
    std::function<loopback::Reply(const loopback::Request&, int chunk, int chunks)> fault;
    std::string qrImage; // Base64 of the QR picture the service answers with, when set

    // The server's thread fills these: the test reads and sets them under the same lock.
    std::string assembledFor(const std::string& tag)
    {
        std::lock_guard lock(mutex);
        return assembled.at(tag);
    }
    int uploadCount()
    {
        std::lock_guard lock(mutex);
        return uploads;
    }
    void setFault(decltype(fault) newFault)
    {
        std::lock_guard lock(mutex);
        fault = std::move(newFault);
    }

    loopback::Reply handle(const loopback::Request& request)
    {
        std::lock_guard lock(mutex);
        const int chunk = std::stoi(request.param("chunk"));
        const int chunks = std::stoi(request.param("chunks"));
        if (fault) {
            loopback::Reply reply = fault(request, chunk, chunks);
            if (reply.status != 0)
                return reply;
        }
        std::string tag = request.param("sharetag");
        if (chunk == 0) {
            tag = "tag" + std::to_string(++uploads);
            assembled[tag].clear();
        } else if (request.param("uplodatime") != "time-" + tag) {
            return json(R"({"code":10020,"message":"bad upload time"})");
        }
        std::string& bytes = assembled[tag];
        if (bytes.size() != static_cast<std::size_t>(chunk) * ShareFile::kChunkSize)
            return json(R"({"code":10030,"message":"chunk out of order"})");
        bytes += request.body;
        if (chunk + 1 < chunks)
            return json(R"({"code":10010,"sharetag":")" + tag + R"(","uploadtime":"time-)" + tag +
                        R"("})");
        return json(R"({"code":10000,"url":"https://s.example/f/)" + tag +
                    R"(","getcode":"k3y9","qrcode":"data:image/png;base64,)" +
                    (qrImage.empty() ? qrPng() : qrImage) + "\"}");
    }

    static loopback::Reply json(std::string body)
    {
        loopback::Reply reply;
        reply.body = std::move(body);
        reply.contentType = "application/json";
        return reply;
    }

    static std::string qrPng()
    {
        QImage image(21, 21, QImage::Format_RGB32);
        image.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png.toBase64().toStdString();
    }
};

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class ShareDialogTest : public ::testing::Test
{
protected:
    // `servicePath`: a path that the share service's address carries before the request's.
    void prepare(const QByteArray& fileBytes, const std::string& servicePath = {})
    {
        scratch::writeProgramFile("config.ini", "[Install]\r\nProductName=Plotwise\r\n");
        scratch::writeProgramFile("convert.ini", "[login]\nusername=+86 138&1\n");
        scratch::writeProgramFile(
            "services.ini", QByteArray("[Hosts]\nshare=") +
                                QByteArray::fromStdString(server.baseUrl() + servicePath) + "\n");
        scratch::writeProgramFile("a#b.dwg", fileBytes);
        server.setHandler(servicePath + "/api/shareCAD", [this](const loopback::Request& request) {
            return service.handle(request);
        });
    }

    QString filePath() const { return scratch::programFolder().filePath("a#b.dwg"); }

    static bool failedPanelShown(ShareFile& dialog)
    {
        return dialog.findChild<QWidget*>("uploadbt")->isVisibleTo(&dialog) &&
               dialog.findChild<QWidget*>("errorinfolb")->isVisibleTo(&dialog) &&
               !dialog.findChild<QWidget*>("uploadfile")->isVisibleTo(&dialog);
    }
    static bool donePanelShown(ShareFile& dialog)
    {
        return dialog.findChild<QWidget*>("successframe")->isVisibleTo(&dialog);
    }

    static QByteArray content(int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 7) % 256);
        return bytes;
    }

    ShareService service;
    loopback::Server server;
};

TEST_F(ShareDialogTest, AThreeChunkUploadIsPutTogetherByteForByte)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QByteArray bytes = content(2 * ShareFile::kChunkSize + 12345);
    prepare(bytes);
    ShareFile dialog(filePath(), nullptr);
    // Megabytes through the loopback service: a loaded machine needs a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return donePanelShown(dialog); }, 45000));
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(service.assembledFor("tag1"), bytes.toStdString());
    const loopback::Request first = server.requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    EXPECT_EQ(first.param("phoneemail"), "+86 138&1");
    EXPECT_EQ(first.param("filename"), "a_b.dwg");
    EXPECT_EQ(first.param("chunks"), "3");
    EXPECT_EQ(server.requests().at(2).param("sharetag"), "tag1");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("filelink")->text(), "https://s.example/f/tag1");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("filekey")->text(), "k3y9");
    // The 21-pixel QR image fills the 120-pixel icon.
    const QIcon qr = dialog.findChild<QPushButton*>("imagecode")->icon();
    EXPECT_EQ(qr.actualSize(QSize(120, 120)), QSize(120, 120));
}

// A QR picture of 30000 x 30000 pixels in a reply of a megabyte is never decoded: the link
// and code are shown, the picture is not.
TEST_F(ShareDialogTest, AHugeQrPictureIsNotDecoded)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare(content(1000));
    service.qrImage =
        QByteArray::fromStdString(loopback::blackPng(30000, 30000)).toBase64().toStdString();
    const long peakBefore = peakResidentKb();
    ShareFile dialog(filePath(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return donePanelShown(dialog); }, 45000));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("filekey")->text(), "k3y9");
    EXPECT_TRUE(dialog.findChild<QPushButton*>("imagecode")->icon().isNull());
    EXPECT_LT(peakResidentKb() - peakBefore, 256 * 1024);
}

TEST_F(ShareDialogTest, AServiceBelowAPathOfItsOwnIsAnswered)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    prepare(content(1000), "/cad/share");
    ShareFile dialog(filePath(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return donePanelShown(dialog); }, 45000));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("filelink")->text(), "https://s.example/f/tag1");
}

TEST_F(ShareDialogTest, ACutInTheMiddleFailsAndARetryStartsOverFromTheFirstChunk)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const QByteArray bytes = content(2 * ShareFile::kChunkSize + 99);
    prepare(bytes);
    bool cut = false;
    service.setFault([&cut](const loopback::Request&, int chunk, int) {
        loopback::Reply reply;
        reply.status = 0; // no fault
        if (chunk == 1 && !cut) {
            cut = true;
            reply.status = 200;
            reply.body = std::string(100, ' ');
            reply.cutAfter = 10;
        }
        return reply;
    });
    ShareFile dialog(filePath(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failedPanelShown(dialog); }, 45000));
    QTest::mouseClick(dialog.findChild<QPushButton*>("uploadbt"), Qt::LeftButton);
    EXPECT_FALSE(failedPanelShown(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return donePanelShown(dialog); }, 45000));
    EXPECT_EQ(service.uploadCount(), 2);
    EXPECT_EQ(service.assembledFor("tag2"), bytes.toStdString());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u); // 0, 1 (cut), then 0, 1, 2
    EXPECT_EQ(requests.at(2).param("chunk"), "0");
    EXPECT_EQ(requests.at(2).param("sharetag"), "");
}

TEST_F(ShareDialogTest, FailuresShowTheFailedPanel)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    struct Case
    {
        const char* what;
        QByteArray file;
        std::string answer; // for every chunk; empty: the service's own
        int status;
    };
    const Case cases[] = {
        {"an empty file", QByteArray(), "", 200},
        {"10010 to the last chunk", content(10), R"({"code":10010,"sharetag":"x"})", 200},
        {"a reply that is not JSON", content(10), "<html>busy</html>", 200},
        {"another code", content(10), R"({"code":10040})", 200},
        {"10000 with status 201", content(10), R"({"code":10000})", 201},
    };
    for (const Case& c : cases) {
        prepare(c.file);
        service.setFault([&c](const loopback::Request&, int, int) {
            loopback::Reply reply = ShareService::json(c.answer);
            reply.status = c.answer.empty() ? 0 : c.status;
            return reply;
        });
        ShareFile dialog(filePath(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return failedPanelShown(dialog); }, 5000)) << c.what;
        EXPECT_FALSE(donePanelShown(dialog)) << c.what;
    }
    // A file that cannot be read at all.
    ShareFile missing(scratch::programFolder().filePath("missing.dwg"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return failedPanelShown(missing); }, 5000));
}

} // namespace
