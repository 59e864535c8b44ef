// Known folders on POSIX, after the XDG base-directory and user-directory conventions.

#include "platform/folders.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace platform::folders {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG variable counts only when it holds an absolute path.
fs::path absoluteFromEnvironment(const char* name)
{
    const fs::path value = environment(name);
    return value.is_absolute() ? value : fs::path();
}

fs::path home()
{
    if (auto path = absoluteFromEnvironment("HOME"); !path.empty())
        return path;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// The user-dirs.dirs file that desktop environments keep, with lines such as
// XDG_DESKTOP_DIR="$HOME/Desktop".
fs::path userDirectory(const std::string& name)
{
    if (auto path = absoluteFromEnvironment(name.c_str()); !path.empty())
        return path;
    std::ifstream in(known(Known::RoamingAppData) / "user-dirs.dirs");
    std::string line;
    const std::string prefix = name + "=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home().string() + value.substr(5);
        if (fs::path(value).is_absolute())
            return value;
    }
    return {};
}

} // namespace

fs::path known(Known folder)
{
    switch (folder) {
    case Known::Home:
        return home();
    case Known::Desktop:
        if (auto path = userDirectory("XDG_DESKTOP_DIR"); !path.empty())
            return path;
        return home() / "Desktop";
    case Known::Documents:
        if (auto path = userDirectory("XDG_DOCUMENTS_DIR"); !path.empty())
            return path;
        return home() / "Documents";
    case Known::LocalAppData:
        if (auto path = absoluteFromEnvironment("XDG_DATA_HOME"); !path.empty())
            return path;
        return home() / ".local" / "share";
    case Known::RoamingAppData:
        if (auto path = absoluteFromEnvironment("XDG_CONFIG_HOME"); !path.empty())
            return path;
        return home() / ".config";
    case Known::ProgramFiles:
        return known(Known::LocalAppData) / "Programs";
    case Known::Temp:
        if (auto path = absoluteFromEnvironment("TMPDIR"); !path.empty())
            return path;
        return "/tmp";
    }
    return home();
}

fs::path executablePath()
{
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

fs::path executableDir()
{
    return executablePath().parent_path();
}

} // namespace platform::folders
