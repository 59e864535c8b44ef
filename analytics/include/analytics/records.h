#pragma once
// Configuration records, event parameter records and the user record of the tracker.
// Optional numbers and enumerations are shared values: an empty pointer means "not given"
// and leaves the matching property out. An optional text counts as not given when empty.

#include <cstdint>
#include <memory>
#include <string>

namespace corvex::sensors {

struct CxTrackerConfig
{
    std::string appName;
    std::string appVersion;
    std::string appStore;
    std::string reserved;
    std::string logFilePath;  // empty: the default path in the data folder
    std::int32_t edition = 0; // 0 china, 1 overseas
    std::string serverUrl;    // empty: the collector of the service settings
};

// The installer's configuration; selects downloader mode.
struct CxDlAppTrackerConfig
{
    std::string appName;
    std::string appVersion;
    std::string appStore;
    std::string dlAppId;
    std::string dlAppVersion;
    std::string reserved;
    std::string logFilePath;
    std::int32_t edition = 0;
    std::string serverUrl;
};

enum ClickType : std::int32_t
{
    Button = 0,
    Banner = 1,
    Tutorial = 2,
    File = 3,
    Others = 4
};

enum CxResult : std::int32_t
{
    CxResultSuccess = 0,
    CxResultCancelled = 1,
    CxResultFail = 2,
    CxResultUnknown = 3
};

enum CxCurrency : std::int32_t
{
    CNY,
    USD,
    EUR,
    HKD,
    TWD,
    MOP,
    SGD,
    JPY,
    KRW,
    INR,
    GBP
};

enum CxPaidPlatform : std::int32_t
{
    Alipay,
    WeChatPay,
    PayPal,
    Tenpay,
    CIECC,
    GooglePay,
    HuaweiPay,
    AppleIAP,
    Paddle,
    ChinaUnionPay
};

enum CxIapType : std::int32_t
{
    Consumable = 1,
    NonConsumable = 2,
    AutoRenewable = 3,
    NonRenewable = 4
};

enum CxUpdateOp : std::int32_t
{
    UpdateCheck,
    DownloadStart,
    DownloadEnd,
    UpgrateStart,
    UpgrateEnd
};

enum CxUpdateResult : std::int32_t
{
    UpdateSuccess,
    UpdateCancelled,
    UpdateTimeout,
    UpdateFail,
    UpdateLatest,
    UpdateUpdateable
};

enum CxUserType : std::int32_t
{
    UserUnknown,
    UserMobilephone,
    UserEmail,
    UserWeixin,
    UserQq,
    UserDeviceid,
    UserBaidu,
    UserHuawei,
    UserApple,
    UserCorvexuserid,
    UserGoogle,
    UserFacebook
};

struct CxEventClick
{
    std::string aname;
    std::string name; // required
    ClickType clickType = Others;
    std::string title;
    std::string module;
    std::string position;
    std::shared_ptr<std::int32_t> tabIndex;
    std::string tabName;
    std::shared_ptr<std::int32_t> bannerIndex;
    std::string bannerName;
};

struct CxEventView
{
    std::string aname;
    std::string name; // required
    std::string title;
    std::string position;
};

struct CxEventCashier
{
    std::string cashierName; // required
    std::string cashierTitle;
    std::string subitem;
};

struct CxEventShare
{
    std::string aname;
    std::string channel;
    std::string position;
    std::string sharedName;
    std::shared_ptr<CxResult> result;
};

struct CxEventTask
{
    std::string aname;
    std::string name; // required
    std::string reason;
    std::shared_ptr<float> elapsed; // seconds
    std::shared_ptr<CxResult> result;
};

struct CxEventFile
{
    enum IO : std::int32_t
    {
        Input = 0,
        Output = 1
    };

    std::string aname; // required
    std::string name;
    std::shared_ptr<IO> io;
    std::string ext;
    std::shared_ptr<float> size; // sent only when above 0
    std::shared_ptr<std::int32_t> duration;
    std::shared_ptr<float> fps;
    std::shared_ptr<float> bps;
    std::shared_ptr<std::int32_t> width;
    std::shared_ptr<std::int32_t> height;
    std::shared_ptr<std::int32_t> depth;
    std::shared_ptr<CxResult> result;
};

struct CxEventOrder
{
    std::string cxOrderId;
    std::string subitem;
    std::string sku;
    std::string cxSuitId;                   // required
    std::shared_ptr<CxCurrency> cxCurrency; // required
    float originalAmount = 0;               // above 0
    std::string voucherId;
    float paidAmount = 0; // above 0
    std::string cashierName;
    std::string cashierTitle;
    std::shared_ptr<std::int32_t> campaignCode;
    float curOriginalAmount = 0; // sent only when above 0
    float curPaidAmount = 0;     // sent only when above 0
};

struct CxEventPayment
{
    std::string cxOrderId; // required
    std::string subitem;
    std::string sku;
    std::shared_ptr<CxCurrency> cxCurrency; // required
    float originalAmount = 0;               // not negative
    std::shared_ptr<std::int32_t> campaignCode;
    std::string voucherId;
    std::string usedVoucherId;
    float paidAmount = 0; // not negative
    std::string cxSuitId;
    std::string cashierName;
    std::string cashierTitle;
    std::shared_ptr<CxPaidPlatform> paidPlatform; // required
    std::shared_ptr<CxResult> result;             // Success or Fail
    std::shared_ptr<CxIapType> cxIapType;
    float curOriginalAmount = 0;
    float curPaidAmount = 0;
};

struct CxEventUpdate
{
    CxUpdateOp op = UpdateCheck;
    std::shared_ptr<CxUpdateResult> updateResultInfo;
    std::shared_ptr<float> elapsed; // seconds
};

struct CxAppOpenNotification
{
    std::string msgTitle; // required
    std::string msgContent;
    std::string linkUrl;
    std::string planID; // required
    std::string audienceId;
    std::string planStrategyId;
    std::string planType; // required
    std::string strategyUnitId;
};

// The account that logged in.
struct CxUser
{
    std::string id;
    std::string name;
    std::int32_t type = 0; // a CxUserType value
    std::string nickname;
    std::string portrait;
    std::string mobilephone;
    std::string email;
    std::string weixin;
    std::string qq;
    std::string did;
    std::int64_t created = 0;
    std::int64_t lastLogin = 0;
    std::string lastIp;
    std::int32_t vipLevel = 0;
    std::int64_t vipEndDate = 0;

    // The user of the account service's login reply (its "userinfo" member). Never empty;
    // a malformed reply gives the fields read before the first fault.
    static std::shared_ptr<CxUser> fromLoginInfo(const std::string& reply);
};

} // namespace corvex::sensors
