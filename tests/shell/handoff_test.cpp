#include "shell/handoff.h"

#include <QDir>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>

using namespace std::chrono_literals;

namespace {

// When started with this variable by the test of a killed instance, the test binary only
// creates the block and dies without cleaning up, as a killed instance does.
const bool createdBlockAndDied = [] {
    if (qEnvironmentVariableIsEmpty("HANDOFF_CREATE_AND_DIE"))
        return false;
    static QSharedMemory block(QString::fromLatin1(handoff::kBlockKey));
    std::_Exit(block.create(handoff::kBlockSize) ? 0 : 3);
}();

// Shared memory keys live in the temporary folder, so every test gets a folder of its own and
// cannot meet a running program or another test.
class HandoffBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        ASSERT_EQ(QDir::tempPath(), m_temp.path());
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTemp); }

    // What the first instance's hand-off thread does: an empty block of 1024 bytes.
    void createBlock()
    {
        // A block that a killed program left under the same system key (the key comes from a
        // file's inode, and a fresh temporary folder may reuse one) goes first, as at a start.
        handoff::discardStaleBlock();
        m_block.setKey(QString::fromLatin1(handoff::kBlockKey));
        ASSERT_TRUE(m_block.create(handoff::kBlockSize)) << m_block.errorString().toStdString();
        std::memset(m_block.data(), 0, handoff::kBlockSize);
    }
    QByteArray blockText()
    {
        m_block.lock();
        const QByteArray text(static_cast<const char*>(m_block.data()));
        m_block.unlock();
        return text;
    }
    void setBlockText(const QByteArray& text)
    {
        m_block.lock();
        std::memset(m_block.data(), 0, handoff::kBlockSize);
        std::memcpy(m_block.data(), text.constData(), static_cast<size_t>(text.size()));
        m_block.unlock();
    }

    QTemporaryDir m_temp;
    QByteArray m_oldTemp;
    QSharedMemory m_block;
};

TEST(HandoffText, TwoArgumentsMakeAJobWithAnAbsolutePath)
{
    const QByteArray cwd = QDir::toNativeSeparators(QDir::currentPath()).toLocal8Bit();
    const QByteArray odd = "/tmp/图 纸 \"q\" $(touch x) 'y'.dwg";
    struct Case
    {
        QList<QByteArray> arguments;
        QByteArray text;
    };
    const Case cases[] = {
        {{"2", "/plans/a.dwg"}, "2,/plans/a.dwg"},
        {{" +3x", "rel/b.dwg"}, "3," + cwd + "/rel/b.dwg"},
        {{"pdf", "c.pdf"}, "9"},
        {{"12", "d.dwg"}, "9"},
        {{"8", "e.dwg"}, "8," + cwd + "/e.dwg"},
        {{"4", odd}, "4," + odd},
        {{}, "9"},
        {{"2"}, "9"},
        {{"2", "/a.dwg", "extra"}, "9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handoff::jobText(c.arguments), c.text) << c.text.constData();
}

TEST(HandoffText, ParsesKindAndPath)
{
    handoff::Job job = handoff::parseJobText(QStringLiteral("2,/plans/图纸 a.dwg"));
    EXPECT_EQ(job.kind, 2);
    EXPECT_EQ(job.path, QStringLiteral("/plans/图纸 a.dwg"));

    EXPECT_EQ(handoff::parseJobText(QStringLiteral("9")).kind, 9);
    EXPECT_EQ(handoff::parseJobText(QStringLiteral("9,whatever")).kind, 9);
    EXPECT_EQ(handoff::parseJobText(QStringLiteral("x,/a.dwg")).kind, 0);
    EXPECT_TRUE(handoff::parseJobText(QStringLiteral("4")).path.isEmpty());
}

TEST_F(HandoffBlock, DeliversIntoAnEmptyBlock)
{
    createBlock();
    EXPECT_EQ(handoff::deliver("2,/plans/a.dwg", 1s), handoff::Delivery::Delivered);
    EXPECT_EQ(blockText(), QByteArray("2,/plans/a.dwg"));
}

TEST_F(HandoffBlock, RefusesATextThatLeavesNoRoomForItsEnd)
{
    createBlock();
    const QByteArray longest = "2," + QByteArray(handoff::kBlockSize - 3, 'a');
    EXPECT_EQ(handoff::deliver(longest + 'a', 1s), handoff::Delivery::TooLong);
    EXPECT_TRUE(blockText().isEmpty());
    EXPECT_EQ(handoff::deliver(longest, 1s), handoff::Delivery::Delivered);
    EXPECT_EQ(blockText(), longest);
}

TEST_F(HandoffBlock, GivesUpWhenNoInstanceKeepsABlock)
{
    EXPECT_EQ(handoff::deliver("9", 50ms), handoff::Delivery::NoFirstInstance);
}

TEST_F(HandoffBlock, NeverOverwritesAnUnreadText)
{
    createBlock();
    setBlockText("3,/first.dwg");
    EXPECT_EQ(handoff::deliver("2,/second.dwg", 100ms), handoff::Delivery::Busy);
    EXPECT_EQ(blockText(), QByteArray("3,/first.dwg"));
}

TEST_F(HandoffBlock, WaitsUntilTheReaderHasTakenThePreviousText)
{
    createBlock();
    setBlockText("3,/first.dwg");
    auto delivery =
        std::async(std::launch::async, [] { return handoff::deliver("2,/second.dwg", 10s); });
    EXPECT_EQ(delivery.wait_for(100ms), std::future_status::timeout);
    setBlockText(QByteArray());
    EXPECT_EQ(delivery.get(), handoff::Delivery::Delivered);
    EXPECT_EQ(blockText(), QByteArray("2,/second.dwg"));
}

TEST_F(HandoffBlock, WaitsForAFirstInstanceThatIsStillStarting)
{
    auto delivery = std::async(std::launch::async, [] { return handoff::deliver("9", 10s); });
    EXPECT_EQ(delivery.wait_for(100ms), std::future_status::timeout);
    createBlock();
    EXPECT_EQ(delivery.get(), handoff::Delivery::Delivered);
    EXPECT_EQ(blockText(), QByteArray("9"));
}

TEST_F(HandoffBlock, ABlockLeftByAKilledInstanceIsDiscarded)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HANDOFF_CREATE_AND_DIE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitCode(), 0);

    QSharedMemory fresh;
    fresh.setKey(QString::fromLatin1(handoff::kBlockKey));
    ASSERT_FALSE(fresh.create(handoff::kBlockSize))
        << "the dead owner's block should still be there";

    handoff::discardStaleBlock();
    EXPECT_TRUE(fresh.create(handoff::kBlockSize)) << fresh.errorString().toStdString();
}

} // namespace
