// Profile (ini) files as others may have written them: reading any key, and writing one key
// that then reads back as written while the file's other keys keep their values.
#include <platform/profile.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& scratchFile()
{
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("plotwise-fuzz-ini-" + std::to_string(::getpid()));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    // The first line names the section and key to look for; the rest is the file.
    const std::size_t lineEnd = content.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    const std::string_view names = content.substr(0, lineEnd);
    const std::string_view file = content.substr(lineEnd + 1);
    const std::size_t bar = names.find('|');
    const std::string section(names.substr(0, bar));
    const std::string key(bar == std::string_view::npos ? "key" : names.substr(bar + 1));
    // Names come from the programs, not from the file: printable, without the syntax's marks.
    const auto usable = [](const std::string& name, const char* marks) {
        return !name.empty() && name.front() != ' ' && name.back() != ' ' && name.front() != ';' &&
               name.find_first_of(marks) == std::string::npos &&
               std::all_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
    };
    if (!usable(section, "[]") || !usable(key, "=") || key.front() == '[')
        return 0;

    platform::profile::readStringFromContent(file, section, key);

    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    const std::vector<std::string> keysBefore = platform::profile::keys(scratchFile(), section);
    if (!platform::profile::writeString(scratchFile(), section, key, "written value"))
        __builtin_trap();
    if (platform::profile::readString(scratchFile(), section, key) != "written value")
        __builtin_trap();
    for (const std::string& other : keysBefore) {
        if (other.size() == key.size() &&
            std::equal(other.begin(), other.end(), key.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            continue;
        if (platform::profile::readStringFromContent(file, section, other) !=
            platform::profile::readString(scratchFile(), section, other))
            __builtin_trap(); // writing one key changed another
    }
    return 0;
}
