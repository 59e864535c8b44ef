// The tracking operations of the main tracker: each builds its event's properties, sends the
// event and the profile records that go with it, logs it in strict mode and starts the upload.

#include "tracker_impl.h"

#include "event_values.h"
#include "raise.h"
#include "user_profile.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace corvex::sensors {

namespace {

using kit::PropertiesNode;

constexpr const char* deviceTemplate = "android_id=123##imei=1234##mac=123";

const char* const clickTypes[] = {"Button", "Banner", "Tutorial", "File", "Others"};
const char* const results[] = {"Success", "Cancelled", "Fail", "Unknown"};
const char* const paidPlatforms[] = {"Alipay", "WeChatPay",    "PayPal",    "Tenpay",
                                     "CIECC",  "GooglePay",    "HuaweiPay", "AppleIAP",
                                     "Paddle", "ChinaUnionPay"};
const char* const iapTypes[] = {"", "Consumable", "NonConsumable", "AutoRenewable", "NonRenewable"};
const char* const userTypes[] = {"unknown", "mobilephone",  "email",  "weixin",
                                 "qq",      "deviceid",     "baidu",  "huawei",
                                 "apple",   "corvexuserid", "google", "facebook"};

enum LogLabel
{
    ActivityLabel = 0,
    LaunchLabel,
    LoginLabel,
    ClickLabel,
    ViewLabel,
    CashierLabel,
    ShareLabel,
    TaskLabel,
    FileLabel,
    OrderLabel,
    PaymentLabel,
    UninstallLabel,
    UpdateLabel,
    CrashLabel,
    NotificationLabel
};

std::string unknownValue(const char* what, long value)
{
    return std::string("Unknown ") + what + " [" + std::to_string(value) + "]!";
}

} // namespace

void SensorsTrackerImpl::updateActivityProfile()
{
    TrackerState& state = *m_state;
    const std::int64_t now = nowMilliseconds();
    for (const char* key : {"$first_visit_time", "cx_first_visit_date", "cx_last_visit_date"})
        ProfileUserPropertyTimestamp(kit(), key, now);
    std::string osNameText, osVersion;
    osName(state.traits->osTable, osNameText, osVersion);
    ProfileUserPropertyString(kit(), "cx_os", osNameText);
    ProfileUserPropertyString(kit(), "cx_os_version", osVersion);
    ProfileUserPropertyString(kit(), "cx_app_store", state.appStore);
    ProfileUserPropertyString(kit(), "cx_app_platform", "Windows");
    ProfileUserPropertyString(kit(), "cx_last_app_id", state.appName);
    ProfileUserPropertyString(kit(), "cx_last_app_version", state.appVersion);
    ProfileUserPropertyString(kit(), "$ios_install_source", deviceTemplate);
    state.pendingCount += 9;
    state.pendingCount += ProfileUserLocation(kit());
}

void SensorsTrackerImpl::updateLaunchProfile()
{
    TrackerState& state = *m_state;
    {
        std::lock_guard lock(state.identityMutex);
        if (state.userId.empty())
            return;
    }
    const std::int64_t now = nowMilliseconds();
    for (const char* key : {"$first_visit_time", "cx_first_visit_date", "cx_last_visit_date"})
        ProfileUserPropertyTimestamp(kit(), key, now);
    state.pendingCount += 4;
    state.pendingCount += ProfileUserLocation(kit());
    state.pendingCount += ProfileUserApp(kit(), appIdentityOf(state.config));
}

void SensorsTrackerImpl::updatePaymentProfile(double paidAmount)
{
    TrackerState& state = *m_state;
    ProfileUserPropertyNumber(kit(), "cx_paid_count", static_cast<std::int32_t>(1));
    ProfileUserPropertyNumber(kit(), "cx_consumption", paidAmount);
    const std::int64_t now = nowMilliseconds();
    ProfileUserPropertyTimestamp(kit(), "cx_first_paid_date", now);
    ProfileUserPropertyTimestamp(kit(), "cx_last_paid_date", now);
    state.pendingCount += 4;
    state.pendingCount += ProfileUserLocation(kit());
    state.pendingCount += ProfileUserApp(kit(), appIdentityOf(state.config));
}

void SensorsTrackerImpl::trackActivity(const CxContextProperties& context)
{
    PropertiesNode set;
    applyContext(set, context, CxEvent::Activity, *m_state->traits);
    setRawText(set, "cx_app_store", m_state->appStore);
    setRawText(set, "cx_app_id", m_state->appName);
    setRawText(set, "$app_id", m_state->appName);
    setRawText(set, "$app_version", m_state->appVersion);
    set.setString("$ios_install_source", deviceTemplate);
    std::string osNameText, osVersion;
    osName(m_state->traits->osTable, osNameText, osVersion);
    set.setString("$user_agent", "Mozilla/5.0(" + osNameText + " " + osVersion + "; Win" +
                                     (isWindows64() ? "64;)" : "32;)"));
    set.setBool("$is_first_time", true);
    set.setString("$os", osNameText);
    set.setString("$os_version", osVersion);
    if (kit())
        kit()->trackInstallation("CxEventActivity", set);
    updateActivityProfile();
    logEvent(ActivityLabel, set);
    flushPending(true);
}

void SensorsTrackerImpl::trackLaunch(const CxContextProperties& context)
{
    PropertiesNode set;
    const bool withContext = applyContext(set, context, CxEvent::Launch, *m_state->traits);
    if (kit())
        kit()->track("CxEventLaunch", withContext ? set : PropertiesNode());
    logEvent(LaunchLabel, set);
    updateLaunchProfile();
    flushPending(true);
}

void SensorsTrackerImpl::trackLogin(const CxUser& user, bool success, const std::string& reason,
                                    const CxContextProperties& context)
{
    TrackerState& state = *m_state;
    const char* type = textOf(userTypes, user.type);
    if (!type)
        CX_RAISE(trackerSource, "userType",
                 "Unknown user type [" + std::to_string(user.type) + "]!");
    PropertiesNode set;
    setRawText(set, "cx_user_id", user.id);
    setRawText(set, "cx_login_id", user.id);
    set.setString("cx_type", type);
    set.setString("cx_result", success ? "Success" : "Fail");
    setText(set, "cx_reason", reason);
    logEvent(LoginLabel, set);

    if (user.id.empty()) {
        applyContext(set, context, CxEvent::Login, *state.traits);
        if (kit())
            kit()->track("CxEventLogin", set);
        flushPending(true);
        return;
    }
    set.setBool("$is_first_time", true);
    applyContext(set, context, CxEvent::Login, *state.traits);
    if (kit())
        kit()->track("CxEventLogin", set);

    bool firstLogin = false;
    {
        std::lock_guard lock(state.identityMutex);
        state.userVipLevel = user.vipLevel;
        if (!state.isLogined || state.userId.empty()) {
            firstLogin = true;
            state.isLogined = true;
            state.userId = user.id;
            state.distinctId = user.id;
        }
    }
    if (firstLogin && kit()) {
        kit()->login(user.id);
        kit()->identify(user.id, true);
        PropertiesNode supers;
        supers.setString("cx_user_id", user.id);
        kit()->registerSuperProperties(supers);
    }
    saveIdentity();

    if (refreshLocation()) {
        updateLoginProfile(state, user, nowMilliseconds());
    } else {
        std::unique_lock lock(state.pendingMutex, std::try_to_lock);
        if (lock) {
            state.pendingLoginTime = nowMilliseconds();
            state.pendingUser = user;
        }
    }
    flushPending(true);
}

void SensorsTrackerImpl::trackClick(const CxEventClick& click, const CxContextProperties& context)
{
    if (click.name.empty())
        CX_RAISE(trackerSource, "trackClick", "cxEventClick.name is empty");
    const char* clickType = textOf(clickTypes, click.clickType);
    if (!clickType)
        CX_RAISE(trackerSource, "toString",
                 "Unknown ClickType [" + std::to_string(click.clickType) + "]!");
    PropertiesNode set;
    set.setString("cx_name", ensureUtf8(click.name));
    set.setString("cx_click_type", clickType);
    setText(set, "cx_aname", click.aname);
    setText(set, "cx_title", click.title);
    setText(set, "cx_position", click.position);
    setText(set, "cx_module", click.module);
    setText(set, "cx_tab_name", click.tabName);
    if (click.tabIndex)
        set.setInteger("cx_tab_index", *click.tabIndex);
    setText(set, "cx_banner_name", click.bannerName);
    if (click.bannerIndex)
        set.setInteger("cx_banner_index", *click.bannerIndex);
    set.setBool("$is_first_time", true);
    recordEvent(set, context, CxEvent::Click, "CxEventClick", ClickLabel);
    ++m_state->pendingCount;
    flushPending(false);
}

void SensorsTrackerImpl::trackView(const CxEventView& view, const CxContextProperties& context)
{
    if (view.name.empty())
        CX_RAISE(trackerSource, "trackView", "cxEventView.name is empty");
    PropertiesNode set;
    set.setString("cx_name", ensureUtf8(view.name));
    setText(set, "cx_aname", view.aname);
    setText(set, "cx_title", view.title);
    setText(set, "cx_position", view.position);
    set.setBool("$is_first_time", true);
    recordEvent(set, context, CxEvent::View, "CxEventView", ViewLabel);
    ++m_state->pendingCount;
    flushPending(false);
}

void SensorsTrackerImpl::trackCashier(const CxEventCashier& cashier,
                                      const CxContextProperties& context)
{
    if (cashier.cashierName.empty())
        CX_RAISE(trackerSource, "trackCashier", "cxEventCashier.cx_cashier_name is empty");
    PropertiesNode set;
    set.setString("cx_cashier_name", ensureUtf8(cashier.cashierName));
    setText(set, "cx_cashier_title", cashier.cashierTitle);
    setText(set, "cx_subitem", cashier.subitem);
    set.setBool("$is_first_time", true);
    recordEvent(set, context, CxEvent::Cashier, "CxEventCashier", CashierLabel);
    ++m_state->pendingCount;
    flushPending(false);
}

void SensorsTrackerImpl::trackShare(const CxEventShare& share, const CxContextProperties& context)
{
    const char* result = nullptr;
    if (share.result) {
        result = textOf(results, *share.result);
        if (!result)
            CX_RAISE(trackerSource, "toString",
                     "Unknown task result [" + std::to_string(*share.result) + "]!");
    }
    PropertiesNode set;
    setText(set, "cx_aname", share.aname);
    setText(set, "cx_channel", share.channel);
    setText(set, "cx_position", share.position);
    setText(set, "cx_shared_name", share.sharedName);
    if (result)
        set.setString("cx_result", result);
    set.setBool("$is_first_time", true);
    recordEvent(set, context, CxEvent::Share, "CxEventShare", ShareLabel);
    ++m_state->pendingCount;
    flushPending(false);
}

void SensorsTrackerImpl::trackTask(const CxEventTask& task, const CxContextProperties& context)
{
    if (task.name.empty())
        CX_RAISE(trackerSource, "trackTask", "cxEventTask.name is empty");
    PropertiesNode set;
    set.setString("cx_task_name", ensureUtf8(task.name));
    if (task.elapsed)
        set.setNumber("cx_task_elapsed", *task.elapsed);
    if (task.result && *task.result >= 0 && *task.result <= 2)
        set.setString("cx_task_result", results[*task.result]);
    setText(set, "cx_aname", task.aname);
    setText(set, "cx_reason", task.reason);
    set.setBool("$is_first_time", true);
    recordEvent(set, context, CxEvent::Task, "CxEventTask", TaskLabel);
    flushPending(false);
}

void SensorsTrackerImpl::trackFile(const CxEventFile& file, const CxContextProperties& context)
{
    if (file.aname.empty())
        CX_RAISE(trackerSource, "trackFile", "cxEventFile.aname is empty");
    if (file.io && *file.io != CxEventFile::Input && *file.io != CxEventFile::Output)
        CX_RAISE(trackerSource, "toString", "the io type is invalid");
    PropertiesNode set;
    set.setString("cx_aname", ensureUtf8(file.aname));
    if (file.io)
        set.setString("cx_io", *file.io == CxEventFile::Input ? "Input" : "Output");
    if (file.result && *file.result >= 0 && *file.result <= 2)
        set.setString("cx_result", results[*file.result]);
    setText(set, "cx_name", file.name);
    setText(set, "cx_ext", file.ext);
    if (file.size && *file.size > 0)
        set.setNumber("cx_size", *file.size);
    if (file.duration)
        set.setInteger("cx_duration", *file.duration);
    if (file.fps)
        set.setNumber("cx_fps", *file.fps);
    if (file.bps)
        set.setNumber("cx_bps", *file.bps);
    if (file.width)
        set.setInteger("cx_width", *file.width);
    if (file.height)
        set.setInteger("cx_height", *file.height);
    if (file.depth)
        set.setInteger("cx_depth", *file.depth);
    set.setBool("$is_first_time", true);
    recordEvent(set, context, CxEvent::File, "CxEventFile", FileLabel);
    ++m_state->pendingCount;
    flushPending(false);
}

void SensorsTrackerImpl::trackOrder(const CxEventOrder& order, const CxContextProperties& context)
{
    if (order.cxSuitId.empty())
        CX_RAISE(trackerSource, "trackOrder", "cxEventOrder.cxSuitId is empty");
    if (!order.cxCurrency)
        CX_RAISE(trackerSource, "trackOrder", "cxEventOrder.cxCurrency is nullptr");
    if (!(order.originalAmount > 0))
        CX_RAISE(trackerSource, "trackOrder", "cxEventOrder.originalAmount is less than zero");
    if (!(order.paidAmount > 0))
        CX_RAISE(trackerSource, "trackOrder", "cxEventOrder.paidAmount is less than zero");
    const char* currency = textOf(currencies, *order.cxCurrency);
    if (!currency)
        CX_RAISE(trackerSource, "toString", unknownValue("currency", *order.cxCurrency));
    PropertiesNode set;
    set.setString("cx_suit_id", ensureUtf8(order.cxSuitId));
    set.setString("cx_currency", currency);
    set.setNumber("cx_paid_amount", order.paidAmount);
    set.setNumber("cx_original_amount", order.originalAmount);
    set.setBool("$is_first_time", true);
    setText(set, "cx_order_id", order.cxOrderId);
    setText(set, "cx_subitem", order.subitem);
    setText(set, "cx_sku", order.sku);
    if (order.campaignCode)
        set.setInteger("cx_campaign_code", *order.campaignCode);
    setText(set, "cx_voucher_id", order.voucherId);
    if (order.curOriginalAmount > 0)
        set.setNumber("cx_cur_original_amount", order.curOriginalAmount);
    if (order.curPaidAmount > 0)
        set.setNumber("cx_cur_paid_amount", order.curPaidAmount);
    setText(set, "cx_cashier_name", order.cashierName);
    setText(set, "cx_cashier_title", order.cashierTitle);
    recordEvent(set, context, CxEvent::Order, "CxEventOrder", OrderLabel);
    ++m_state->pendingCount;
    flushPending(false);
}

void SensorsTrackerImpl::trackPayment(const CxEventPayment& payment,
                                      const CxContextProperties& context)
{
    auto amountText = [](float amount) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(amount));
        return std::string(buffer);
    };
    if (payment.cxOrderId.empty())
        CX_RAISE(trackerSource, "trackPayment", "cxEventPayment.cxOrderId is empty");
    if (payment.paidAmount < 0)
        CX_RAISE(trackerSource, "trackPayment",
                 "paidAmount = " + amountText(payment.paidAmount) + " is invalid");
    if (payment.originalAmount < 0)
        CX_RAISE(trackerSource, "trackPayment",
                 "originalAmount = " + amountText(payment.originalAmount) + " is invalid");
    if (!payment.result || (*payment.result != CxResultSuccess && *payment.result != CxResultFail))
        CX_RAISE(trackerSource, "trackPayment", "cxEventPayment.result is invalid");
    // A payment must say how and in what currency it was paid.
    if (!payment.paidPlatform)
        CX_RAISE(trackerSource, "trackPayment", "cxEventPayment.paidPlatform is nullptr");
    if (!payment.cxCurrency)
        CX_RAISE(trackerSource, "trackPayment", "cxEventPayment.cxCurrency is nullptr");
    const char* platform = textOf(paidPlatforms, *payment.paidPlatform);
    if (!platform)
        CX_RAISE(trackerSource, "toString", unknownValue("paid platform", *payment.paidPlatform));
    const char* currency = textOf(currencies, *payment.cxCurrency);
    if (!currency)
        CX_RAISE(trackerSource, "toString", unknownValue("currency", *payment.cxCurrency));
    const char* iapType = nullptr;
    if (payment.cxIapType) {
        iapType = *payment.cxIapType >= 1 ? textOf(iapTypes, *payment.cxIapType) : nullptr;
        if (!iapType)
            CX_RAISE(trackerSource, "toString", unknownValue("cxIapType", *payment.cxIapType));
    }
    PropertiesNode set;
    set.setString("cx_order_id", ensureUtf8(payment.cxOrderId));
    set.setString("cx_paid_platform", platform);
    set.setString("cx_currency", currency);
    set.setNumber("cx_paid_amount", payment.paidAmount);
    set.setNumber("cx_original_amount", payment.originalAmount);
    set.setString("cx_result", *payment.result == CxResultSuccess ? "Success" : "Fail");
    set.setBool("$is_first_time", true);
    setText(set, "cx_suit_id", payment.cxSuitId);
    if (iapType)
        set.setString("cx_iap_type", iapType);
    setText(set, "cx_subitem", payment.subitem);
    setText(set, "cx_sku", payment.sku);
    setText(set, "cx_voucher_id", payment.voucherId);
    setText(set, "cx_used_voucher_id", payment.usedVoucherId);
    if (payment.campaignCode)
        set.setInteger("cx_campaign_code", *payment.campaignCode);
    if (payment.curOriginalAmount > 0)
        set.setNumber("cx_cur_original_amount", payment.curOriginalAmount);
    if (payment.curPaidAmount > 0)
        set.setNumber("cx_cur_paid_amount", payment.curPaidAmount);
    setText(set, "cx_cashier_name", payment.cashierName);
    setText(set, "cx_cashier_title", payment.cashierTitle);
    recordEvent(set, context, CxEvent::Payment, "CxEventPayment", PaymentLabel);
    updatePaymentProfile(payment.paidAmount);
    if (*payment.result == CxResultSuccess) {
        {
            std::lock_guard lock(m_state->identityMutex);
            m_state->userVipLevel = 1;
        }
        saveIdentity();
    }
    flushPending(true);
}

void SensorsTrackerImpl::trackUninstall(const std::string& reason,
                                        const CxContextProperties& context)
{
    PropertiesNode set;
    setText(set, "cx_uninstall_reason", reason);
    recordEvent(set, context, CxEvent::Uninstall, "CxEventUninstall", UninstallLabel);
    flushPending(true);
}

void SensorsTrackerImpl::trackCrash(const std::string& reason)
{
    PropertiesNode set;
    setText(set, "app_crashed_reason", reason);
    // The log line is only tried: the dying thread may hold the log's lock.
    if (m_strict && m_logger) {
        using namespace std::chrono;
        const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
        m_logger->tryWrite(kit::formatLocalTime(now, 0), NativeTrackLogger::label(CrashLabel),
                           set.toJson());
    }
    // Whatever else is pending, the crash goes out now or is staged for the next run.
    if (kit()) {
        kit()->trackAndSecure("AppCrashed", set, std::chrono::milliseconds(3500));
        m_state->pendingCount = 0;
    }
}

void SensorsTrackerImpl::trackUpdate(const CxEventUpdate& update,
                                     const CxContextProperties& context)
{
    const char* op = textOf(updateOps, update.op);
    if (!op)
        CX_RAISE(trackerSource, "toString", unknownValue("CxUpdateOp", update.op));
    const char* result = nullptr;
    if (update.updateResultInfo) {
        result = textOf(updateResults, *update.updateResultInfo);
        if (!result)
            CX_RAISE(trackerSource, "toString",
                     unknownValue("CxUpdateResult", *update.updateResultInfo));
    }
    PropertiesNode set;
    set.setString("cx_update_op", op);
    switch (update.op) {
    case UpdateCheck:
        set.setString("cx_update_result", result ? result : "");
        break;
    case DownloadEnd:
    case UpgrateEnd:
        if (!result)
            CX_RAISE(trackerSource, "trackUpdate", "Unknown updateResultInfo info");
        set.setString("cx_update_result", result);
        if (!update.elapsed)
            CX_RAISE(trackerSource, "trackUpdate", "invalid elapsed info");
        set.setNumber("cx_elapsed", *update.elapsed);
        if (update.op == UpgrateEnd)
            set.setBool("$is_first_time", true);
        break;
    default:
        break;
    }
    recordEvent(set, context, CxEvent::Update, "CxEventUpdate", UpdateLabel);
    flushPending(true);
}

void SensorsTrackerImpl::trackAppOpenNotification(const CxAppOpenNotification& notification,
                                                  const CxContextProperties& context)
{
    if (notification.planID.empty())
        CX_RAISE(trackerSource, "trackAppOpenNotification", "planID is emptry");
    if (notification.planType.empty())
        CX_RAISE(trackerSource, "trackAppOpenNotification", "planType is emptry");
    if (notification.msgTitle.empty())
        CX_RAISE(trackerSource, "trackAppOpenNotification", "msgTitle is emptry");
    PropertiesNode set;
    set.setString("$sf_msg_title", ensureUtf8(notification.msgTitle));
    set.setString("$sf_plan_id", notification.planID);
    set.setString("$sf_plan_type", notification.planType);
    set.setBool("$is_first_time", true);
    setText(set, "$sf_msg_content", notification.msgContent);
    setRawText(set, "$sf_link_url", notification.linkUrl);
    setRawText(set, "$sf_audience_id", notification.audienceId);
    setRawText(set, "$sf_plan_strategy_id", notification.planStrategyId);
    setRawText(set, "$sf_strategy_unit_id", notification.strategyUnitId);
    recordEvent(set, context, CxEvent::AppOpenNotification, "AppOpenNotification",
                NotificationLabel);
    flushPending(false);
}

} // namespace corvex::sensors
