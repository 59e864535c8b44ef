#include "platform/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::registry {
namespace {

fs::path configHome()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config";
    return fs::temp_directory_path();
}

// One value per line: the name, a tab, the value; backslash, tab and line breaks escaped.
std::string escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

using Values = std::map<std::string, std::string>;

Values load(const fs::path& file)
{
    Values values;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        values[unescape(std::string_view(line).substr(0, tab))] =
            unescape(std::string_view(line).substr(tab + 1));
    }
    return values;
}

} // namespace

fs::path keyFile(std::string_view key)
{
    fs::path file = configHome() / "registry";
    std::string part;
    for (char c : std::string(key) + "\\") {
        if (c == '\\' || c == '/') {
            if (!part.empty() && part != "." && part != "..")
                file /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    file += ".reg";
    return file;
}

std::optional<std::string> readString(std::string_view key, std::string_view name)
{
    const Values values = load(keyFile(key));
    const auto found = values.find(std::string(name));
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

bool writeString(std::string_view key, std::string_view name, std::string_view value)
{
    const fs::path file = keyFile(key);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return false;
    fs::permissions(configHome() / "registry", fs::perms::owner_all, fs::perm_options::replace,
                    error);
    Values values = load(file);
    values[std::string(name)] = std::string(value);

    fs::path temporary = file;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& [valueName, text] : values)
            out << escape(valueName) << '\t' << escape(text) << '\n';
        out.flush();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, error);
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace platform::registry
