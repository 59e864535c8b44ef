#include "platform/processlist.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <unistd.h>

namespace platform::processlist {
namespace {

std::string baseName(std::string path)
{
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's file name of one process. The link to the executable can be read only
// for one's own processes; for others the kernel's short name (15 bytes) has to do.
std::string executableName(const std::string& pid)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target);
    if (length > 0)
        return baseName(std::string(target, static_cast<std::size_t>(length)));
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

int findByExecutableName(std::string_view fileName)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    int found = 0;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string name = executableName(pid);
        const bool shortNameMatch =
            name.size() == 15 && fileName.size() > 15 && fileName.substr(0, 15) == name;
        if (name == fileName || shortNameMatch) {
            found = std::atoi(pid.c_str());
            break;
        }
    }
    ::closedir(proc);
    return found;
}

std::string executableFileName(std::string_view baseName)
{
    return std::string(baseName);
}

} // namespace platform::processlist
