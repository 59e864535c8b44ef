#pragma once
// Profile (ini) files with the rules of the Windows profile functions: section and key
// names compare without regard to letter case, values are raw bytes in whatever encoding
// their writer chose, and a write changes only the line it names. Every other line of the
// file, comments and bytes that are not valid in any encoding included, stays as it was.
// A write replaces the file atomically (a temporary file beside it, then a rename), under an
// advisory lock on the file, so that two processes writing the same file at once both keep
// their keys. Lines that a write adds use the file's own line ending ("\r\n" in a new file).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::profile {

// The value of `key` in `section`, or nothing when the file, section or key is absent.
// Surrounding blanks are trimmed; a value in matching quotes (" or ') loses the quotes.
std::optional<std::string> readString(const std::filesystem::path& file, std::string_view section,
                                      std::string_view key);

// The same lookup in profile text held in memory (an embedded default file, say).
std::optional<std::string> readStringFromContent(std::string_view content, std::string_view section,
                                                 std::string_view key);

// Sets `key` in `section` to `value`, creating the file, section or key as needed.
// Returns false when the file could not be written, or when a name or value would break
// the line structure (a line break or NUL anywhere, '=' in a key, ']' in a section, an empty
// name); the old file is then left untouched.
bool writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value);

// Sets several keys of one section in a single rewrite of the file.
bool writeStrings(const std::filesystem::path& file, std::string_view section,
                  const std::vector<std::pair<std::string, std::string>>& entries);

// Removes `key` from `section`. Returns false only when the file could not be written.
bool removeKey(const std::filesystem::path& file, std::string_view section, std::string_view key);

// The key names of `section` in file order, as written in the file.
std::vector<std::string> keys(const std::filesystem::path& file, std::string_view section);

// The section names of the file in file order.
std::vector<std::string> sections(const std::filesystem::path& file);

} // namespace platform::profile
