#pragma once
// Administrator rights of the running process and of user accounts.

#include <optional>
#include <string>
#include <string_view>

namespace platform::admin {

// True when this process runs with administrator rights (root on Linux).
bool isProcessAdmin();

// True when the account may administer the machine (root, or a member of the groups sudo,
// wheel or admin on Linux). False for an unknown account.
bool isUserAdmin(std::string_view userName);

// The user logged on at the console, or nothing when it cannot be told.
std::optional<std::string> consoleUserName();

} // namespace platform::admin
