// The ad-conversion report: once per installation, to both endpoints, against a loopback
// service.
#include <ocpc/ocpcreporter.h>

#include <loopback/server.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fstream>

namespace {

services::ServiceSettings settingsFor(const loopback::Server& server, const QTemporaryDir& dir)
{
    const std::string file = dir.filePath(QStringLiteral("services.ini")).toStdString();
    std::ofstream out(file);
    out << "[Hosts]\nads=" << server.baseUrl() << "\n";
    out.close();
    return services::ServiceSettings::fromFile(file);
}

class OcpcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "Qt's uninstrumented network thread looks racy to the thread sanitizer";
#endif
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path()); // "userID" lies in the current directory
    }
    void TearDown() override
    {
        if (!previous.isEmpty())
            QDir::setCurrent(previous);
    }

    QTemporaryDir dir;
    QString previous;
    loopback::Server server;
};

} // namespace

TEST_F(OcpcTest, FirstStartPostsToBothEndpointsOnce)
{
    const auto settings = settingsFor(server, dir);
    OcpcReporter reporter;
    EXPECT_FALSE(reporter.isReady());
    reporter.send(settings); // not ready: nothing
    EXPECT_EQ(server.requestCount(), 0u);

    reporter.setStartEvent();
    reporter.send(settings);
    EXPECT_FALSE(reporter.isReady());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/baidu/event");
    EXPECT_EQ(requests[1].path, "/360/event");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object();
    EXPECT_EQ(body.value("cx_user_id").toInt(), 12345678);
    EXPECT_EQ(body.value("price").toInt(), 0);
    EXPECT_EQ(body.value("cx_event_type").toInt(), 1);
    EXPECT_EQ(body.value("cx_app_platform").toInt(), 4);
    EXPECT_EQ(body.value("mac1").toString(), "00:00:00:00:00:00");
    EXPECT_EQ(body.value("cx_app_id").toString(), "Plotwise");
    EXPECT_EQ(body.value("corvex_uuid").toString().size(), 34);
    EXPECT_EQ(body.size(), 11);
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_TRUE(QFile::exists(QStringLiteral("userID")));
    EXPECT_EQ(QFile(QStringLiteral("userID")).size(), 0);

    // The next start finds the mark and posts nothing.
    OcpcReporter next;
    next.setStartEvent();
    next.send(settings);
    EXPECT_EQ(server.requestCount(), 2u);

    saveUserId(QStringLiteral("4242"));
    EXPECT_EQ(currentUserId(), 4242);
    QFile saved(QStringLiteral("userID"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "4242");
    saveUserId(QStringLiteral("12345678901"));
    EXPECT_EQ(currentUserId(), 0);
}

TEST_F(OcpcTest, SilentServiceCostsTwoSecondsPerPost)
{
    loopback::Reply silent;
    silent.delay = std::chrono::seconds(10);
    server.setReply("/baidu/event", silent);
    server.setReply("/360/event", silent);
    const auto settings = settingsFor(server, dir);
    OcpcReporter reporter;
    reporter.setStartEvent();
    QElapsedTimer timer;
    timer.start();
    reporter.send(settings);
    EXPECT_GE(timer.elapsed(), 3500); // coarse timers may end a little early
    // Without the time-out the two posts would wait out the silence, 20 s; a busy machine
    // may add some seconds to the 4.
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(OcpcValues, UuidAndVersionNames)
{
    const QString uuid = OcpcReporter::newUuid();
    EXPECT_EQ(uuid.size(), 34);
    EXPECT_TRUE(uuid.startsWith('{') && uuid.endsWith('}'));
    EXPECT_FALSE(uuid.contains('-'));
    EXPECT_EQ(OcpcReporter::osVersionText(6, 1), "7");
    EXPECT_EQ(OcpcReporter::osVersionText(6, 3), "8.1");
    EXPECT_EQ(OcpcReporter::osVersionText(10, 0), "10");
    EXPECT_EQ(OcpcReporter::osVersionText(7, 3), "11");
}
