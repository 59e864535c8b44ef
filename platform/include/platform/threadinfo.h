#pragma once
// Ids and names of the running process and thread, and the debug output channel.

#include <string_view>

namespace platform::threadinfo {

int processId();
int threadId();

// Names the calling thread for debuggers (Linux keeps the first 15 bytes).
void setCurrentThreadName(std::string_view name);

// Writes one line of debug text where a debugger or the developer sees it (standard error
// on Linux).
void debugOutput(std::string_view text);

} // namespace platform::threadinfo
