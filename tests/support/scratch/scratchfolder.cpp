#include "scratch/scratchfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace scratch {

namespace {

constexpr char kScratchVariable[] = "PLOTWISE_TEST_SCRATCH";

} // namespace

bool active()
{
    return !qEnvironmentVariableIsEmpty(kScratchVariable);
}

QDir programFolder()
{
    return QDir(QCoreApplication::applicationDirPath());
}

void writeProgramFile(const QString& name, const QByteArray& bytes)
{
    QFile file(programFolder().filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    file.write(bytes);
}

void rerunCurrentTest()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                       QString::fromUtf8(test->name()));

    // Beside the test binary, so that a hard link can reach it.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/scratch-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    const QString binary =
        dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    std::error_code error;
    std::filesystem::create_hard_link(QCoreApplication::applicationFilePath().toStdString(),
                                      binary.toStdString(), error);
    if (error) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), binary));
    }
    for (const char* sub : {"home", "tmp"})
        ASSERT_TRUE(dir.mkpath(QString::fromLatin1(sub)));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kScratchVariable), dir.path());
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    for (const char* xdg :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(xdg));

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setWorkingDirectory(dir.path());
    run.start(binary, {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(run.waitForStarted());
    const bool finished = run.waitForFinished(100000);
    const QByteArray output = run.readAll();
    ASSERT_TRUE(finished) << "timed out:\n" << output.constData();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(run.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace scratch
