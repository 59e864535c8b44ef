#include "platform/admin.h"

#include "win.h"

#include <lm.h>
#include <wtsapi32.h>

namespace platform::admin {

bool isProcessAdmin()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                    DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    if (!::CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    ::FreeSid(administrators);
    return member != FALSE;
}

bool isUserAdmin(std::string_view userName)
{
    if (userName.empty())
        return false;
    USER_INFO_1* info = nullptr;
    const std::wstring name = win::widen(userName);
    if (::NetUserGetInfo(nullptr, name.c_str(), 1, reinterpret_cast<LPBYTE*>(&info)) !=
            NERR_Success ||
        !info)
        return false;
    const bool admin = info->usri1_priv == USER_PRIV_ADMIN;
    ::NetApiBufferFree(info);
    return admin;
}

std::optional<std::string> consoleUserName()
{
    const DWORD session = ::WTSGetActiveConsoleSessionId();
    if (session == 0xFFFFFFFF)
        return std::nullopt;
    wchar_t* buffer = nullptr;
    DWORD bytes = 0;
    if (!::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSUserName, &buffer,
                                       &bytes) ||
        !buffer)
        return std::nullopt;
    std::string name = win::narrow(buffer);
    ::WTSFreeMemory(buffer);
    if (name.empty())
        return std::nullopt;
    return name;
}

} // namespace platform::admin
