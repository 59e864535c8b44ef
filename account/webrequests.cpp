#include "webrequests.h"

#include "common/md5.h"

#include <algorithm>
#include <chrono>

namespace webrequests {

namespace {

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

bool isUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

const RequestSpec* findRequest(int number)
{
    const auto& table = requestTable();
    const auto found = std::find_if(table.begin(), table.end(), [number](const RequestSpec& entry) {
        return entry.number == number;
    });
    return found == table.end() ? nullptr : &*found;
}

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
    return base.empty() ? std::string() : base + path;
}

} // namespace webrequests
