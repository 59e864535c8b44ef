// Jobs handed over by second instances: each writes its job into the hand-off block and the
// job thread of the first instance raises it, so that every one becomes a row.
#include "jobs_fixture.h"

#include "jobs/filelistwindow.h"
#include "runner/jobstatusthread.h"
#include "shell/handoff.h"

#include "scratch/scratchfolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr char kJobVariable[] = "HANDOFF_TEST_JOB";

} // namespace

// The second instance: hands over the job named in the environment.
TEST(HandOffWriter, Deliver)
{
    if (qEnvironmentVariableIsEmpty(kJobVariable))
        GTEST_SKIP() << "run by the hand-off test only";
    const QByteArray job = qgetenv(kJobVariable);
    const int comma = job.indexOf(',');
    const QByteArray text = handoff::jobText({job.left(comma), job.mid(comma + 1)});
    EXPECT_EQ(handoff::deliver(text, std::chrono::seconds(20)), handoff::Delivery::Delivered);
}

TEST(HandOff, TwentySimultaneousSecondInstancesGiveTwentyRows)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    QWidget window;
    filelistwindow list(8, &window);
    JobStatusThread handOff;
    handOff.setMode(9);
    QObject::connect(&handOff, &JobStatusThread::RecvJob, &list, [&](const QString& text) {
        const handoff::Job job = handoff::parseJobText(text);
        if (job.kind == list.conversionKind())
            list.addJobFiles({job.path});
    });
    handOff.start();
    handOff.setActive(1);

    std::vector<std::unique_ptr<QProcess>> instances;
    for (int i = 0; i < 20; ++i) {
        const QString source = fixture::writeSource(QString("in/图纸 %1 \"q\" $(x).dwg").arg(i));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kJobVariable, "8," + source);
        auto instance = std::make_unique<QProcess>();
        instance->setProcessEnvironment(environment);
        instance->setProcessChannelMode(QProcess::MergedChannels);
        instance->start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=HandOffWriter.Deliver"});
        instances.push_back(std::move(instance));
    }
    for (auto& instance : instances) {
        ASSERT_TRUE(instance->waitForFinished(30000));
        EXPECT_EQ(instance->exitCode(), 0) << instance->readAll().constData();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == 20; }, 5000)) << list.rowCount();
    for (int i = 0; i < 20; ++i) {
        const QString source = fixture::program(QString("in/图纸 %1 \"q\" $(x).dwg").arg(i));
        EXPECT_TRUE(list.containsFile(source)) << i;
    }
}
