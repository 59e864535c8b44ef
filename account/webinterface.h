#pragma once
// The client of the account service's web API. It holds the identity of the device and the
// software that every request carries, builds each request's body from one table of
// requests, signs the requests of API version 4, and hands every request to the request
// object of its interface number. Replies go unparsed to the owner's callback.
//
// All methods are called on the owner's thread. The request objects' worker threads only
// read the bodies, which do not change while their request is in flight.

#include "curlhttp.h"

#include <QObject>

#include <array>
#include <map>
#include <memory>
#include <string>

constexpr int kInterfaceCount = 58;
constexpr int V4_SAFE_PHONE_CODE_INTERFACE_NO = 57;

class WebInterface
{
public:
    WebInterface(QObject* owner, const std::string& deviceid, const std::string& softlink,
                 const std::string& softname, const std::string& softversion,
                 const std::string& language);
    WebInterface(QObject* owner, const std::u16string& deviceid, const std::u16string& softlink,
                 const std::u16string& softname, const std::u16string& softversion,
                 const std::u16string& language);
    ~WebInterface();

    WebInterface(const WebInterface&) = delete;
    WebInterface& operator=(const WebInterface&) = delete;

    void setCallback(HttpReplyCallback callback) { m_callback = callback; }
    void setWideCallback(HttpReplyCallbackW callback) { m_callbackW = callback; }
    void setApiVersion(int version) { m_apiVersion = version; }
    int apiVersion() const { return m_apiVersion; }
    void setDeviceInfo(const std::string& deviceos, const std::string& devicetype,
                       const std::string& productid);
    void setDeviceInfo(const std::u16string& deviceos, const std::u16string& devicetype,
                       const std::u16string& productid);
    void setStatInfo(const std::string& os, const std::string& osVersion,
                     const std::string& screenHeight, const std::string& screenWidth,
                     const std::string& installFileName);
    void setStatInfo(const std::u16string& os, const std::u16string& osVersion,
                     const std::u16string& screenHeight, const std::u16string& screenWidth,
                     const std::u16string& installFileName);

    // Where the requests go and the secrets they are signed with. The constructor takes them
    // from the service settings. An empty address makes every request of that service fail
    // at once, as it would offline.
    struct Services
    {
        std::string accountUrl;       // base address of the account service
        std::string statisticsUrl;    // base address of the statistics service
        std::string updateUrl;        // base address of the update service
        std::string accountSalt;      // appended to every signing text, never sent
        std::string statisticsPrefix; // starts every statistics signature
        static Services fromSettings();
    };
    void setServices(Services services) { m_services = std::move(services); }
    const Services& services() const { return m_services; }

    // The error text for a reply code of an interface number, in Chinese.
    static std::string nInterFaceNO(int interfaceNo, int nCode);
    static std::u16string nInterFaceNOW(int interfaceNo, int nCode);

    // 1 when the account text is a dialling code, a dash and a number; else 0.
    static int accountType(const std::string& account);

    // Signed requests, API version 4.
    int v4ImgVerify(int width, int height, int length, int fontsize, int userValue = 0);
    int v4SmsVerify(const std::string& account, int accounttype, const std::string& imgcode,
                    const std::string& verifytype, int userValue = 0);
    int v4Register(const std::string& account, const std::string& password,
                   const std::string& smscode, const std::string& imgcode, int userValue = 0);
    int v4Login(const std::string& account, const std::string& password, int userValue = 0);
    int v4LoginQuick(const std::string& account, int accounttype, const std::string& smscode,
                     const std::string& imgcode, int userValue = 0);
    int v4ForgetPwd(const std::string& account, const std::string& password,
                    const std::string& smscode, const std::string& imgcode, int userValue = 0);
    int v4ChangePwd(const std::string& account, const std::string& usertoken,
                    const std::string& oldpwd, const std::string& newpwd, int userValue = 0);
    int v4SetPwd(const std::string& account, const std::string& usertoken,
                 const std::string& password, int userValue = 0);
    int v4ChangeNick(const std::string& account, const std::string& usertoken,
                     const std::string& nickname, int userValue = 0);
    int v4SignOut(const std::string& account, const std::string& usertoken, int userValue = 0);
    int v4BindAccount(const std::string& account, const std::string& usertoken,
                      const std::string& bindaccount, const std::string& smscode,
                      const std::string& imgcode, int accounttype, int userValue = 0);
    int v4WechatGuid(int userValue = 0);
    int v4WechatState(const std::string& logintag, int userValue = 0);
    int v4CheckToken(const std::string& account, const std::string& usertoken, int userValue = 0);
    int v4MemProfile(const std::string& account, int accounttype, const std::string& usertoken,
                     int userValue = 0);
    int v4WechatGuid2(int userValue = 0);
    int v4SafRegister(const std::string& account, const std::string& password,
                      const std::string& smscode, const std::string& imgcode, int userValue = 0);
    int v4SafLoginQuick(const std::string& account, const std::string& smscode, int userValue = 0);
    int v4SafBindAccount(const std::string& account, const std::string& usertoken,
                         const std::string& bindaccount, const std::string& smscode,
                         const std::string& imgcode, int userValue = 0);
    int SafeGetPhoneCheckCode(const std::string& account, const std::string& verifytype,
                              int userValue = 0);
    int getProfileSigned(const std::string& account, const std::string& usertoken,
                         const std::string& softwareName, int userValue = 0);

    // Form requests, API version 1; with version 4 each forwards to its signed twin.
    int login(const std::string& account, const std::string& password, int userValue = 0);
    int weixinGuid(int userValue = 0);
    int weixinGuid2(int userValue = 0);
    int weixinReceipt(const std::string& guid, int userValue = 0);
    int loginQuick(const std::string& phonenumber, const std::string& phonecode,
                   const std::string& imagecode, int userValue = 0);
    int registerAccount(const std::string& account, const std::string& password,
                        const std::string& checkcode, const std::string& imagecode,
                        int userValue = 0);
    int forgetPwd(const std::string& account, const std::string& password,
                  const std::string& checkcode, const std::string& imagecode, int userValue = 0);
    int getProfile(const std::string& phonenumber, const std::string& loginkey, int userValue = 0);
    int checkCode(const std::string& account, const std::string& imagecode,
                  const std::string& verifytype, int userValue = 0);
    int imageVerify(int width, int height, int length, int fontsize, const std::string& imagetype,
                    int userValue = 0);
    int getPwd(const std::string& account, const std::string& checkcode, const std::string& imgcode,
               int userValue = 0);
    int setPwd(const std::string& account, const std::string& oldpassword,
               const std::string& newpassword, const std::string& loginkey,
               const std::string& settype, int userValue = 0);
    int setNewPwd(const std::string& account, const std::string& usertoken,
                  const std::string& password, int userValue = 0);
    int bindAccount(const std::string& account, const std::string& usertoken,
                    const std::string& bindaccount, const std::string& smscode,
                    const std::string& imgcode, int userValue = 0);
    // Interface number 38 has no request.
    int unusedRequest(int userValue = 0);

    // UTF-16 overloads: convert the texts and call the UTF-8 method.
    int login(const std::u16string& account, const std::u16string& password, int userValue = 0);
    int weixinReceipt(const std::u16string& guid, int userValue = 0);
    int loginQuick(const std::u16string& phonenumber, const std::u16string& phonecode,
                   const std::u16string& imagecode, int userValue = 0);
    int registerAccount(const std::u16string& account, const std::u16string& password,
                        const std::u16string& checkcode, const std::u16string& imagecode,
                        int userValue = 0);
    int forgetPwd(const std::u16string& account, const std::u16string& password,
                  const std::u16string& checkcode, const std::u16string& imagecode,
                  int userValue = 0);
    int getProfile(const std::u16string& phonenumber, const std::u16string& loginkey,
                   int userValue = 0);
    int checkCode(const std::u16string& account, const std::u16string& imagecode,
                  const std::u16string& verifytype, int userValue = 0);
    int imageVerify(int width, int height, int length, int fontsize,
                    const std::u16string& imagetype, int userValue = 0);
    int getPwd(const std::u16string& account, const std::u16string& checkcode,
               const std::u16string& imgcode, int userValue = 0);
    int setPwd(const std::u16string& account, const std::u16string& oldpassword,
               const std::u16string& newpassword, const std::u16string& loginkey,
               const std::u16string& settype, int userValue = 0);
    int setNewPwd(const std::u16string& account, const std::u16string& usertoken,
                  const std::u16string& password, int userValue = 0);
    int v4SmsVerify(const std::u16string& account, int accounttype, const std::u16string& imgcode,
                    const std::u16string& verifytype, int userValue = 0);
    int v4Register(const std::u16string& account, const std::u16string& password,
                   const std::u16string& smscode, const std::u16string& imgcode, int userValue = 0);
    int v4Login(const std::u16string& account, const std::u16string& password, int userValue = 0);
    int v4LoginQuick(const std::u16string& account, int accounttype, const std::u16string& smscode,
                     const std::u16string& imgcode, int userValue = 0);
    int v4ForgetPwd(const std::u16string& account, const std::u16string& password,
                    const std::u16string& smscode, const std::u16string& imgcode,
                    int userValue = 0);
    int v4ChangePwd(const std::u16string& account, const std::u16string& usertoken,
                    const std::u16string& oldpwd, const std::u16string& newpwd, int userValue = 0);
    int v4SetPwd(const std::u16string& account, const std::u16string& usertoken,
                 const std::u16string& password, int userValue = 0);
    int v4ChangeNick(const std::u16string& account, const std::u16string& usertoken,
                     const std::u16string& nickname, int userValue = 0);
    int v4SignOut(const std::u16string& account, const std::u16string& usertoken,
                  int userValue = 0);
    int v4BindAccount(const std::u16string& account, const std::u16string& usertoken,
                      const std::u16string& bindaccount, const std::u16string& smscode,
                      const std::u16string& imgcode, int accounttype, int userValue = 0);
    int v4WechatState(const std::u16string& logintag, int userValue = 0);
    int v4CheckToken(const std::u16string& account, const std::u16string& usertoken,
                     int userValue = 0);
    int v4MemProfile(const std::u16string& account, int accounttype,
                     const std::u16string& usertoken, int userValue = 0);

    // Statistics events: a time request, then the signed event. They need no callback.
    void statAppInstall(int userValue = 0);
    void statAppStart(int userValue = 0);
    void statAppLogin(const std::string& loginMethod, const std::string& isSuccess,
                      const std::string& failReason, int userValue = 0);
    void statAppOpenFile(const std::string& isLogin, int userValue = 0);
    void statAppConverterFile(const std::string& converterType, const std::string& fileCount,
                              const std::string& isLogin, int userValue = 0);
    void statAppScanFile(const std::string& scanType, const std::string& fileCount,
                         const std::string& isLogin, int userValue = 0);
    void statAppRecoveryFile(const std::string& recoveryType, const std::string& fileCount,
                             const std::string& isLogin, int userValue = 0);
    void statAppLogin(const std::u16string& loginMethod, const std::u16string& isSuccess,
                      const std::u16string& failReason, int userValue = 0);
    void statAppOpenFile(const std::u16string& isLogin, int userValue = 0);
    void statAppConverterFile(const std::u16string& converterType, const std::u16string& fileCount,
                              const std::u16string& isLogin, int userValue = 0);
    void statAppScanFile(const std::u16string& scanType, const std::u16string& fileCount,
                         const std::u16string& isLogin, int userValue = 0);
    void statAppRecoveryFile(const std::u16string& recoveryType, const std::u16string& fileCount,
                             const std::u16string& isLogin, int userValue = 0);

    int checkUpdate(int userValue = 0);
    int download(const std::string& url, curl_write_callback writeFunction, void* writeData,
                 int userValue = 0);

    // What a request of the table sends, without sending it: for tests and logging.
    struct Built
    {
        std::string path;
        std::string signingText; // empty for form requests
        std::string body;
    };
    using Values = std::map<std::string, std::string>;
    Built build(int interfaceNo, const Values& ownValues, long long timestamp) const;

    // The statistics header lines, in wire order.
    StatisticsHeaders statisticsHeaders() const;

private:
    int send(int interfaceNo, const Values& ownValues, int userValue);
    void sendStatistics(int interfaceNo, const std::string& path, int userValue);
    curlhttp* requestObject(int interfaceNo, int userValue);
    std::string commonValue(const std::string& key, long long timestamp) const;

    QObject* m_owner = nullptr;
    std::string m_deviceid;
    std::string m_softname;
    std::string m_softversion;
    std::string m_language;
    std::string m_softlink;
    std::string m_deviceos = "Win7";
    std::string m_osVersion;
    std::string m_screenHeight;
    std::string m_screenWidth;
    std::string m_installFileName;
    std::string m_devicetype = "pc";
    std::string m_productid = "1";
    HttpReplyCallback m_callback = nullptr;
    HttpReplyCallbackW m_callbackW = nullptr;
    std::array<std::unique_ptr<curlhttp>, kInterfaceCount> m_requests;
    int m_apiVersion = 1;
    Services m_services;
};
