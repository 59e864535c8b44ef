#pragma once
// Opening a document, an address or a program the way the desktop shell would.

#include <filesystem>
#include <string>

namespace platform::shell {

enum class Show
{
    Normal,
    Maximized,
};

// Starts `target` detached from this process: an executable file is run directly (in
// `workingDir` when one is given), anything else (an address, a document) is handed to the
// desktop's opener. False when nothing could be started.
bool open(const std::string& target, const std::filesystem::path& workingDir = {},
          Show show = Show::Normal);

} // namespace platform::shell
