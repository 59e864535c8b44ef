#include "dialogs/verifieddownload.h"

#include "loopback/server.h"
#include "publisher/publisher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Outcome = DownloadResult::Outcome;

std::string signedBytes(const std::string& content, const testpublisher::Publisher& by,
                        const QString& scratch)
{
    QFile file(scratch);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.close();
    by.sign(QFile::encodeName(scratch).toStdString());
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

loopback::Reply answer(int status, std::string body)
{
    loopback::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "application/octet-stream";
    return reply;
}

class VerifiedDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<DownloadResult>();
        folder = dir.path().toStdString();
        publisher = testpublisher::make(folder, "publisher");
        stranger = testpublisher::make(folder, "stranger");
        content = std::string(300000, '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(i * 7 % 251);
        signedByPublisher = signedBytes(content, publisher, dir.filePath("s1"));
        signedByStranger = signedBytes(content, stranger, dir.filePath("s2"));
        target = dir.filePath("setup.exe");
    }

    DownloadResult fetch(VerifiedDownload& download, const std::string& path,
                         QList<int>* percents = nullptr)
    {
        QSignalSpy done(&download, &VerifiedDownload::finished);
        QSignalSpy progress(&download, &VerifiedDownload::progress);
        download.start(QUrl(QString::fromStdString(server.url(path))), target);
        EXPECT_TRUE(done.wait(10000));
        if (percents) {
            for (const auto& arguments : progress)
                percents->append(arguments.at(0).toInt());
        }
        return done.isEmpty() ? DownloadResult{} : done.first().at(0).value<DownloadResult>();
    }

    QByteArray targetBytes() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::filesystem::path folder;
    testpublisher::Publisher publisher;
    testpublisher::Publisher stranger;
    std::string content;
    std::string signedByPublisher;
    std::string signedByStranger;
    QString target;
    loopback::Server server;
};

TEST_F(VerifiedDownloadTest, ASignedFileArrivesWithoutItsTrailerAndProgressFollowsTheLength)
{
    server.setReply("/setup.exe", answer(200, signedByPublisher));
    VerifiedDownload download({publisher.certificate});
    QList<int> percents;
    const DownloadResult result = fetch(download, "/setup.exe", &percents);
    EXPECT_EQ(result.outcome, Outcome::Verified);
    EXPECT_EQ(result.verdict, platform::trust::Verdict::Trusted);
    EXPECT_EQ(targetBytes(), QByteArray::fromStdString(content));
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    // A second attempt starts again from 0.
    percents.clear();
    fetch(download, "/setup.exe", &percents);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.first(), 0);
}

TEST_F(VerifiedDownloadTest, FailuresLeaveNoFileAndNeverTheBodyOfAnotherAnswer)
{
    loopback::Reply redirect;
    redirect.redirectTo = "https://elsewhere.example/setup.exe";
    redirect.body = "<html>moved</html>";
    loopback::Reply cut = answer(200, signedByPublisher);
    cut.cutAfter = 100000;
    loopback::Reply corrupted = answer(200, signedByPublisher);
    corrupted.corruptAt = {5000};

    struct Case
    {
        const char* path;
        loopback::Reply reply;
        Outcome outcome;
    };
    const Case cases[] = {
        {"/moved.exe", redirect, Outcome::Redirected},
        {"/missing.exe", answer(404, "<html>not found</html>"), Outcome::HttpFailed},
        {"/error.exe", answer(500, signedByPublisher), Outcome::HttpFailed},
        {"/cut.exe", cut, Outcome::NetworkFailed},
        {"/unsigned.exe", answer(200, content), Outcome::Rejected},
        {"/empty.exe", answer(200, ""), Outcome::Rejected},
        {"/stranger.exe", answer(200, signedByStranger), Outcome::Rejected},
        {"/altered.exe", corrupted, Outcome::Rejected},
    };
    VerifiedDownload download({publisher.certificate});
    for (const Case& c : cases) {
        server.setReply(c.path, c.reply);
        QFile::copy(dir.filePath("s1"), target); // an earlier file is never kept
        QList<int> percents;
        const DownloadResult result = fetch(download, c.path, &percents);
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_FALSE(QFile::exists(target)) << c.path;
        // The page of a redirect or an error is no part of the file.
        if (c.outcome == Outcome::Redirected || c.outcome == Outcome::HttpFailed) {
            EXPECT_EQ(*std::max_element(percents.begin(), percents.end()), 0) << c.path;
        }
    }
    EXPECT_EQ(fetch(download, "/moved.exe").location, "https://elsewhere.example/setup.exe");
    EXPECT_EQ(fetch(download, "/missing.exe").httpStatus, 404);
}

TEST_F(VerifiedDownloadTest, AFileThatCannotBeWrittenFailsTheDownload)
{
    server.setReply("/setup.exe", answer(200, signedByPublisher));
    VerifiedDownload download({publisher.certificate});
    target = dir.filePath("no-such-folder/setup.exe");
    EXPECT_EQ(fetch(download, "/setup.exe").outcome, Outcome::WriteFailed);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(VerifiedDownloadTest, NoConfiguredPublisherTrustsNothing)
{
    server.setReply("/setup.exe", answer(200, signedByPublisher));
    VerifiedDownload download(std::vector<std::filesystem::path>{});
    const DownloadResult result = fetch(download, "/setup.exe");
    EXPECT_EQ(result.outcome, Outcome::Rejected);
    EXPECT_EQ(result.verdict, platform::trust::Verdict::NoPublishers);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(DownloadProgress, StaysWithinTheAnnouncedLength)
{
    EXPECT_EQ(VerifiedDownload::percentOf(0, 1000), 0);
    EXPECT_EQ(VerifiedDownload::percentOf(734, 1000), 73);
    EXPECT_EQ(VerifiedDownload::percentOf(1000, 1000), 100);
    EXPECT_EQ(VerifiedDownload::percentOf(5000, 1000), 100);
    EXPECT_EQ(VerifiedDownload::percentOf(150000000, -1), 0);
    EXPECT_EQ(VerifiedDownload::percentOf(4000000000LL, 8000000000LL), 50);
}

} // namespace
