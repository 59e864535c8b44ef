// The statistics calls, the update check and the download of the update.

#include "webinterface.h"
#include "webrequests.h"

#include "common/jsontext.h"
#include "common/textencoding.h"

using namespace webrequests;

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
