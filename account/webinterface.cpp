#include "webinterface.h"
#include "webrequests.h"

#include "common/jsontext.h"
#include "common/servicesettings.h"
#include "common/textencoding.h"

#include <algorithm>
#include <vector>

using namespace webrequests;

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
