#pragma once
// The system's part of profile files: an exclusive lock shared by every writer, and an atomic
// replacement of the file.

#include <filesystem>
#include <functional>
#include <string>

namespace platform::profile::store {

// Takes the file's writer lock (creating the file when it is missing), reads it, hands its
// content to `edit` and, when `edit` returns true, replaces the file atomically by the edited
// content. A symbolic link is followed, so that the link stays. False when the file could not
// be locked, read or replaced; the file is then as it was.
bool rewrite(const std::filesystem::path& file,
             const std::function<bool(std::string& content)>& edit);

} // namespace platform::profile::store
