#pragma once
// The current user's registry: text values under a key path such as "Software\Maker\Product".
// On Linux every key is one file below the user's configuration folder
// (XDG_CONFIG_HOME, else ~/.config), in the folder "registry"; only the user can read it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

// The value `name` of `key`, or nothing when the key or the value is absent.
std::optional<std::string> readString(std::string_view key, std::string_view name);

// Sets the value `name` of `key`, creating the key when it is absent. False when the key
// could not be written; the stored values are then unchanged.
bool writeString(std::string_view key, std::string_view name, std::string_view value);

// The file that holds `key`.
std::filesystem::path keyFile(std::string_view key);

} // namespace platform::registry
