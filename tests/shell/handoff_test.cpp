#include "shell/handoff.h"
#include "shell/singleinstance.h"

#include "platform/sharedblock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// When started with this variable by the test of a killed instance, the test binary only
// creates the block and dies without cleaning up, as a killed instance does.
const bool createdBlockAndDied = [] {
    if (qEnvironmentVariableIsEmpty("HANDOFF_CREATE_AND_DIE"))
        return false;
    static platform::SharedBlock block;
    std::string error;
    std::_Exit(block.open(handoff::kBlockKey, handoff::kBlockSize,
                          platform::SharedBlock::Open::Create,
                          error) == platform::SharedBlock::Result::Opened
                   ? 0
                   : 3);
}();

// The block lives in the user's private runtime folder, so every test gets one of its own and
// cannot meet a running program or another test.
class HandoffBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override
    {
        m_block.close();
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Where the block's file lies.
    QString blockFile() const
    {
        return m_runtime.filePath(QStringLiteral("plotwise/") + handoff::kBlockKey);
    }

    // What the first instance's hand-off thread does: an empty block of 1024 bytes.
    void createBlock()
    {
        std::string error;
        ASSERT_EQ(m_block.open(handoff::kBlockKey, handoff::kBlockSize,
                               platform::SharedBlock::Open::Create, error),
                  platform::SharedBlock::Result::Opened)
            << error;
    }
    QByteArray blockText()
    {
        m_block.lock();
        const QByteArray text(m_block.data());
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

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
    platform::SharedBlock m_block;
};

TEST(HandoffText, TwoArgumentsMakeAJobWithAnAbsolutePath)
{
    const QByteArray cwd = QDir::currentPath().toLocal8Bit();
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

    // Whatever the system, the path is kept with "/"; on Windows a backslash becomes one.
    EXPECT_EQ(handoff::parseJobText(QDir::toNativeSeparators(QStringLiteral("2,/p/a.dwg"))).path,
              QStringLiteral("/p/a.dwg"));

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
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitCode(), 0);
    ASSERT_TRUE(QFile::exists(blockFile())) << "the dead owner's block should still be there";

    // Its lock died with it: a writer would take the dead block for a live one.
    handoff::discardStaleBlock();
    EXPECT_EQ(handoff::deliver("9", 50ms), handoff::Delivery::NoFirstInstance);
}

TEST_F(HandoffBlock, ABlockThatIsNotTheUsersOwnIsNeverUsed)
{
    // Another user's block: made before us, open to everyone, through a link, or owned by
    // someone else (the last only where the test may give files away).
    enum class Foreign
    {
        OpenToOthers,
        Link,
        OtherOwner,
    };
    for (const Foreign foreign : {Foreign::OpenToOthers, Foreign::Link, Foreign::OtherOwner}) {
        SCOPED_TRACE(static_cast<int>(foreign));
        if (foreign == Foreign::OtherOwner && ::geteuid() != 0)
            continue;
        QFile::remove(blockFile());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blockFile()).path()));
        const QString planted = m_runtime.filePath(QStringLiteral("planted"));
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(handoff::kBlockSize));
        file.close();
        const std::string plantedPath = planted.toStdString();
        const std::string blockPath = blockFile().toStdString();
        if (foreign == Foreign::Link) {
            ASSERT_EQ(::symlink(plantedPath.c_str(), blockPath.c_str()), 0);
        } else {
            ASSERT_EQ(::rename(plantedPath.c_str(), blockPath.c_str()), 0);
            if (foreign == Foreign::OpenToOthers)
                ASSERT_EQ(::chmod(blockPath.c_str(), 0666), 0);
            else
                ASSERT_EQ(::chown(blockPath.c_str(), 65534, 65534), 0);
        }

        // A second instance hands nothing over and says so.
        EXPECT_EQ(handoff::deliver("2,/plans/secret.dwg", 1s), handoff::Delivery::Refused);
        // Nor does a first instance read from it or take it over.
        platform::SharedBlock block;
        std::string error;
        EXPECT_EQ(block.open(handoff::kBlockKey, handoff::kBlockSize,
                             platform::SharedBlock::Open::Create, error),
                  platform::SharedBlock::Result::Refused);
        QFile written(foreign == Foreign::Link ? planted : blockFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray(handoff::kBlockSize, '\0'));
        QFile::remove(planted);
    }
}

TEST_F(HandoffBlock, ARuntimeFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const QString folder = QFileInfo(blockFile()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 65534, 65534), 0);
    EXPECT_EQ(handoff::deliver("9", 1s), handoff::Delivery::Refused);
    const InstanceLock lock;
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.error().isEmpty());
}

} // namespace
