#pragma once
// The small tracker interface of the event-reporting tool: texts in, no records, no
// background thread; every operation uploads what is queued before it returns.

#include <analytics/context_properties.h>
#include <analytics/exception.h>

#include <string>

namespace corvex::sensors::tool {

// The tool's event kinds; its context objects are always empty.
enum class ToolEvent : std::uint32_t
{
    Activity = 0,
    Launch = 1,
    Login = 2,
    Task = 3,
    Order = 4,
    Payment = 5,
    Uninstall = 6,
    Crash = 7,
    Update = 8,
};

// Paid platforms of the tool's table (it lacks three of the main program's).
enum ToolPaidPlatform : std::int32_t
{
    ToolAlipay,
    ToolWeChatPay,
    ToolPayPal,
    ToolTenpay,
    ToolCIECC,
    ToolGooglePay,
    ToolChinaUnionPay
};

class SensorsTracker
{
public:
    virtual ~SensorsTracker() = default;

    virtual void trackActivity(const CxContextProperties& context = {}) = 0;
    virtual void trackLaunch(const CxContextProperties& context = {}) = 0;
    virtual void trackLogin(const std::string& userId, const CxContextProperties& context = {}) = 0;
    virtual void trackTask(const std::string& name, float elapsed, int result,
                           const CxContextProperties& context = {}) = 0;
    virtual void trackOrder(const std::string& orderId,
                            const CxContextProperties& context = {}) = 0;
    virtual void trackPayment(const std::string& orderId, int platform, int currency, float amount,
                              const std::string& suitId, bool success,
                              const CxContextProperties& context = {}) = 0;
    virtual void trackUninstall(const std::string& reason,
                                const CxContextProperties& context = {}) = 0;
    virtual void trackCrash(const std::string& reason) = 0;
    virtual void trackUpdate(int operation, float elapsed, int result,
                             const CxContextProperties& context = {}) = 0;

    // Empty log path and collector URL select the defaults. Strict mode lets every
    // CxException through; release mode swallows them silently.
    static void createInstance(const std::string& appName, const std::string& appVersion,
                               const std::string& appStore, const std::string& logPath, bool strict,
                               const std::string& serverUrl);
    static SensorsTracker* getInstance();
    static void destroyInstance();
};

} // namespace corvex::sensors::tool
