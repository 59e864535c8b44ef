#include "platform/privatefolder.h"

#include "platform/folders.h"

#include <system_error>

namespace platform::privatefolder {

namespace fs = std::filesystem;

// The user's temporary folder lies in the profile, which the system keeps closed to other
// users: a folder in it can have been made by this user alone.
std::optional<fs::path> make(const std::string& name, std::string& error)
{
    const fs::path folder = folders::known(folders::Known::Temp) / fs::u8path(name);
    std::error_code failure;
    fs::create_directory(folder, failure);
    if (!fs::is_directory(fs::symlink_status(folder, failure))) {
        error = "cannot make " + folder.u8string();
        return std::nullopt;
    }
    return folder;
}

bool copyFresh(const fs::path& source, const fs::path& target)
{
    std::error_code failure;
    fs::remove(target, failure);
    if (failure)
        return false;
    if (!fs::copy_file(source, target, fs::copy_options::none, failure) || failure) {
        fs::remove(target, failure);
        return false;
    }
    return true;
}

} // namespace platform::privatefolder
