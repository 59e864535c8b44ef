#include "webinterface.h"

#include "common/jsontext.h"
#include "common/md5.h"
#include "common/servicesettings.h"
#include "common/textencoding.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

enum class Encoding
{
    Signed,        // JSON body of sorted keys plus datasign, "application/json"
    SignedProfile, // the same over its own five keys, "application/json;charset:utf-8"
    Form,          // form pairs in table order, percent-encoded
};

struct RequestSpec
{
    int number;
    const char* path;
    Encoding encoding;
    std::vector<const char*> keys; // in body order; signed keys are in ascending byte order
    bool limituse;                 // form bodies: ends with "limituse=1"
};

// Every request of the account service, by interface number.
const std::vector<RequestSpec>& requestTable()
{
    using E = Encoding;
    static const std::vector<RequestSpec> table = {
        {1, "/api/v2/login", E::Form, {"account", "password", "language"}, true},
        {2, "/api/weixinguid", E::Form, {"softname", "softversion"}, true},
        {3, "/api/weixinguid", E::Form, {"softname", "softversion"}, true},
        {4, "/api/weixinreceipt", E::Form, {"guid"}, false},
        {5,
         "/api/getphoneloginin",
         E::Form,
         {"uuid", "phonenumber", "phonecode", "imagecode", "regsource", "language"},
         true},
        {6,
         "/api/v2/register",
         E::Form,
         {"uuid", "account", "password", "checkcode", "imagecode", "softname", "softversion",
          "language"},
         true},
        {7,
         "/api/v2/forgetpwd",
         E::Form,
         {"uuid", "account", "password", "checkcode", "imagecode", "softname", "softversion",
          "language"},
         true},
        {8,
         "/api/getprofile",
         E::Form,
         {"phonenumber", "loginkey", "softname", "softversion", "language"},
         true},
        {9,
         "/api/v2/checkcode",
         E::Form,
         {"uuid", "account", "imagecode", "softname", "softlink", "verifytype", "language"},
         true},
        {10,
         "/api/imageverify",
         E::Form,
         {"uuid", "width", "height", "length", "fontsize", "imagetype", "language"},
         true},
        {12,
         "/api/v2/getpwd",
         E::Form,
         {"uuid", "account", "checkcode", "imgcode", "softname", "softversion", "language"},
         true},
        {13,
         "/api/v2/setpwd",
         E::Form,
         {"account", "oldpassword", "newpassword", "loginkey", "settype", "language"},
         true},
        {17,
         "/api/v2/getprofile",
         E::SignedProfile,
         {"account", "softname", "softversion", "timestamp", "usertoken"},
         false},
        {29,
         "/api/v4/imgverify",
         E::Signed,
         {"deviceid", "deviceos", "devicetype", "fontsize", "height", "language", "length",
          "productid", "softname", "softversion", "timestamp", "width"},
         false},
        {30,
         "/api/v4/smsverify",
         E::Signed,
         {"account", "accounttype", "deviceid", "deviceos", "devicetype", "imgcode", "language",
          "productid", "softname", "softversion", "timestamp", "verifytype"},
         false},
        {31,
         "/api/v4/register",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "imgcode", "language", "password",
          "productid", "smscode", "softname", "softversion", "timestamp"},
         false},
        {32,
         "/api/v4/login",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "language", "password", "productid",
          "softname", "softversion", "timestamp"},
         false},
        {33,
         "/api/v4/loginquick",
         E::Signed,
         {"account", "accounttype", "deviceid", "deviceos", "devicetype", "imgcode", "language",
          "productid", "smscode", "softname", "softversion", "timestamp"},
         false},
        {34,
         "/api/v4/forgetpwd",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "imgcode", "language", "password",
          "productid", "smscode", "softname", "softversion", "timestamp"},
         false},
        {35,
         "/api/v4/changepwd",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "language", "newpwd", "oldpwd",
          "productid", "softname", "softversion", "timestamp", "usertoken"},
         false},
        {36,
         "/api/v4/setpwd",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "language", "password", "productid",
          "softname", "softversion", "timestamp", "usertoken"},
         false},
        {37,
         "/api/v4/changenick",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "language", "nickname", "productid",
          "softname", "softversion", "timestamp", "usertoken"},
         false},
        {39,
         "/api/v4/signout",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "language", "productid", "softname",
          "softversion", "timestamp", "usertoken"},
         false},
        {40,
         "/api/v4/bindaccount",
         E::Signed,
         {"account", "accounttype", "bindaccount", "deviceid", "deviceos", "devicetype", "imgcode",
          "language", "productid", "smscode", "softname", "softversion", "timestamp", "usertoken"},
         false},
        {41,
         "/api/v4/wechatguid",
         E::Signed,
         {"deviceid", "deviceos", "devicetype", "language", "productid", "softname", "softversion",
          "timestamp"},
         false},
        {42,
         "/api/v4/wechatstate",
         E::Signed,
         {"deviceid", "deviceos", "devicetype", "language", "logintag", "productid", "softname",
          "softversion", "timestamp"},
         false},
        {44,
         "/api/v4/checktoken",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "language", "productid", "softname",
          "softversion", "timestamp", "usertoken"},
         false},
        {45,
         "/api/v4/memprofile",
         E::Signed,
         {"account", "accounttype", "deviceid", "deviceos", "devicetype", "language", "productid",
          "softname", "softversion", "timestamp", "usertoken"},
         false},
        {51,
         "/api/v4/wechatguid",
         E::Signed,
         {"deviceid", "deviceos", "devicetype", "language", "productid", "softname", "softversion",
          "timestamp"},
         false},
        {54,
         "/api/v4/safregister",
         E::Signed,
         {"account", "deviceid", "deviceos", "devicetype", "imgcode", "language", "password",
          "productid", "smscode", "softname", "softversion", "timestamp"},
         false},
        {55,
         "/api/v4/safloginquick",
         E::Signed,
         {"account", "accounttype", "deviceid", "deviceos", "devicetype", "language", "productid",
          "smscode", "softname", "softversion", "timestamp"},
         false},
        {56,
         "/api/v4/safbindaccount",
         E::Signed,
         {"account", "accounttype", "bindaccount", "deviceid", "deviceos", "devicetype", "imgcode",
          "language", "productid", "smscode", "softname", "softversion", "timestamp", "usertoken"},
         false},
        {57,
         "/api/v4/safsmsverify",
         E::Signed,
         {"account", "accounttype", "appsource", "apptype", "deviceid", "deviceos", "devicetype",
          "language", "productid", "softname", "softversion", "timestamp", "verifytype"},
         false},
    };
    return table;
}

const RequestSpec* findRequest(int number)
{
    const auto& table = requestTable();
    const auto found = std::find_if(table.begin(), table.end(), [number](const RequestSpec& entry) {
        return entry.number == number;
    });
    return found == table.end() ? nullptr : &*found;
}

constexpr int kUpdateInterface = 52;
constexpr int kDownloadInterface = 53;

long long unixSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string md5HexOf(const std::string& text)
{
    char digest[33] = {};
    md5Hex(digest, text.c_str());
    return digest;
}

bool isUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::string percentEncode(const std::string& text, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out.push_back(c);
        } else if (byte == ' ' && spaceAsPlus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0x0F]);
        }
    }
    return out;
}

std::string join(const std::string& base, const std::string& path)
{
    // Without a base address there is no request to make; the transfer then fails at once.
    return base.empty() ? std::string() : base + path;
}

} // namespace

WebInterface::Services WebInterface::Services::fromSettings()
{
    const services::ServiceSettings& settings = services::ServiceSettings::current();
    // A host that may not be used (unset, or plain HTTP to another machine) stays empty.
    const auto base = [&](services::Host role) {
        return settings.url(role, "/") ? settings.host(role) : std::string();
    };
    Services result;
    result.accountUrl = base(services::Host::Account);
    result.statisticsUrl = base(services::Host::Statistics);
    result.updateUrl = base(services::Host::Update);
    result.accountSalt = settings.secret(services::Secret::AccountSalt);
    result.statisticsPrefix = settings.secret(services::Secret::StatisticsPrefix);
    return result;
}

WebInterface::WebInterface(QObject* owner, const std::string& deviceid, const std::string& softlink,
                           const std::string& softname, const std::string& softversion,
                           const std::string& language)
    : m_owner(owner), m_deviceid(deviceid), m_softname(softname), m_softversion(softversion),
      m_language(language), m_softlink(softlink), m_services(Services::fromSettings())
{}

WebInterface::WebInterface(QObject* owner, const std::u16string& deviceid,
                           const std::u16string& softlink, const std::u16string& softname,
                           const std::u16string& softversion, const std::u16string& language)
    : WebInterface(owner, utf16ToUtf8(deviceid), utf16ToUtf8(softlink), utf16ToUtf8(softname),
                   utf16ToUtf8(softversion), utf16ToUtf8(language))
{}

// Each request object's destructor ends its worker thread before it returns.
WebInterface::~WebInterface() = default;

void WebInterface::setDeviceInfo(const std::string& deviceos, const std::string& devicetype,
                                 const std::string& productid)
{
    m_deviceos = deviceos;
    m_devicetype = devicetype;
    m_productid = productid;
}

void WebInterface::setDeviceInfo(const std::u16string& deviceos, const std::u16string& devicetype,
                                 const std::u16string& productid)
{
    setDeviceInfo(utf16ToUtf8(deviceos), utf16ToUtf8(devicetype), utf16ToUtf8(productid));
}

void WebInterface::setStatInfo(const std::string& os, const std::string& osVersion,
                               const std::string& screenHeight, const std::string& screenWidth,
                               const std::string& installFileName)
{
    m_deviceos = os;
    m_osVersion = osVersion;
    m_screenHeight = screenHeight;
    m_screenWidth = screenWidth;
    m_installFileName = installFileName;
}

void WebInterface::setStatInfo(const std::u16string& os, const std::u16string& osVersion,
                               const std::u16string& screenHeight,
                               const std::u16string& screenWidth,
                               const std::u16string& installFileName)
{
    setStatInfo(utf16ToUtf8(os), utf16ToUtf8(osVersion), utf16ToUtf8(screenHeight),
                utf16ToUtf8(screenWidth), utf16ToUtf8(installFileName));
}

int WebInterface::accountType(const std::string& account)
{
    const auto dash = account.find('-', 1);
    return dash != std::string::npos && account.find('@') == std::string::npos &&
                   account.size() <= 16
               ? 1
               : 0;
}

std::string WebInterface::commonValue(const std::string& key, long long timestamp) const
{
    if (key == "deviceid" || key == "uuid")
        return m_deviceid;
    if (key == "deviceos")
        return m_deviceos;
    if (key == "devicetype")
        return m_devicetype;
    if (key == "language")
        return m_language;
    if (key == "productid")
        return m_productid;
    if (key == "softname" || key == "regsource")
        return m_softname;
    if (key == "softversion")
        return m_softversion;
    if (key == "softlink")
        return m_softlink;
    if (key == "timestamp")
        return std::to_string(timestamp);
    return {};
}

WebInterface::Built WebInterface::build(int interfaceNo, const Values& ownValues,
                                        long long timestamp) const
{
    const RequestSpec* entry = findRequest(interfaceNo);
    if (!entry)
        return {};
    const auto valueOf = [&](const std::string& key) {
        const auto own = ownValues.find(key);
        return own != ownValues.end() ? own->second : commonValue(key, timestamp);
    };

    Built built;
    built.path = entry->path;
    if (entry->encoding == Encoding::Form) {
        for (const char* key : entry->keys) {
            if (!built.body.empty())
                built.body += '&';
            built.body += std::string(key) + '=' + percentEncode(valueOf(key), true);
        }
        if (entry->limituse)
            built.body += built.body.empty() ? "limituse=1" : "&limituse=1";
        return built;
    }

    built.body = "{";
    for (const char* key : entry->keys) {
        const std::string value = valueOf(key);
        if (!built.signingText.empty())
            built.signingText += '&';
        built.signingText += std::string(key) + '=' + value;
        built.body += jsontext::quote(key) + ':' + jsontext::quote(value) + ',';
    }
    const std::string datasign = md5HexOf(built.signingText + m_services.accountSalt);
    built.body += "\"datasign\":" + jsontext::quote(datasign) + '}';
    return built;
}

curlhttp* WebInterface::requestObject(int interfaceNo, int userValue)
{
    auto& slot = m_requests.at(static_cast<std::size_t>(interfaceNo));
    if (slot) {
        slot->setUserValue(userValue);
    } else if (m_callback || !m_callbackW) {
        slot = std::make_unique<curlhttp>(m_owner, interfaceNo, m_callback, userValue);
    } else {
        slot = std::make_unique<curlhttp>(m_owner, interfaceNo, m_callbackW, userValue);
    }
    return slot.get();
}

int WebInterface::send(int interfaceNo, const Values& ownValues, int userValue)
{
    const RequestSpec* entry = findRequest(interfaceNo);
    if (!entry)
        return 0;
    const bool needsUtf8Callback = entry->encoding != Encoding::Signed;
    if (needsUtf8Callback ? !m_callback : (!m_callback && !m_callbackW))
        return 1;
    const auto& existing = m_requests.at(static_cast<std::size_t>(interfaceNo));
    if (existing && existing->busy())
        return 0;

    const Built built = build(interfaceNo, ownValues, unixSeconds());
    curlhttp* request = requestObject(interfaceNo, userValue);
    const std::string url = join(m_services.accountUrl, built.path);
    switch (entry->encoding) {
    case Encoding::Signed:
        request->v4post(url, built.body);
        break;
    case Encoding::SignedProfile:
        request->postJson(url, built.body);
        break;
    case Encoding::Form:
        request->postForm(url, built.body);
        break;
    }
    return 0;
}

// Signed requests.

int WebInterface::v4ImgVerify(int width, int height, int length, int fontsize, int userValue)
{
    return send(29,
                {{"width", std::to_string(width)},
                 {"height", std::to_string(height)},
                 {"length", std::to_string(length)},
                 {"fontsize", std::to_string(fontsize)}},
                userValue);
}

int WebInterface::v4SmsVerify(const std::string& account, int accounttype,
                              const std::string& imgcode, const std::string& verifytype,
                              int userValue)
{
    return send(30,
                {{"account", account},
                 {"accounttype", std::to_string(accounttype)},
                 {"imgcode", imgcode},
                 {"verifytype", verifytype}},
                userValue);
}

int WebInterface::v4Register(const std::string& account, const std::string& password,
                             const std::string& smscode, const std::string& imgcode, int userValue)
{
    return send(
        31,
        {{"account", account}, {"password", password}, {"smscode", smscode}, {"imgcode", imgcode}},
        userValue);
}

int WebInterface::v4Login(const std::string& account, const std::string& password, int userValue)
{
    return send(32, {{"account", account}, {"password", password}}, userValue);
}

int WebInterface::v4LoginQuick(const std::string& account, int accounttype,
                               const std::string& smscode, const std::string& imgcode,
                               int userValue)
{
    return send(33,
                {{"account", account},
                 {"accounttype", std::to_string(accounttype)},
                 {"smscode", smscode},
                 {"imgcode", imgcode}},
                userValue);
}

int WebInterface::v4ForgetPwd(const std::string& account, const std::string& password,
                              const std::string& smscode, const std::string& imgcode, int userValue)
{
    return send(
        34,
        {{"account", account}, {"password", password}, {"smscode", smscode}, {"imgcode", imgcode}},
        userValue);
}

int WebInterface::v4ChangePwd(const std::string& account, const std::string& usertoken,
                              const std::string& oldpwd, const std::string& newpwd, int userValue)
{
    return send(
        35,
        {{"account", account}, {"usertoken", usertoken}, {"oldpwd", oldpwd}, {"newpwd", newpwd}},
        userValue);
}

int WebInterface::v4SetPwd(const std::string& account, const std::string& usertoken,
                           const std::string& password, int userValue)
{
    return send(36, {{"account", account}, {"usertoken", usertoken}, {"password", password}},
                userValue);
}

int WebInterface::v4ChangeNick(const std::string& account, const std::string& usertoken,
                               const std::string& nickname, int userValue)
{
    return send(37, {{"account", account}, {"usertoken", usertoken}, {"nickname", nickname}},
                userValue);
}

int WebInterface::v4SignOut(const std::string& account, const std::string& usertoken, int userValue)
{
    return send(39, {{"account", account}, {"usertoken", usertoken}}, userValue);
}

int WebInterface::v4BindAccount(const std::string& account, const std::string& usertoken,
                                const std::string& bindaccount, const std::string& smscode,
                                const std::string& imgcode, int accounttype, int userValue)
{
    return send(40,
                {{"account", account},
                 {"accounttype", std::to_string(accounttype)},
                 {"bindaccount", bindaccount},
                 {"usertoken", usertoken},
                 {"smscode", smscode},
                 {"imgcode", imgcode}},
                userValue);
}

int WebInterface::v4WechatGuid(int userValue)
{
    return send(41, {}, userValue);
}

int WebInterface::v4WechatState(const std::string& logintag, int userValue)
{
    return send(42, {{"logintag", logintag}}, userValue);
}

int WebInterface::v4CheckToken(const std::string& account, const std::string& usertoken,
                               int userValue)
{
    return send(44, {{"account", account}, {"usertoken", usertoken}}, userValue);
}

int WebInterface::v4MemProfile(const std::string& account, int accounttype,
                               const std::string& usertoken, int userValue)
{
    return send(45,
                {{"account", account},
                 {"accounttype", std::to_string(accounttype)},
                 {"usertoken", usertoken}},
                userValue);
}

int WebInterface::v4WechatGuid2(int userValue)
{
    return send(51, {}, userValue);
}

int WebInterface::v4SafRegister(const std::string& account, const std::string& password,
                                const std::string& smscode, const std::string& imgcode,
                                int userValue)
{
    return send(
        54,
        {{"account", account}, {"password", password}, {"smscode", smscode}, {"imgcode", imgcode}},
        userValue);
}

int WebInterface::v4SafLoginQuick(const std::string& account, const std::string& smscode,
                                  int userValue)
{
    return send(55,
                {{"account", account},
                 {"accounttype", std::to_string(accountType(account))},
                 {"smscode", smscode}},
                userValue);
}

int WebInterface::v4SafBindAccount(const std::string& account, const std::string& usertoken,
                                   const std::string& bindaccount, const std::string& smscode,
                                   const std::string& imgcode, int userValue)
{
    return send(56,
                {{"account", account},
                 {"accounttype", std::to_string(accountType(account))},
                 {"bindaccount", bindaccount},
                 {"usertoken", usertoken},
                 {"smscode", smscode},
                 {"imgcode", imgcode}},
                userValue);
}

int WebInterface::SafeGetPhoneCheckCode(const std::string& account, const std::string& verifytype,
                                        int userValue)
{
    return send(V4_SAFE_PHONE_CODE_INTERFACE_NO,
                {{"account", account},
                 {"accounttype", std::to_string(accountType(account))},
                 {"appsource", "PC"},
                 {"apptype", "PC"},
                 {"verifytype", verifytype}},
                userValue);
}

int WebInterface::getProfileSigned(const std::string& account, const std::string& usertoken,
                                   const std::string& softwareName, int userValue)
{
    return send(17,
                {{"account", account},
                 {"usertoken", usertoken},
                 {"softname", softwareName.empty() ? m_softname : softwareName}},
                userValue);
}

// Form requests and their signed twins.

int WebInterface::login(const std::string& account, const std::string& password, int userValue)
{
    if (m_apiVersion == 4)
        return v4Login(account, password, userValue);
    return send(1, {{"account", account}, {"password", password}}, userValue);
}

int WebInterface::weixinGuid(int userValue)
{
    return m_apiVersion == 4 ? v4WechatGuid(userValue) : send(2, {}, userValue);
}

int WebInterface::weixinGuid2(int userValue)
{
    return m_apiVersion == 4 ? v4WechatGuid2(userValue) : send(3, {}, userValue);
}

int WebInterface::weixinReceipt(const std::string& guid, int userValue)
{
    if (m_apiVersion == 4)
        return v4WechatState(guid, userValue);
    return send(4, {{"guid", guid}}, userValue);
}

int WebInterface::loginQuick(const std::string& phonenumber, const std::string& phonecode,
                             const std::string& imagecode, int userValue)
{
    if (m_apiVersion == 4)
        return v4LoginQuick(phonenumber, accountType(phonenumber), phonecode, imagecode, userValue);
    return send(5,
                {{"phonenumber", phonenumber}, {"phonecode", phonecode}, {"imagecode", imagecode}},
                userValue);
}

int WebInterface::registerAccount(const std::string& account, const std::string& password,
                                  const std::string& checkcode, const std::string& imagecode,
                                  int userValue)
{
    if (m_apiVersion == 4)
        return v4Register(account, password, checkcode, imagecode, userValue);
    return send(6,
                {{"account", account},
                 {"password", password},
                 {"checkcode", checkcode},
                 {"imagecode", imagecode}},
                userValue);
}

int WebInterface::forgetPwd(const std::string& account, const std::string& password,
                            const std::string& checkcode, const std::string& imagecode,
                            int userValue)
{
    if (m_apiVersion == 4)
        return v4ForgetPwd(account, password, checkcode, imagecode, userValue);
    return send(7,
                {{"account", account},
                 {"password", password},
                 {"checkcode", checkcode},
                 {"imagecode", imagecode}},
                userValue);
}

int WebInterface::getProfile(const std::string& phonenumber, const std::string& loginkey,
                             int userValue)
{
    if (m_apiVersion == 4)
        return v4MemProfile(phonenumber, accountType(phonenumber), loginkey, userValue);
    return send(8, {{"phonenumber", phonenumber}, {"loginkey", loginkey}}, userValue);
}

int WebInterface::checkCode(const std::string& account, const std::string& imagecode,
                            const std::string& verifytype, int userValue)
{
    if (m_apiVersion == 4)
        return v4SmsVerify(account, accountType(account), imagecode, verifytype, userValue);
    return send(9, {{"account", account}, {"imagecode", imagecode}, {"verifytype", verifytype}},
                userValue);
}

int WebInterface::imageVerify(int width, int height, int length, int fontsize,
                              const std::string& imagetype, int userValue)
{
    if (m_apiVersion == 4)
        return v4ImgVerify(width, height, length, fontsize, userValue);
    return send(10,
                {{"width", std::to_string(width)},
                 {"height", std::to_string(height)},
                 {"length", std::to_string(length)},
                 {"fontsize", std::to_string(fontsize)},
                 {"imagetype", imagetype}},
                userValue);
}

int WebInterface::getPwd(const std::string& account, const std::string& checkcode,
                         const std::string& imgcode, int userValue)
{
    // No signed twin: a form request whatever the API version.
    return send(12, {{"account", account}, {"checkcode", checkcode}, {"imgcode", imgcode}},
                userValue);
}

int WebInterface::setPwd(const std::string& account, const std::string& oldpassword,
                         const std::string& newpassword, const std::string& loginkey,
                         const std::string& settype, int userValue)
{
    if (m_apiVersion == 4)
        return v4ChangePwd(account, loginkey, oldpassword, newpassword, userValue);
    return send(13,
                {{"account", account},
                 {"oldpassword", oldpassword},
                 {"newpassword", newpassword},
                 {"loginkey", loginkey},
                 {"settype", settype}},
                userValue);
}

int WebInterface::setNewPwd(const std::string& account, const std::string& usertoken,
                            const std::string& password, int userValue)
{
    return m_apiVersion == 4 ? v4SetPwd(account, usertoken, password, userValue) : 0;
}

int WebInterface::bindAccount(const std::string& account, const std::string& usertoken,
                              const std::string& bindaccount, const std::string& smscode,
                              const std::string& imgcode, int userValue)
{
    return v4BindAccount(account, usertoken, bindaccount, smscode, imgcode, accountType(account),
                         userValue);
}

int WebInterface::unusedRequest(int)
{
    return 0;
}

// UTF-16 overloads.

int WebInterface::login(const std::u16string& account, const std::u16string& password,
                        int userValue)
{
    return login(utf16ToUtf8(account), utf16ToUtf8(password), userValue);
}

int WebInterface::weixinReceipt(const std::u16string& guid, int userValue)
{
    return weixinReceipt(utf16ToUtf8(guid), userValue);
}

int WebInterface::loginQuick(const std::u16string& phonenumber, const std::u16string& phonecode,
                             const std::u16string& imagecode, int userValue)
{
    return loginQuick(utf16ToUtf8(phonenumber), utf16ToUtf8(phonecode), utf16ToUtf8(imagecode),
                      userValue);
}

int WebInterface::registerAccount(const std::u16string& account, const std::u16string& password,
                                  const std::u16string& checkcode, const std::u16string& imagecode,
                                  int userValue)
{
    return registerAccount(utf16ToUtf8(account), utf16ToUtf8(password), utf16ToUtf8(checkcode),
                           utf16ToUtf8(imagecode), userValue);
}

int WebInterface::forgetPwd(const std::u16string& account, const std::u16string& password,
                            const std::u16string& checkcode, const std::u16string& imagecode,
                            int userValue)
{
    return forgetPwd(utf16ToUtf8(account), utf16ToUtf8(password), utf16ToUtf8(checkcode),
                     utf16ToUtf8(imagecode), userValue);
}

int WebInterface::getProfile(const std::u16string& phonenumber, const std::u16string& loginkey,
                             int userValue)
{
    return getProfile(utf16ToUtf8(phonenumber), utf16ToUtf8(loginkey), userValue);
}

int WebInterface::checkCode(const std::u16string& account, const std::u16string& imagecode,
                            const std::u16string& verifytype, int userValue)
{
    return checkCode(utf16ToUtf8(account), utf16ToUtf8(imagecode), utf16ToUtf8(verifytype),
                     userValue);
}

int WebInterface::imageVerify(int width, int height, int length, int fontsize,
                              const std::u16string& imagetype, int userValue)
{
    return imageVerify(width, height, length, fontsize, utf16ToUtf8(imagetype), userValue);
}

int WebInterface::getPwd(const std::u16string& account, const std::u16string& checkcode,
                         const std::u16string& imgcode, int userValue)
{
    return getPwd(utf16ToUtf8(account), utf16ToUtf8(checkcode), utf16ToUtf8(imgcode), userValue);
}

int WebInterface::setPwd(const std::u16string& account, const std::u16string& oldpassword,
                         const std::u16string& newpassword, const std::u16string& loginkey,
                         const std::u16string& settype, int userValue)
{
    return setPwd(utf16ToUtf8(account), utf16ToUtf8(oldpassword), utf16ToUtf8(newpassword),
                  utf16ToUtf8(loginkey), utf16ToUtf8(settype), userValue);
}

int WebInterface::setNewPwd(const std::u16string& account, const std::u16string& usertoken,
                            const std::u16string& password, int userValue)
{
    return setNewPwd(utf16ToUtf8(account), utf16ToUtf8(usertoken), utf16ToUtf8(password),
                     userValue);
}

int WebInterface::v4SmsVerify(const std::u16string& account, int accounttype,
                              const std::u16string& imgcode, const std::u16string& verifytype,
                              int userValue)
{
    return v4SmsVerify(utf16ToUtf8(account), accounttype, utf16ToUtf8(imgcode),
                       utf16ToUtf8(verifytype), userValue);
}

int WebInterface::v4Register(const std::u16string& account, const std::u16string& password,
                             const std::u16string& smscode, const std::u16string& imgcode,
                             int userValue)
{
    return v4Register(utf16ToUtf8(account), utf16ToUtf8(password), utf16ToUtf8(smscode),
                      utf16ToUtf8(imgcode), userValue);
}

int WebInterface::v4Login(const std::u16string& account, const std::u16string& password,
                          int userValue)
{
    return v4Login(utf16ToUtf8(account), utf16ToUtf8(password), userValue);
}

int WebInterface::v4LoginQuick(const std::u16string& account, int accounttype,
                               const std::u16string& smscode, const std::u16string& imgcode,
                               int userValue)
{
    return v4LoginQuick(utf16ToUtf8(account), accounttype, utf16ToUtf8(smscode),
                        utf16ToUtf8(imgcode), userValue);
}

int WebInterface::v4ForgetPwd(const std::u16string& account, const std::u16string& password,
                              const std::u16string& smscode, const std::u16string& imgcode,
                              int userValue)
{
    return v4ForgetPwd(utf16ToUtf8(account), utf16ToUtf8(password), utf16ToUtf8(smscode),
                       utf16ToUtf8(imgcode), userValue);
}

int WebInterface::v4ChangePwd(const std::u16string& account, const std::u16string& usertoken,
                              const std::u16string& oldpwd, const std::u16string& newpwd,
                              int userValue)
{
    return v4ChangePwd(utf16ToUtf8(account), utf16ToUtf8(usertoken), utf16ToUtf8(oldpwd),
                       utf16ToUtf8(newpwd), userValue);
}

int WebInterface::v4SetPwd(const std::u16string& account, const std::u16string& usertoken,
                           const std::u16string& password, int userValue)
{
    return v4SetPwd(utf16ToUtf8(account), utf16ToUtf8(usertoken), utf16ToUtf8(password), userValue);
}

int WebInterface::v4ChangeNick(const std::u16string& account, const std::u16string& usertoken,
                               const std::u16string& nickname, int userValue)
{
    return v4ChangeNick(utf16ToUtf8(account), utf16ToUtf8(usertoken), utf16ToUtf8(nickname),
                        userValue);
}

int WebInterface::v4SignOut(const std::u16string& account, const std::u16string& usertoken,
                            int userValue)
{
    return v4SignOut(utf16ToUtf8(account), utf16ToUtf8(usertoken), userValue);
}

int WebInterface::v4BindAccount(const std::u16string& account, const std::u16string& usertoken,
                                const std::u16string& bindaccount, const std::u16string& smscode,
                                const std::u16string& imgcode, int accounttype, int userValue)
{
    return v4BindAccount(utf16ToUtf8(account), utf16ToUtf8(usertoken), utf16ToUtf8(bindaccount),
                         utf16ToUtf8(smscode), utf16ToUtf8(imgcode), accounttype, userValue);
}

int WebInterface::v4WechatState(const std::u16string& logintag, int userValue)
{
    return v4WechatState(utf16ToUtf8(logintag), userValue);
}

int WebInterface::v4CheckToken(const std::u16string& account, const std::u16string& usertoken,
                               int userValue)
{
    return v4CheckToken(utf16ToUtf8(account), utf16ToUtf8(usertoken), userValue);
}

int WebInterface::v4MemProfile(const std::u16string& account, int accounttype,
                               const std::u16string& usertoken, int userValue)
{
    return v4MemProfile(utf16ToUtf8(account), accounttype, utf16ToUtf8(usertoken), userValue);
}

// Error texts.

std::string WebInterface::nInterFaceNO(int interfaceNo, int nCode)
{
    struct Row
    {
        std::vector<int> codes;
        std::vector<int> interfaces; // empty: any
        const char* text;
    };
    static const std::vector<Row> rows = {
        {{18005, 18010, 18014, 18017, 18021, 18025, 19002}, {}, "无效的帐号"},
        {{18011, 18015, 18022}, {}, "无效的密码"},
        {{18006, 18012, 18018, 18023, 19001}, {}, "无效的图形验证码"},
        {{18013, 18019, 18024}, {}, "无效的短信验证码"},
        {{18026}, {}, "无效的旧密码"},
        {{18027}, {}, "无效的新密码"},
        {{18520}, {}, "请输入正确手机号"},
        {{19003}, {}, "帐号已注册"},
        {{19004}, {}, "错误的图形验证码或短信校验码"},
        {{19311, 19312, 19313}, {55}, "无效的验证码"},
        {{10060}, {30}, "发送失败"},
        {{10060}, {31}, "注册失败"},
        {{10060}, {32, 33}, "登录失败"},
        {{10061}, {30}, "发送过于频繁"},
        {{10061}, {31}, "此帐号已注册"},
        {{10061}, {32}, "帐号不存在"},
        {{10060, 10061}, {34, 35}, "找回密码失败"},
        {{10062}, {32}, "帐号密码不一致"},
        {{0}, {57}, "网络错误"},
    };
    const auto contains = [](const std::vector<int>& list, int value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    for (const Row& row : rows) {
        if (contains(row.codes, nCode) &&
            (row.interfaces.empty() || contains(row.interfaces, interfaceNo)))
            return row.text;
    }
    return "缺少参数";
}

std::u16string WebInterface::nInterFaceNOW(int interfaceNo, int nCode)
{
    return utf8ToUtf16(nInterFaceNO(interfaceNo, nCode));
}

// Statistics, update check and download.

StatisticsHeaders WebInterface::statisticsHeaders() const
{
    return {"distinct_id:" + m_deviceid,       "os:" + m_deviceos,
            "os_version:" + m_osVersion,       "device_id:" + m_deviceid,
            "screen_height:" + m_screenHeight, "screen_width:" + m_screenWidth,
            "mac_address:" + m_deviceid,       "install_filename:" + m_installFileName,
            "software_name:" + m_softname,     "software_version:" + m_softversion};
}

void WebInterface::sendStatistics(int interfaceNo, const std::string& path, int userValue)
{
    const auto& existing = m_requests.at(static_cast<std::size_t>(interfaceNo));
    if (existing && existing->busy())
        return;
    curlhttp* request = requestObject(interfaceNo, userValue);
    request->statRequest(join(m_services.statisticsUrl, "/ver1/getUnixTime"),
                         join(m_services.statisticsUrl, path), statisticsHeaders(),
                         m_services.statisticsPrefix);
}

namespace {

std::string withSegments(std::string path,
                         std::initializer_list<std::pair<const char*, std::string>> segments)
{
    for (const auto& [literal, value] : segments)
        path += std::string(literal) + percentEncode(value, false);
    return path;
}

} // namespace

void WebInterface::statAppInstall(int userValue)
{
    sendStatistics(19, "/ver1/AppInstall", userValue);
}

void WebInterface::statAppStart(int userValue)
{
    sendStatistics(20, "/ver1/AppStart/isLogin/0", userValue);
}

void WebInterface::statAppLogin(const std::string& loginMethod, const std::string& isSuccess,
                                const std::string& failReason, int userValue)
{
    sendStatistics(21,
                   withSegments("/ver1/AppLogin", {{"/loginMethod/", loginMethod},
                                                   {"/isSuccess/", isSuccess},
                                                   {"/failReason/", failReason}}),
                   userValue);
}

void WebInterface::statAppOpenFile(const std::string& isLogin, int userValue)
{
    sendStatistics(25, withSegments("/ver1/AppOpenFile", {{"/isLogin/", isLogin}}), userValue);
}

void WebInterface::statAppConverterFile(const std::string& converterType,
                                        const std::string& fileCount, const std::string& isLogin,
                                        int userValue)
{
    sendStatistics(26,
                   withSegments("/ver1/AppConverterFile", {{"/ConverterType/", converterType},
                                                           {"/FileCount/", fileCount},
                                                           {"/isLogin/", isLogin}}),
                   userValue);
}

void WebInterface::statAppScanFile(const std::string& scanType, const std::string& fileCount,
                                   const std::string& isLogin, int userValue)
{
    sendStatistics(27,
                   withSegments("/ver1/AppScanFile", {{"/ScanType/", scanType},
                                                      {"/FileCount/", fileCount},
                                                      {"/isLogin/", isLogin}}),
                   userValue);
}

void WebInterface::statAppRecoveryFile(const std::string& recoveryType,
                                       const std::string& fileCount, const std::string& isLogin,
                                       int userValue)
{
    sendStatistics(28,
                   withSegments("/ver1/AppRecoveryFile", {{"/RecoveryType/", recoveryType},
                                                          {"/FileCount/", fileCount},
                                                          {"/isLogin/", isLogin}}),
                   userValue);
}

void WebInterface::statAppLogin(const std::u16string& loginMethod, const std::u16string& isSuccess,
                                const std::u16string& failReason, int userValue)
{
    statAppLogin(utf16ToUtf8(loginMethod), utf16ToUtf8(isSuccess), utf16ToUtf8(failReason),
                 userValue);
}

void WebInterface::statAppOpenFile(const std::u16string& isLogin, int userValue)
{
    statAppOpenFile(utf16ToUtf8(isLogin), userValue);
}

void WebInterface::statAppConverterFile(const std::u16string& converterType,
                                        const std::u16string& fileCount,
                                        const std::u16string& isLogin, int userValue)
{
    statAppConverterFile(utf16ToUtf8(converterType), utf16ToUtf8(fileCount), utf16ToUtf8(isLogin),
                         userValue);
}

void WebInterface::statAppScanFile(const std::u16string& scanType, const std::u16string& fileCount,
                                   const std::u16string& isLogin, int userValue)
{
    statAppScanFile(utf16ToUtf8(scanType), utf16ToUtf8(fileCount), utf16ToUtf8(isLogin), userValue);
}

void WebInterface::statAppRecoveryFile(const std::u16string& recoveryType,
                                       const std::u16string& fileCount,
                                       const std::u16string& isLogin, int userValue)
{
    statAppRecoveryFile(utf16ToUtf8(recoveryType), utf16ToUtf8(fileCount), utf16ToUtf8(isLogin),
                        userValue);
}

int WebInterface::checkUpdate(int userValue)
{
    if (!m_callback)
        return 1;
    const auto& existing = m_requests.at(kUpdateInterface);
    if (existing && existing->busy())
        return 0;
    const std::string now = std::to_string(unixSeconds());
    const std::string body = "{\"software_name\":" + jsontext::quote(m_softname) +
                             ",\"software_version\":" + jsontext::quote(m_softversion) +
                             ",\"software_package\":" + jsontext::quote(m_softname) +
                             ",\"machine_code\":" + jsontext::quote(now) +
                             ",\"guid\":" + jsontext::quote(now) + ",\"time\":\"\",\"token\":\"\"}";
    requestObject(kUpdateInterface, userValue)
        ->postForm(join(m_services.updateUrl, "/ver1/checkUpdate"), body);
    return 0;
}

int WebInterface::download(const std::string& url, curl_write_callback writeFunction,
                           void* writeData, int userValue)
{
    if (!m_callback)
        return 1;
    const auto& existing = m_requests.at(kDownloadInterface);
    if (existing && existing->busy())
        return 0;
    requestObject(kDownloadInterface, userValue)->download(url, writeFunction, writeData);
    return 0;
}
