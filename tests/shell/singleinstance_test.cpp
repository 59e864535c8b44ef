#include "shell/singleinstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Started with this variable by the tests below, the test binary only takes the lock named in
// it, reports that on its output and then dies at once or waits to be killed.
const bool ranAsLockHolder = [] {
    const QByteArray path = qgetenv("INSTANCE_LOCK_HOLDER");
    if (path.isEmpty())
        return false;
    static InstanceLock lock(QString::fromLocal8Bit(path));
    std::fputs(lock.isHeld() ? "held\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("INSTANCE_LOCK_DIE"))
        std::_Exit(0);
    for (;;)
        QThread::sleep(60);
}();

class InstanceLockTest : public ::testing::Test
{
protected:
    QString lockPath() const { return m_folder.filePath(QStringLiteral("Plotwise-test.lock")); }

    void startHolder(QProcess& holder, bool die)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("INSTANCE_LOCK_HOLDER"), lockPath());
        if (die)
            environment.insert(QStringLiteral("INSTANCE_LOCK_DIE"), QStringLiteral("1"));
        holder.setProcessEnvironment(environment);
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_list_tests")});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, 10000));
        ASSERT_EQ(holder.readLine(), QByteArray("held\n"));
    }

    QTemporaryDir m_folder;
};

TEST_F(InstanceLockTest, ASecondLockInTheSameFolderIsRefused)
{
    InstanceLock first(lockPath());
    EXPECT_TRUE(first.isHeld());
    InstanceLock second(lockPath());
    EXPECT_FALSE(second.isHeld());
}

TEST_F(InstanceLockTest, AKilledOwnerLeavesNothingBehind)
{
    QProcess holder;
    startHolder(holder, true);
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(lockPath()));
    InstanceLock next(lockPath());
    EXPECT_TRUE(next.isHeld());
}

TEST_F(InstanceLockTest, ALongRunningOwnerKeepsItsLock)
{
    QProcess holder;
    startHolder(holder, false);
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    file.close();

    InstanceLock second(lockPath());
    EXPECT_FALSE(second.isHeld());
    holder.kill();
    holder.waitForFinished();
}

} // namespace
