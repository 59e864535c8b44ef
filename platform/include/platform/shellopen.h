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

// Starts the program file `program` detached, in `workingDir` when one is given, with
// `parameters` as the one parameter text that the shell hands a program (split into arguments
// by the Windows command-line rules). `elevated` asks for administrator rights, as the shell's
// "runas" verb does; where the system has no such prompt (Linux) the program runs with the
// caller's rights. False when `program` is not an executable file or could not be started.
bool runProgram(const std::filesystem::path& program, const std::string& parameters = {},
                const std::filesystem::path& workingDir = {}, bool elevated = false);

} // namespace platform::shell
