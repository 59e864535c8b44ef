#pragma once
// The processes that run on this machine.

#include <string>
#include <string_view>

namespace platform::processlist {

// The id of the first running process whose executable file name (without its folder) is
// exactly `fileName`, or 0 when none runs.
int findByExecutableName(std::string_view fileName);

// The file name that a program called `baseName` has on this system ("Plotwise" on Linux,
// "Plotwise.exe" on Windows).
std::string executableFileName(std::string_view baseName);

} // namespace platform::processlist
