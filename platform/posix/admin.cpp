#include "platform/admin.h"

#include <grp.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::admin {

bool isProcessAdmin()
{
    return ::geteuid() == 0;
}

bool isUserAdmin(std::string_view userName)
{
    const std::string name(userName);
    std::vector<char> buffer(16384);
    passwd account{};
    passwd* found = nullptr;
    if (name.empty() ||
        ::getpwnam_r(name.c_str(), &account, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (account.pw_uid == 0)
        return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(name.c_str(), account.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(name.c_str(), account.pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    std::vector<char> groupBuffer(16384);
    for (gid_t id : groups) {
        group entry{};
        group* result = nullptr;
        if (::getgrgid_r(id, &entry, groupBuffer.data(), groupBuffer.size(), &result) != 0 ||
            !result)
            continue;
        const std::string groupName = entry.gr_name;
        if (groupName == "sudo" || groupName == "wheel" || groupName == "admin")
            return true;
    }
    return false;
}

std::optional<std::string> consoleUserName()
{
    std::vector<char> buffer(16384);
    passwd account{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return std::string(account.pw_name);
}

} // namespace platform::admin
