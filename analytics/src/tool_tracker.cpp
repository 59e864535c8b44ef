// The event-reporting tool's tracker: the same kit, identity file and event log as the
// other builds, with the tool's smaller interface, vocabulary and identity keys.
#include <analytics/tool_tracker.h>

#include "edition.h"
#include "event_values.h"
#include "kit/kit.h"
#include "native_track_logger.h"
#include "raise.h"
#include "tracker_impl.h"

#include <platform/calendar.h>
#include <platform/pathtext.h>
#include <platform/profile.h>
#include <platform/screen.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace corvex::sensors::tool {

namespace {

using kit::PropertiesNode;

const EditionTraits& traits = toolEdition;

const char* const toolPaidPlatforms[] = {"Alipay", "WeChatPay", "PayPal",       "Tenpay",
                                         "CIECC",  "GooglePay", "ChinaUnionPay"};
const char* const taskResults[] = {"Success", "Cancelled", "Fail"};

class ToolTrackerImpl : public SensorsTracker
{
public:
    ToolTrackerImpl(const std::string& appName, const std::string& appVersion,
                    const std::string& appStore, const std::string& logPath,
                    const std::string& serverUrl)
        : m_appName(ensureUtf8(appName)), m_appVersion(ensureUtf8(appVersion)),
          m_appStore(ensureUtf8(appStore)), m_logPath(ensureUtf8(logPath)),
          m_serverUrl(ensureUtf8(serverUrl))
    {}

    ~ToolTrackerImpl() override
    {
        if (m_logger)
            m_logger->close();
        if (m_kit) {
            m_kit->flushAll();
            m_kit->shutdown();
        }
    }

    void init(bool strict)
    {
        m_strict = strict;
        if (m_appName.empty())
            CX_RAISE(trackerSource, "init", "appName is empty");
        if (m_appVersion.empty())
            CX_RAISE(trackerSource, "init", "appVersion is empty");
        if (m_appStore.empty())
            CX_RAISE(trackerSource, "init", "appStore is empty");

        const TrackerFiles files = chooseTrackerFiles(m_appName, traits);
        m_dataDir = files.dataDir;
        m_iniPath = platform::pathtext::fromUtf8(files.iniPath);
        if (m_serverUrl.empty())
            m_serverUrl = defaultCollectorUrl(strict);

        std::error_code error;
        if (std::filesystem::exists(m_iniPath, error)) {
            m_distinctId = read("DistinctId");
            m_userId = read("UserId");
            m_isLogined = read("isLogined") == "OK";
            m_url = read("URL");
        }
        if (m_url != m_serverUrl || m_distinctId.empty()) {
            // A new collector or no identity: logged out, with a new visitor id.
            m_userId.clear();
            m_isLogined = false;
            m_distinctId = newUuid();
            m_url = m_serverUrl;
            saveIdentity();
        }
        if (m_userId.empty())
            m_isLogined = false;

        if (m_logPath.empty())
            m_logPath = m_dataDir + m_appName + "_CXSLog.txt";
        m_logger = std::make_unique<NativeTrackLogger>(traits.logWaitsForLock);
        m_logger->open(m_logPath);

        kit::KitSettings settings;
        settings.stagingPath = m_dataDir + m_appName + "_CXSQueue.txt";
        settings.serverUrl = m_serverUrl;
        settings.distinctId = m_isLogined ? m_userId : m_distinctId;
        settings.isLoginId = m_isLogined;
        settings.maxRecords = traits.queueLimit;
        settings.libVersion = traits.kitVersion;
        settings.trackIdInRecords = traits.trackIdInRecords;
        settings.statusInFailureText = traits.statusInFailureText;
        m_kit = kit::Kit::create(settings);
        if (!m_kit)
            CX_RAISE(trackerSource, "init", "sensors_analytics::Sdk::Init is failed");

        std::string osNameText, osVersion;
        osName(traits.osTable, osNameText, osVersion);
        PropertiesNode supers;
        supers.setString("cx_app_id", m_appName);
        supers.setString("$app_version", m_appVersion);
        supers.setString("cx_app_store", m_appStore);
        supers.setString("cx_app_platform", "Windows");
        supers.setString("cx_track_type", "Client");
        supers.setString("cx_sdk", "WindowsCPP");
        supers.setString("$os", osNameText);
        supers.setString("$os_version", osVersion);
        const platform::screen::Size screen = platform::screen::primarySize();
        supers.setInteger("$screen_height", screen.height);
        supers.setInteger("$screen_width", screen.width);
        if (!m_userId.empty())
            supers.setString("cx_user_id", m_userId);
        m_kit->registerSuperProperties(supers);

        platform::profile::writeStrings(
            m_iniPath, "UninstallInfo",
            {{"AppStore", m_appStore}, {"AppName", m_appName}, {"AppVersion", m_appVersion}});
    }

    void trackActivity(const CxContextProperties& context) override
    {
        if (m_kit)
            m_kit->trackInstallation("CxEventActivity", {});
        PropertiesNode profile;
        applyContext(profile, context, ToolEvent::Activity);
        setText(profile, "cx_app_store", m_appStore);
        setText(profile, "cx_app_id", m_appName);
        setText(profile, "$app_version", m_appVersion);
        profile.setString("$ios_install_source", "android_id=123##imei=1234##mac=123");
        std::string osNameText, osVersion;
        osName(traits.osTable, osNameText, osVersion);
        profile.setString("$os", osNameText);
        profile.setString("$os_version", osVersion);
        profile.setUncheckedString("$first_visit_time", firstVisitText());
        if (m_kit)
            m_kit->profileSetOnce(profile);
        finish(0, profile);
    }

    void trackLaunch(const CxContextProperties& context) override
    {
        PropertiesNode set;
        send("CxEventLaunch", set, context, ToolEvent::Launch, 1);
    }

    void trackLogin(const std::string& userId, const CxContextProperties& context) override
    {
        if (userId.empty())
            CX_RAISE(trackerSource, "trackLogin", "userId is empty");
        PropertiesNode set;
        set.setString("cx_user_id", ensureUtf8(userId));
        applyContext(set, context, ToolEvent::Login);
        if (m_kit)
            m_kit->track("CxEventLogin", set);
        if (!m_isLogined || m_userId != userId) {
            if (m_kit)
                m_kit->login(userId);
            m_isLogined = true;
        }
        m_userId = userId;
        m_distinctId = userId;
        saveIdentity();
        if (m_kit) {
            PropertiesNode supers;
            supers.setString("cx_user_id", userId);
            m_kit->registerSuperProperties(supers);
        }
        finish(2, set);
    }

    void trackTask(const std::string& name, float elapsed, int result,
                   const CxContextProperties& context) override
    {
        if (name.empty())
            CX_RAISE(trackerSource, "trackTask", "taskName is empty");
        PropertiesNode set;
        set.setString("cx_task_name", ensureUtf8(name));
        if (elapsed > 0)
            set.setNumber("cx_task_elapsed", elapsed);
        if (const char* text = textOf(taskResults, result))
            set.setString("cx_task_result", text);
        send("CxEventTask", set, context, ToolEvent::Task, 7);
    }

    void trackOrder(const std::string& orderId, const CxContextProperties& context) override
    {
        PropertiesNode set;
        setText(set, "cx_order_id", orderId);
        send("CxEventOrder", set, context, ToolEvent::Order, 9);
    }

    void trackPayment(const std::string& orderId, int platform, int currency, float amount,
                      const std::string& suitId, bool success,
                      const CxContextProperties& context) override
    {
        const char* platformText = textOf(toolPaidPlatforms, platform);
        if (!platformText)
            CX_RAISE(trackerSource, "trackPayment",
                     "cxPaidPlatform = " + std::to_string(platform) + " is invalid");
        const char* currencyText = textOf(currencies, currency);
        if (!currencyText)
            CX_RAISE(trackerSource, "trackPayment",
                     "cxCurrency = " + std::to_string(currency) + " is invalid");
        if (amount < 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%f", static_cast<double>(amount));
            CX_RAISE(trackerSource, "trackPayment",
                     std::string("paidAmount = ") + text + " is invalid");
        }
        PropertiesNode set;
        setText(set, "cx_order_id", orderId);
        set.setString("cx_paid_platform", platformText);
        set.setString("cx_currency", currencyText);
        set.setNumber("cx_paid_amount", amount);
        setText(set, "cx_suit_id", suitId);
        set.setString("cx_result", success ? "Success" : "Fail");
        send("CxEventPayment", set, context, ToolEvent::Payment, 10);
    }

    void trackUninstall(const std::string& reason, const CxContextProperties& context) override
    {
        PropertiesNode set;
        setText(set, "cx_uninstall_reason", reason);
        send("CxEventUninstall", set, context, ToolEvent::Uninstall, 11);
    }

    void trackCrash(const std::string& reason) override
    {
        PropertiesNode set;
        setText(set, "app_crashed_reason", reason);
        if (m_strict && m_logger)
            m_logger->tryWrite(now(), NativeTrackLogger::label(13), set.toJson());
        if (m_kit)
            m_kit->trackAndSecure("AppCrashed", set, std::chrono::milliseconds(3500));
    }

    void trackUpdate(int operation, float elapsed, int result,
                     const CxContextProperties& context) override
    {
        const char* op = textOf(updateOps, operation);
        if (!op)
            CX_RAISE(trackerSource, "toString",
                     "Unknown CxUpdateOp [" + std::to_string(operation) + "]!");
        PropertiesNode set;
        set.setString("cx_update_op", op);
        if (operation == 0 || operation == 2 || operation == 4) {
            const char* resultText = textOf(updateResults, result);
            if (!resultText)
                CX_RAISE(trackerSource, "toString",
                         "Unknown CxUpdateResult [" + std::to_string(result) + "]!");
            set.setString("cx_update_result", resultText);
        }
        if (operation == 2 || operation == 4)
            set.setNumber("cx_elapsed", elapsed);
        send("CxEventUpdate", set, context, ToolEvent::Update, 12);
    }

private:
    std::string read(const char* key) const
    {
        auto value = platform::profile::readString(m_iniPath, "Base", key);
        return value ? *value : std::string();
    }

    void saveIdentity()
    {
        // One rewrite, so that a killed run leaves the old identity or the new one whole.
        platform::profile::writeStrings(m_iniPath, "Base",
                                        {{"DistinctId", m_distinctId},
                                         {"UserId", m_userId},
                                         {"URL", m_url},
                                         {"isLogined", m_isLogined ? "OK" : "NG"}});
    }

    static void applyContext(PropertiesNode& set, const CxContextProperties& context,
                             ToolEvent kind)
    {
        corvex::sensors::applyContext(set, context, static_cast<CxEvent>(kind), traits);
    }

    static std::string now()
    {
        using namespace std::chrono;
        return kit::formatLocalTime(
            duration_cast<seconds>(system_clock::now().time_since_epoch()).count(), 0);
    }

    static std::string firstVisitText()
    {
        using namespace std::chrono;
        const std::tm local = platform::calendar::localTime(
            duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
        char text[40];
        std::snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
        return text;
    }

    // Sends the event with the context properties of its kind, then finishes it.
    void send(const char* event, PropertiesNode& set, const CxContextProperties& context,
              ToolEvent kind, int labelIndex)
    {
        applyContext(set, context, kind);
        if (m_kit)
            m_kit->track(event, set);
        finish(labelIndex, set);
    }

    // Logs the event in strict mode and uploads the whole queue.
    void finish(int labelIndex, const PropertiesNode& set)
    {
        if (m_strict && m_logger)
            m_logger->write(now(), NativeTrackLogger::label(labelIndex), set.toJson());
        if (m_kit)
            m_kit->flushAll();
    }

    std::string m_appName;
    std::string m_appVersion;
    std::string m_appStore;
    std::string m_logPath;
    std::string m_serverUrl;
    std::string m_dataDir;
    std::filesystem::path m_iniPath;
    std::string m_distinctId;
    std::string m_userId;
    std::string m_url;
    bool m_isLogined = false;
    bool m_strict = false;
    std::unique_ptr<NativeTrackLogger> m_logger;
    std::shared_ptr<kit::Kit> m_kit;
};

// Release mode: every exception is swallowed without a word.
class ToolTrackerWrapper : public SensorsTracker
{
public:
    explicit ToolTrackerWrapper(std::unique_ptr<SensorsTracker> tracker)
        : m_tracker(std::move(tracker))
    {}

    void trackActivity(const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackActivity(c); });
    }
    void trackLaunch(const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackLaunch(c); });
    }
    void trackLogin(const std::string& userId, const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackLogin(userId, c); });
    }
    void trackTask(const std::string& name, float elapsed, int result,
                   const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackTask(name, elapsed, result, c); });
    }
    void trackOrder(const std::string& orderId, const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackOrder(orderId, c); });
    }
    void trackPayment(const std::string& orderId, int platform, int currency, float amount,
                      const std::string& suitId, bool success,
                      const CxContextProperties& c) override
    {
        guard([&] {
            m_tracker->trackPayment(orderId, platform, currency, amount, suitId, success, c);
        });
    }
    void trackUninstall(const std::string& reason, const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackUninstall(reason, c); });
    }
    void trackCrash(const std::string& reason) override
    {
        guard([&] { m_tracker->trackCrash(reason); });
    }
    void trackUpdate(int operation, float elapsed, int result,
                     const CxContextProperties& c) override
    {
        guard([&] { m_tracker->trackUpdate(operation, elapsed, result, c); });
    }

private:
    template <typename Call> void guard(Call call)
    {
        try {
            call();
        } catch (...) {
        }
    }

    std::unique_ptr<SensorsTracker> m_tracker;
};

std::unique_ptr<SensorsTracker>& slot()
{
    static std::unique_ptr<SensorsTracker> instance;
    return instance;
}

} // namespace

void SensorsTracker::createInstance(const std::string& appName, const std::string& appVersion,
                                    const std::string& appStore, const std::string& logPath,
                                    bool strict, const std::string& serverUrl)
{
    auto tracker =
        std::make_unique<ToolTrackerImpl>(appName, appVersion, appStore, logPath, serverUrl);
    if (strict) {
        tracker->init(true);
        slot() = std::move(tracker);
        return;
    }
    try {
        tracker->init(false);
    } catch (...) {
    }
    slot() = std::make_unique<ToolTrackerWrapper>(std::move(tracker));
}

SensorsTracker* SensorsTracker::getInstance()
{
    return slot().get();
}

void SensorsTracker::destroyInstance()
{
    std::unique_ptr<SensorsTracker> ending = std::move(slot());
}

} // namespace corvex::sensors::tool
