// The UTF-16 overloads of the account calls: each converts its texts and calls its twin.

#include "webinterface.h"

#include "common/textencoding.h"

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
