// The panels' click reports travel the real road: the tracker facade hands them to a
// tracker in strict mode, which writes every event to its log. No collector is configured,
// so nothing leaves the machine; the reports are read back from the log.
#include "panel_fixture.h"

#include "analytics/track_logger.h"
#include "analytics/tracker.h"
#include "context/tracker.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

namespace {

using corvex::sensors::SensorsTracker;

class StrictTrackerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The tracker keeps its identity under the user's data folder: a scratch one.
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        corvex::sensors::CxTrackerConfig config;
        config.appName = "Plotwise";
        config.appVersion = "2.7.3.36";
        config.appStore = "test";
        config.logFilePath = m_home.filePath("events.log").toStdString();
        SensorsTracker::createInstance(config, true);
        ASSERT_NE(SensorsTracker::getInstance(), nullptr);
        ASSERT_NE(SensorsTracker::getInstance()->logger(), nullptr);
        setCurrentFunction("CAD转图片");
    }

    void TearDown() override { SensorsTracker::destroyInstance(); }

private:
    QTemporaryDir m_home;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new StrictTrackerEnvironment);

} // namespace

paneltest::ReportList paneltest::takeReports()
{
    corvex::sensors::TrackLogger* logger = SensorsTracker::getInstance()->logger();
    std::vector<corvex::sensors::TrackLogRecord> records;
    logger->read(records, 0, 100000);
    logger->clear();
    ReportList reports;
    for (const auto& record : records) {
        const QJsonObject properties =
            QJsonDocument::fromJson(QByteArray::fromStdString(record.properties)).object();
        if (!properties.contains("cx_click_type"))
            continue;
        EXPECT_EQ(properties.value("cx_title").toString().toStdString(), currentFunction());
        EXPECT_FALSE(properties.contains("cx_module"));
        reports.append(
            {properties.value("cx_name").toString(), properties.value("cx_aname").toString()});
    }
    return reports;
}
