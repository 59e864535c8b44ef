#pragma once
// The folders the system names, and the running program's own place.

#include <filesystem>

namespace platform::folders {

enum class Known
{
    Home,           // the user's home folder
    Desktop,        // XDG_DESKTOP_DIR (environment or user-dirs.dirs), else ~/Desktop
    Documents,      // XDG_DOCUMENTS_DIR (environment or user-dirs.dirs), else ~/Documents
    LocalAppData,   // XDG_DATA_HOME, else ~/.local/share
    RoamingAppData, // XDG_CONFIG_HOME, else ~/.config
    ProgramFiles,   // programs installed for this user: LocalAppData/Programs
    Temp,           // TMPDIR, else /tmp
};

// The folder's path. Never empty: a missing environment falls back as listed above.
std::filesystem::path known(Known folder);

// The running program's executable and the folder that holds it.
std::filesystem::path executablePath();
std::filesystem::path executableDir();

} // namespace platform::folders
